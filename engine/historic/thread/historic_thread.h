#pragma once
// CHistoricThread: the engine's one worker thread for historical data. It owns one CHistoricals
// per enabled historical source and the shared pool of message threads, answers history
// requests on the caller's thread, and runs a pass every 100 ms (and on request) that collects
// finished retrievals and lets every source start new work.

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>

#include "engine/core/engine_workers.h"
#include "engine/historic/thread/msg_thread_pool.h"
#include "platform/win/cstring.h"
#include "platform/win/win_thread.h"

class CHistoricals;
class CRequestArray;

// Registers CHistoricThread as the engine's historical worker; the engine calls it at start-up.
void RegisterHistoricWorker();

class CHistoricThread : public CWinThread, public IHistoricWorker {
    DECLARE_DYNCREATE(CHistoricThread)
  public:
    static constexpr int kSharedPoolSize = 18;
    static constexpr UINT kMsgPassRequest = 0x0400 + 16;  // 1040

    // Builds the historicals of every source enabled in the options' historic source list.
    CHistoricThread();
    ~CHistoricThread() override;

    CWinThread* GetWinThread() override { return this; }
    void SetNotifyWindow(HWND window) override { notifyWindow_ = window; }
    HWND GetNotifyWindow() const { return notifyWindow_; }
    void HandleRequest(CRequestArray& request) override;
    void RequestStop() override;
    const void* GetHistoricalsObject(int historicSourceId) const override;
    // An updater queued a symbol for the source: it joins the source's pending symbols, and the
    // next pass that goes on announces it.
    void QueueSymbol(int historicSourceId, const CString& symbol) override;
    // Called from an updater's thread: the source's pending work, and its refresh once the
    // updater is idle (nothing while stopping).
    int GetPendingWorkCount(int historicSourceId) const override;
    void RequestPendingSymbolsRefresh(int historicSourceId) override;
    // The GUI asks the source to reload its symbols on a pass woken now; nothing while stopping.
    void RequestSourceReload(int historicSourceId) override;
    // Called from the GUI thread: the sources (-1: all) refresh on a pass woken now.
    void RefreshSource(int historicSourceId) override;
    // Called from the GUI thread: every source marks its data changed and re-checks its symbols
    // on a pass woken now.
    void MarkAllDataChanged() override;
    // Called from the GUI thread: every source forgets its provider's outage on a pass woken now.
    void ForgetOutages() override;
    // Called from the GUI thread: the IQFEED source's oldest finished intraday download.
    bool TakeFinishedIntradayDownload(std::unique_ptr<CIntradayDownload>& download) override;

    CHistoricals* GetHistoricalsById(std::int32_t sourceId) const;
    CHistoricals* GetHistoricalsByHistoricId(std::int32_t sourceId) const;
    CHistoricals* GetHistoricalsForSource(const CString& code) const;
    // Summed over the sources: stored symbols less symbols to process; 0 before initialisation.
    int GetDoneCount() const;
    // True (and the GUI told) when no source has work left; a change bumps the counters.
    bool CheckAllUpToDate(bool changed);
    // Posts a pass request unless one is queued.
    void RequestPass();
    // Answers clients wait for may have changed: the pass that ends next tells the clients.
    void NoteAnswersChanged() const { answersChanged_.store(true, std::memory_order_release); }
    bool IsStopRequested() const { return stopRequested_.load(std::memory_order_acquire); }
    void SetLastUpdateTime(double time) { lastUpdateTime_.store(time); }
    CMsgThreadPool& GetSharedPool() { return pool_; }
    const std::list<CHistoricals*>& GetSources() const { return sources_; }

    // Start-up on the thread: the pool, every source's database, the clean-up.
    void Initialise();
    // One heartbeat: stop handling, finished retrievals, every source's pass and calculations.
    virtual void RunPass();

    BOOL InitInstance() override;
    int ExitInstance() override;

  private:
    void CollectFinished();
    // Bars the Norgate bridge fetched, while it has finished requests.
    void CollectBridgeResults();
    void OnTimerTick(WPARAM, LPARAM);
    void OnPassRequest(WPARAM, LPARAM);
    void Post(UINT message, WPARAM wParam, LPARAM lParam) const;
    bool AnswerSummary(CRequestArray& request);

    CMsgThreadPool pool_;
    std::atomic<bool> passQueued_{false};
    std::atomic<bool> passRunning_{false};
    mutable std::atomic<bool> answersChanged_{false};
    std::atomic<double> lastUpdateTime_{0.0};
    HWND notifyWindow_ = nullptr;
    std::list<CHistoricals*> sources_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> threadsGone_{false};
    UINT_PTR timerId_ = 0;
    bool crashHandlerInstalled_ = false;

    DECLARE_MESSAGE_MAP()
};
