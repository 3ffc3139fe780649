#pragma once
// CRTDDataThread: the bridge's master data thread. It creates the topic store and the four data
// workers, and every 500 ms (paced by the update frequency, option 76) and whenever a worker
// has handed over new values checks whether Excel must be told that new values wait: it asks the
// engine for its change counters, reacts to a restart or a settings change, and posts message
// 111 to the application thread, which calls UpdateNotify. It never calls into Excel itself.
// The counters request is also the bridge's probe of the engine: it waits at most
// kEngineSilenceMs for the answer, and an engine that leaves it unanswered (dead, ended, or
// stopped) has every data topic show the not-running text until it answers again.

#include <atomic>
#include <future>
#include <memory>

#include "common/rtd/rtd_topic_store.h"
#include "platform/win/win_thread.h"
#include "rtd-bridge/bridge_engine.h"
#include "rtd-bridge/bridge_shared_state.h"

class CRTDDataThread : public CWinThread {
  public:
    static constexpr UINT kTickMs = 500;
    // More ticks than this without a notification, a RefreshData or a Heartbeat notify anyway.
    static constexpr int kFallbackTicks = 40;
    // How long the thread's exit waits for each worker.
    static constexpr unsigned kWorkerStopWaitMs = 10000;
    // An engine that leaves the probe unanswered this long counts as not running.
    static constexpr int kEngineSilenceMs = CBridgeSharedState::kEngineSilenceMs;

    // appThreadId: where message 111 goes.
    CRTDDataThread(CBridgeSharedState& shared, DWORD appThreadId);
    ~CRTDDataThread() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Creates the store and starts the workers (InitInstance does it on the thread); tests call
    // it directly.
    void CreateStore(bool startWorkers);
    // Waits until InitInstance has created the store; null when it did not within the time.
    CRTDTopicStore* WaitForStore(unsigned timeoutMs);
    CRTDTopicStore* Store() { return m_pStore.get(); }

    // One tick; true when the thread has signed off after a stop request and ends.
    bool OnTick();
    // A worker has new values ready: the check of a tick now, unless Excel's update frequency
    // paces the notices.
    void OnWake();
    // The check of a tick: true when Excel should be notified.
    bool HasWork();
    // Stops and deletes the workers (bounded), then the store.
    void DeleteStore();

    void RequestStop() { m_bStop.store(true); }
    // RefreshData and Heartbeat restart the fallback count.
    void ResetFallback() { m_nFallback.store(0); }
    int FallbackCount() const { return m_nFallback.load(); }
    int CheckCount() const { return m_nChecks; }
    void SetEngine(std::unique_ptr<CBridgeEngine> engine) { m_pEngine = std::move(engine); }

  private:
    // True when the engine answered.
    bool ReadCounters();
    // After each probe: the topics follow whether the engine answers.
    void NoteEngineAnswer(bool answered);
    int UpdateFrequency() const;
    bool CrashReportingOn() const;
    // Tells the application thread to call UpdateNotify when the check finds work.
    void NotifyIfWork();
    int LowestState();

    CBridgeSharedState& m_shared;
    const DWORD m_nAppThread;
    std::unique_ptr<CBridgeEngine> m_pEngine;
    std::unique_ptr<CRTDTopicStore> m_pStore;
    std::promise<void> m_storeMade;
    std::shared_future<void> m_storeReady;
    UINT_PTR m_nTimer = 0;
    bool m_bBusy = false;
    std::atomic<bool> m_bStop{false};
    bool m_bSignedOn = false;
    int m_nLinkSignedOn = 0;
    int m_nPacing = 0;
    std::atomic<int> m_nFallback{0};
    int m_nChecks = 0;
    unsigned long long m_nLastCheck = 0;
    unsigned long long m_nIdleStart = 0;
    std::uint32_t m_seen[3] = {0, 0, 0};
    bool m_bSeenAny = false;
    bool m_bCrashHandlerOnThread = false;
};
