#pragma once
// CGlobalDoc: the one object through which the engine reaches its worker threads. It starts
// the long-lived workers (historical thread, day-quote thread, database updaters) from the
// classes their layers registered (engine/core/engine_workers.h), routes every data request to
// the worker that answers it, and stops everything in order when the GUI thread ends.
//
// Requests are answered in the calling thread (the application thread for automation clients,
// the GUI thread for the engine's own windows). Once stopping has begun no worker is asked any
// more (each item row is answered that no engine runs), and the thread objects are deleted
// only after the requests in progress have left them.

#include <atomic>
#include <memory>

#include "engine/core/engine_workers.h"
#include "engine/database/positions_database.h"
#include "platform/win/object.h"

class CRequestArray;

class CGlobalDoc : public CObject {
    DECLARE_DYNCREATE(CGlobalDoc)
  public:
    // Bounds of the stop: how long to wait for the start-up flags, for the requests in progress,
    // and for the threads to end. A worker that does not end within them is logged and left
    // running (its object is not deleted), so that the engine's exit never hangs on it.
    struct StopLimits {
        int startupWaitMs = 5000;
        int requestDrainMs = 2000;
        int reapMs = 8000;
    };

    CGlobalDoc();
    ~CGlobalDoc() override;

    // Starts the workers; always true.
    bool StartThreads();
    // Stops the workers and frees what the document holds; bounded by the stop limits.
    void StopThreads();
    // Answers the request in place, synchronously, in the calling thread.
    void RouteRequest(CRequestArray& request);
    // The day-quote thread has been started and the historical thread reports itself
    // initialised.
    bool IsDataReady() const;
    bool IsStopping() const { return m_bStopping.load(); }

    // Services around the quote sets and the historical connections.
    CQuote2* SubscribeQuote(const CString& sourceName, const CString& symbol, HWND window);
    void UnsubscribeQuote(const CString& sourceName, const CString& symbol, HWND window);
    void NotifyStreamsSettingsChanged();
    // A provider's address changed: the historical sources stop waiting out the old host's outage.
    void NotifyProviderAddressChanged();
    // Asks the streaming thread of the source's quote set for a pass now (at most one waits).
    void WakeStreamThreads(int sourceId);
    // Deletes the previous positions database and creates it anew (after the threads start).
    void OpenPositionsDatabase();
    // Null until opened and after the stop.
    CPositionsDatabase* GetPositionsDatabase() const { return m_pPositions.get(); }
    // Only the streaming sources 7, 8, 9, 11 and 19 to 22; other sources are ignored.
    void RestartStream(int sourceId);
    // Sources 1019 and 1020 use the tables of 1015 and 1016.
    bool IsNorgateTableOpen(int historicSourceId) const;
    // Nothing once stopping; only the sources 1002, 1028, 1031 and 1037.
    void QueueHistoricSymbol(int historicSourceId, const CString& symbol);
    // The historical work the source still has to do; 0 once stopping or without the thread.
    int GetHistoricPendingWork(int historicSourceId) const;
    // The source's updater is idle: its historicals add and announce their pending symbols.
    void RequestHistoricPendingRefresh(int historicSourceId);

    void SetStopLimits(const StopLimits& limits) { m_limits = limits; }
    // Workers whose threads had not ended when StopThreads gave up on them.
    int GetAbandonedWorkerCount() const { return m_nAbandoned; }

    // The workers, null when not started (readers test for null and use them without a lock
    // while the document is not stopping).
    IPortListener* m_pPortListener = nullptr;  // set by the GUI when a broker sign-in starts it
    IHistoricWorker* m_pHistoric = nullptr;
    IDayQuoteWorker* m_pDayQuote = nullptr;
    INorgateWorker* m_pNorgate = nullptr;
    IEngineWorker* m_pEODHD = nullptr;
    IEngineWorker* m_pFMP = nullptr;
    IEngineWorker* m_pTradier = nullptr;
    IEngineWorker* m_pSchwab = nullptr;
    // Set at the start of StopThreads; the updaters test it before they hand work on.
    std::atomic<bool> m_bStopping{false};

  private:
    // Counts a call that reaches the workers; admitted only while the document is not stopping.
    // The stop waits for the calls in progress before it deletes a worker.
    class CallGuard {
      public:
        explicit CallGuard(const CGlobalDoc& doc) : m_doc(doc) { m_doc.m_nInFlight.fetch_add(1); }
        ~CallGuard() { m_doc.m_nInFlight.fetch_sub(1); }
        bool Admitted() const { return !m_doc.m_bStopping.load(); }

      private:
        const CGlobalDoc& m_doc;
    };

    std::unique_ptr<CPositionsDatabase> m_pPositions;

    IEngineWorker* StartWorker(EngineWorkerKind kind);
    void WaitForStartupFlags();
    // Clears the document's pointer to the worker of that kind.
    void ForgetWorker(EngineWorkerKind kind);
    bool DrainRequests();
    void ReapWorkers();

    StopLimits m_limits;
    mutable std::atomic<int> m_nInFlight{0};  // calls that reach the workers
    int m_nAbandoned = 0;
};
