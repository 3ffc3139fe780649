#pragma once
// CCurlMultiList: runs several CjovCurlSingle requests at once on one libcurl multi handle,
// driven from its owner's thread without blocking it. The owner attaches a request by setting
// its m_pMultiList, performs it (which queues it here) and calls Pump on every pass of its
// thread. Completion is reported in the pass in which the whole batch has finished: the pump
// calls OnComplete of each finished request; a request passed over on the way whose error
// buffer holds text is marked failed.
//
// The list and its requests belong to one thread, the owner's.

#include <curl/curl.h>

#include <deque>
#include <vector>

class CjovCurlSingle;

class CCurlMultiList {
  public:
    CCurlMultiList();
    // Deletes the requests still queued (not those only in the finished list).
    ~CCurlMultiList();
    CCurlMultiList(const CCurlMultiList&) = delete;
    CCurlMultiList& operator=(const CCurlMultiList&) = delete;

    // Takes the request out of the multi handle and the queue, without deleting it.
    void Remove(CjovCurlSingle* request);
    // One pass: advances the transfers, waits briefly for socket activity while any runs,
    // completes the finished ones once none runs. Returns at once when re-entered.
    void Pump();

    // How long a pass waits for sockets, given libcurl's time-out (ms, -1 for none): libcurl's
    // time when below two seconds, else one second.
    static long WaitMilliseconds(long curlTimeoutMs);

    bool IsQueued(const CjovCurlSingle* request) const;
    const std::vector<CjovCurlSingle*>& QueuedRequests() const { return m_queue; }

    // Filled by the owners' request subclasses while m_bCollect is set; emptied by the owner.
    std::deque<CjovCurlSingle*> m_finished;
    bool m_bCollect = false;
    int m_nCapacity = 0;       // the most requests the owner keeps attached
    int m_nAttachedCount = 0;  // requests the owner attached and has not taken back

  private:
    friend class CjovCurlSingle;
    // Perform's step: (re)adds the request's handle and runs one pass.
    void Queue(CjovCurlSingle* request);
    // A request that failed before its transfer could start: completed by the next pass.
    void QueueFailed(CjovCurlSingle* request);
    void CompleteMessages();

    bool m_bBusy = false;
    CURLM* m_pMulti = nullptr;
    std::vector<CjovCurlSingle*> m_queue;        // owning, in order of first Perform
    std::vector<CjovCurlSingle*> m_failedEarly;  // queued, but never given to libcurl
};
