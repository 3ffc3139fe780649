#pragma once
// The seam between the global document and the long-lived worker threads that later layers
// build (the historical thread, the day-quote thread, the database updaters). A worker is a
// CWinThread class that also implements IEngineWorker; its layer registers the class with
// RegisterEngineWorkerClass, and the global document starts it from there. The router reaches
// the answering workers through IRequestAnswerer, so a worker plugs in without a change to the
// global document.

#include <atomic>
#include <memory>

#include "platform/win/cstring.h"
#include "platform/win/win_thread.h"
#include "platform/win/win_types.h"

class CRequestArray;
class CQuote2;
struct CNorgateThreadedRequest;
struct CIntradayDownload;

enum class EngineWorkerKind {
    Historic,  // CHistoricThread
    DayQuote,  // CDayQuoteThread
    Norgate,   // CNorgateThread
    EODHD,     // CEODHDThread
    FMP,       // CFMPThread
    Tradier,   // CTradierThread
    Schwab,    // CSchwabThread
};
inline constexpr int kEngineWorkerKindCount = 7;

// A worker thread as the global document starts and stops it.
class IEngineWorker {
  public:
    virtual ~IEngineWorker() = default;
    // The thread object itself (the class derives from CWinThread).
    virtual CWinThread* GetWinThread() = 0;
    // The window the worker posts its results to; stored before the thread is resumed.
    virtual void SetNotifyWindow(HWND window) = 0;
    // Sets the worker's stop flag and posts it WM_QUIT or a pass request; does not wait.
    virtual void RequestStop() = 0;
};

// A worker that answers requests in the caller's thread (the router's handlers).
class IRequestAnswerer {
  public:
    virtual ~IRequestAnswerer() = default;
    // Answers in place; never waits for a provider.
    virtual void HandleRequest(CRequestArray& request) = 0;
};

// The day-quote thread: answers quote requests; its started flag is set by the global
// document right after the thread is created.
class IDayQuoteWorker : public IEngineWorker, public IRequestAnswerer {
  public:
    // The services below do nothing (null) until the day-quote thread offers them.
    // The window receives the symbol's quote record updates; null when the source has no set.
    virtual CQuote2* SubscribeQuote(const CString& sourceName, const CString& symbol, HWND window) {
        (void)sourceName, (void)symbol, (void)window;
        return nullptr;
    }
    virtual void UnsubscribeQuote(const CString& sourceName, const CString& symbol, HWND window) {
        (void)sourceName, (void)symbol, (void)window;
    }
    // Posts WM_USER+15 to the streaming thread of every quote set that has one.
    virtual void NotifyStreamsSettingsChanged() {}
    // The source's stream drops its connection and attaches its records again.
    virtual void RestartStream(int sourceId) { (void)sourceId; }
    // Wakes the streaming threads of the source's quote sets (-1: every source).
    virtual void WakeStreamThreads(int sourceId) { (void)sourceId; }
    // For the crash-time snapshot: the quote set of a real-time source (null when it has none)
    // and its symbols, one per line.
    virtual const void* FindQuoteSetObject(int sourceId) const {
        (void)sourceId;
        return nullptr;
    }
    virtual CString GetQuoteSetSymbolListText(int sourceId) const {
        (void)sourceId;
        return CString();
    }
    std::atomic<bool> started{false};
};

// The historical thread: answers history requests; initialised is set by the thread itself
// once its start-up is complete.
class IHistoricWorker : public IEngineWorker, public IRequestAnswerer {
  public:
    // Adds the symbol to the pending work of the source's historical connection (sources 1002,
    // 1028, 1031 and 1037), unless it is already there.
    virtual void QueueSymbol(int historicSourceId, const CString& symbol) {
        (void)historicSourceId, (void)symbol;
    }
    // The source's historical work still to do: symbols waiting to join its database and symbols
    // due for retrieval; 0 when the source has no historicals or the thread is not initialised.
    virtual int GetPendingWorkCount(int historicSourceId) const {
        (void)historicSourceId;
        return 0;
    }
    // The source's updater went idle: the next pass adds the symbols waiting in the source's
    // list to its database and tells the GUI (WM_USER+21 with 998) when any were added.
    virtual void RequestPendingSymbolsRefresh(int historicSourceId) { (void)historicSourceId; }
    // Summed over every historical source: symbols updated so far and symbols to update; false
    // while the thread is not ready or has nothing to update.
    virtual bool GetUpdateProgress(int& updated, int& toUpdate) const {
        (void)updated, (void)toUpdate;
        return false;
    }
    // A source's settings changed: its historicals object reloads and its worker makes a pass.
    virtual void RequestSourceReload(int historicSourceId) { (void)historicSourceId; }
    // Refresh: the historicals objects of the source (-1: all) reload their symbol caches and
    // their workers make a pass.
    virtual void RefreshSource(int historicSourceId) { (void)historicSourceId; }
    // Every historicals object re-queues its whole symbol list on its next pass and marks each
    // stored series of it changed.
    virtual void MarkAllDataChanged() {}
    // A provider's address changed: every historicals object forgets the outage it noted for
    // the host it asked until now, and its worker makes a pass.
    virtual void ForgetOutages() {}
    // For the crash-time snapshot: the historicals object of a historic source (null when none)
    // and its request list, one entry per line.
    virtual const void* GetHistoricalsObject(int historicSourceId) const {
        (void)historicSourceId;
        return nullptr;
    }
    virtual CString GetRequestListText(int historicSourceId) const {
        (void)historicSourceId;
        return CString();
    }
    // The GUI thread takes the oldest intraday download the IQFEED source has finished (under
    // that source's lock); false, and nothing taken, when none has finished.
    virtual bool TakeFinishedIntradayDownload(std::unique_ptr<CIntradayDownload>& download) {
        (void)download;
        return false;
    }
    std::atomic<bool> initialised{false};
};

// The Norgate updater: whether the Norgate table of a historic source is open. The base is
// virtual so that an updater built on the shared updater frame is one IEngineWorker.
class INorgateWorker : public virtual IEngineWorker {
  public:
    virtual bool IsNorgateTableOpen(int historicSourceId) const = 0;
    // The Norgate software announced new data: the master table forgets what it loaded, so that
    // the next pass checks every database's update time again.
    virtual void RequestForcedReload() {}
    // Fills a threaded history request for the bridge (kind, adjustment, padding, asset id);
    // 0 when the source has no Norgate table and the bridge must not be asked.
    virtual int PrepareThreadedRequest(CNorgateThreadedRequest& request) const {
        (void)request;
        return 0;
    }
};

// The redirect listener of the broker sign-ins, which the GUI starts.
class IPortListener {
  public:
    virtual ~IPortListener() = default;
    virtual CWinThread* GetWinThread() = 0;
    // Clears the pending sign-in of a broker (-2: all); when none is left the listener stops.
    virtual bool ReleaseListener(int sourceId) = 0;
    // The text a redirect of that kind brought (the listener's capture kinds), as received;
    // false while none has arrived.
    virtual bool GetCapturedText(int capture, CString& text) {
        (void)capture, (void)text;
        return false;
    }
};

// Registers the CWinThread class that serves a worker kind (a class made by its run-time class
// that derives from the kind's interface). Registering again replaces the class; a null class
// removes it. Call before the engine starts its workers.
void RegisterEngineWorkerClass(EngineWorkerKind kind, CRuntimeClass* threadClass);
CRuntimeClass* GetEngineWorkerClass(EngineWorkerKind kind);

// The portfolio handler (positions and transactions of the brokers), when its layer is built.
void RegisterPortfolioAnswerer(IRequestAnswerer* answerer);
IRequestAnswerer* GetPortfolioAnswerer();
