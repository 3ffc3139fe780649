#pragma once
// A source's pass gate: whether the source may work on this pass of the historic thread (its
// token, its connection, its provider's limits), with the reason in the source's status log when
// it may not. Each provider registers the gate of its sources with their profile; a source
// without a gate is always open.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/win/cstring.h"

// What a gate decided for this pass.
enum class HistoricGate {
    kClosed,          // the pass ends here
    kOpen,            // the common part runs
    kOpenAfterNotice  // the notice of newly queued symbols first, then the common part
};

// What a gate may see and do of the source it guards.
class CHistoricGateSite {
  public:
    virtual ~CHistoricGateSite() = default;
    virtual std::int32_t GateSourceId() const = 0;
    // Symbols with work pending, and symbols stored.
    virtual bool GateHasWork() const = 0;
    virtual int GateStoredCount() const = 0;
    // A line of the source's status log.
    virtual void GateLog(const CString& line) const = 0;
    // Adds the symbols waiting in the source's request list to its database, so that a closed
    // source still learns what it is asked for.
    virtual void GateAnnouncePendingSymbols() = 0;
    // Tells the GUI that the source's progress changed.
    virtual void GatePostProgress() const = 0;
    // How many retrievals the source may have in flight, as its provider's account allows now.
    virtual void GateLimitInFlight(int limit) = 0;
    // Whether the user asked the source to reload its symbols since the last pass (taken once).
    virtual bool GateTakeReloadRequest() = 0;
    // The provider's own symbol list was loaded again: every stored symbol's dates are checked
    // against it and the symbol cache is rebuilt; then, with nothing left to do, the source
    // reports itself up to date.
    virtual void GateRecheckListedDates() = 0;
    virtual void GateReportIfUpToDate() = 0;
};

// One per source's historicals, so a gate may keep what it decided or showed last.
class CHistoricPassGate {
  public:
    virtual ~CHistoricPassGate() = default;
    virtual HistoricGate Decide(CHistoricGateSite& site) = 0;
    // Asked once the pass has work and its provider can be reached: false while retrievals must
    // not start yet (a broker connection that is not ready).
    virtual bool WorkMayStart() { return true; }
    // A retrieval of the source finished with this status of its connection.
    virtual void RetrievalFinished(std::int32_t /*retrievalStatus*/) {}
    // A pass that goes its own way past the gate (the Norgate bridge's) takes the user's reload
    // request here, as an open gate does.
    virtual void TakeReloadRequest(CHistoricGateSite& /*site*/) {}
};

using HistoricPassGateFactory = std::function<std::unique_ptr<CHistoricPassGate>()>;
