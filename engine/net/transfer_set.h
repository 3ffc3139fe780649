#pragma once
// CTransferSet: independent HTTP requests of one owner thread, run at once on one libcurl multi
// handle, each ending on its own. The owner starts a request (opened, usually with a transfer
// bound) with the path it asks for and a completion, and pumps the set from its thread's loop;
// a request whose transfer has ended - answered, failed, cut off or past its bound - gets its
// OnComplete, then its completion (which reads the answer or takes the error), and is
// destroyed, or handed to the owner's recycler when it set one (a poller keeps its requests,
// their libcurl handles and buffers, for its next cycle). No request waits for another: one
// that hangs holds nothing but itself.
//
// The set and its requests belong to one thread, the owner's.

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/net/curl_single.h"

class CTransferSet {
  public:
    using Completion = std::function<void(CjovCurlSingle& request)>;
    using Recycler = std::function<void(std::unique_ptr<CjovCurlSingle> request)>;

    CTransferSet();
    // Abandons the transfers still running, without their completions.
    ~CTransferSet();
    CTransferSet(const CTransferSet&) = delete;
    CTransferSet& operator=(const CTransferSet&) = delete;

    // Starts the request's GET of `path`. False when the request refused it (not opened, or a
    // transfer of it still running); the request is then destroyed and its completion never
    // runs. A request that fails before its transfer can start completes at the next Pump.
    bool Start(std::unique_ptr<CjovCurlSingle> request, const CString& path, Completion completion);
    // Advances every transfer, waiting up to waitMilliseconds for one to move when none ended
    // yet, and runs the completions of those that ended (a completion may start new requests;
    // they run from the next Pump). Returns how many are still running.
    size_t Pump(int waitMilliseconds);
    size_t Count() const { return entries_.size(); }
    // Abandons every transfer without its completion.
    void Clear();
    // Where each request goes once its completion has run; unset: it is destroyed. Abandoned
    // and refused requests are destroyed either way.
    void SetRecycler(Recycler recycler) { recycler_ = std::move(recycler); }

  private:
    struct Entry {
        std::unique_ptr<CjovCurlSingle> request;
        Completion completion;
        bool inMulti = false;
        // The request's libcurl handle while it runs in the multi handle: the ended transfers
        // are matched here, not through each request.
        CURL* easy = nullptr;
    };
    // Ends the entry's transfer for its owner and drops it.
    void Finish(size_t index, CURLcode result);

    CURLM* multi_ = nullptr;
    std::vector<Entry> entries_;
    Recycler recycler_;
    size_t connectionsKept_ = 0;  // the idle connections the multi handle may keep
    bool pumping_ = false;
};
