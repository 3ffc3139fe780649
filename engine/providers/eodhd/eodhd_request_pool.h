#pragma once
// CEODHDRequestPool: the real-time poller's requests, kept from one cycle to the next. A request
// whose transfer ended well comes back here with its libcurl handle, header list and buffers, so
// that a batch costs no new handle with its options (its connection stays with the transfer
// set's multi handle either way). A kept request stands for the settings it was opened with -
// the API token, the API host and the network settings: once any of them changes, the kept
// requests are dropped, and so is every request that comes back opened under the old ones.
// A request that failed is never kept: the next batch opens a new one, as before.
//
// The pool belongs to one thread, the poller's.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/net/net_settings.h"
#include "engine/providers/eodhd/eodhd_historic_simple.h"

class CEODHDRequestPool {
  public:
    // Reads the settings at the start of a cycle; true when they changed since the last one
    // (what was kept is dropped, and whatever the caller made of the old token must go too).
    bool BeginCycle();
    // A request opened on the current settings: a kept one made ready for a new batch, or a new
    // one opened now.
    std::unique_ptr<CEODHDHistoricSimple> Take();
    // A finished request back from its transfer; kept when it ended well under the current
    // settings and came from this pool, else destroyed.
    void Keep(std::unique_ptr<CjovCurlSingle> request);
    void Clear() { kept_.clear(); }
    size_t KeptCount() const { return kept_.size(); }

  private:
    // A request with the generation of the settings it was opened under.
    class CPooledRequest : public CEODHDHistoricSimple {
      public:
        explicit CPooledRequest(std::uint64_t generation) : generation(generation) {}
        const std::uint64_t generation;
    };
    struct Settings {
        CString token;
        CString host;
        jov::net::NetSettings net;
        bool operator==(const Settings&) const = default;
    };

    Settings settings_;
    std::uint64_t generation_ = 0;
    bool settingsRead_ = false;
    std::vector<std::unique_ptr<CPooledRequest>> kept_;
};
