#pragma once
// The thread of one data worker, and the worker slots the topic store owns: each slot object of
// the store is one of the common worker kinds with the bridge's worker and its thread beside it.
// The thread ticks every 500 ms and ends once the worker has signed off after a stop request;
// the store learns that through HasEnded before it deletes the slot object.

#include <chrono>

#include "common/rtd/rtd_workers.h"
#include "platform/win/win_thread.h"
#include "rtd-bridge/bridge_worker.h"
#include "rtd-bridge/worker_wake_requests.h"

class CBridgeWorkerThread : public CWinThread {
  public:
    static constexpr UINT kTickMs = 500;
    // A wake for connected topics lets the rest of a burst come first (a sheet enters its
    // formulas one after another): while topics keep arriving within a step, the pass waits,
    // at most for the limit, and then asks for them all at once. The first pass of a burst
    // waits briefly, so that the first values show early; while the burst goes on, each pass
    // waits longer and takes more topics, since every pass costs engine calls, a notice to Excel
    // and its RefreshData, and on a single CPU each wake of this thread takes the CPU from the
    // sheet entering the rest. A step without new topics ends the wait: the last pass follows
    // the last topic within a step.
    static constexpr std::chrono::milliseconds kConnectSettleStep{1};
    static constexpr std::chrono::milliseconds kFirstConnectSettleLimit{2};
    static constexpr std::chrono::milliseconds kConnectSettleLimit{40};
    // Each pass asks every topic of its lists again, so the passes of a long burst take longer
    // and longer: a later wait lasts at least this many times the last pass, which keeps the
    // time spent in passes a small part of the burst.
    static constexpr int kSettlePerPassTime = 4;
    // A wake for connects this soon after the end of the last pass that waited for connects
    // belongs to the same burst. The pause a delivery makes in the sheet's entry (it answers
    // the notice and takes the values) ends a wait but not the burst.
    static constexpr std::chrono::milliseconds kBurstGap{40};
    explicit CBridgeWorkerThread(CBridgeWorker& worker) : m_worker(worker) { m_bAutoDelete = FALSE; }
    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Asks for a tick now; wakes already asked for and not yet taken count once.
    void Wake();
    // Asks for a tick once the topics being connected have settled.
    void WakeAfterConnects();

  private:
    // Runs a tick when tickNow or a wake asks for one, and again while wakes come during it;
    // a wake for connects settles first and runs no tick when a pass took its topics already.
    // Ends the thread once the worker has signed off.
    void RunTicks(bool tickNow);
    void PostWake(bool settle);
    // Waits for the topics being connected to settle (see kConnectSettleStep).
    void SettleConnects();

    CBridgeWorker& m_worker;
    UINT_PTR m_nTimer = 0;
    CWorkerWakeRequests m_wakes;
    // Wakes not yet served: a tick, or a tick once the connects settled.
    bool m_bTickAgain = false;
    bool m_bSettleAgain = false;
    // The end of the last pass that waited for connects, and how long it took.
    std::chrono::steady_clock::time_point m_lastSettledPassEnd{};
    std::chrono::steady_clock::duration m_lastSettledPassTook{};
    // The connects settled for the pass about to run.
    bool m_bSettled = false;
};

// True once the thread object has ended (or never started).
bool ThreadHasEnded(CWinThread* thread);

template <class Slots>
class CBridgeWorkerSlots : public Slots {
  public:
    explicit CBridgeWorkerSlots(CBridgeSharedState& shared)
        : Slots(shared.options), m_worker(*this, shared) {}
    ~CBridgeWorkerSlots() override {
        // The store deletes a slot object only after HasEnded; a thread still running here was
        // given up on, and its object is left to it.
        if (m_pThread && ThreadHasEnded(m_pThread)) delete m_pThread;
    }

    // Starts the thread: created suspended, then resumed, as the master thread does it.
    bool Start() {
        m_pThread = new CBridgeWorkerThread(m_worker);
        if (!m_pThread->CreateThread(CREATE_SUSPENDED)) {
            delete m_pThread;
            m_pThread = nullptr;
            return false;
        }
        m_pThread->ResumeThread();
        return true;
    }
    bool HasEnded() const override { return !m_pThread || ThreadHasEnded(m_pThread); }
    void Wake() override {
        if (m_pThread && !ThreadHasEnded(m_pThread)) m_pThread->Wake();
    }
    void WakeAfterConnects() override {
        if (m_pThread && !ThreadHasEnded(m_pThread)) m_pThread->WakeAfterConnects();
    }
    CBridgeWorker& Worker() { return m_worker; }

  private:
    CBridgeWorker m_worker;
    CBridgeWorkerThread* m_pThread = nullptr;
};
