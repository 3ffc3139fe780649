#include "rtd-bridge/bridge_worker_thread.h"

#include <algorithm>
#include <thread>

#include "rtd-bridge/bridge_ids.h"

BOOL CBridgeWorkerThread::InitInstance() {
    m_nTimer = ::SetTimer(nullptr, 0, kTickMs, nullptr);
    return TRUE;
}

BOOL CBridgeWorkerThread::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_TIMER && !msg->hwnd) {
        RunTicks(true);
        return TRUE;
    }
    if (msg->message == kBridgeWorkerWakeMessage && !msg->hwnd) {
        // Taken before the tick: a topic connected during it wakes the worker again.
        const CWorkerWakeRequests::Asked asked = m_wakes.Take();
        // Arrived while the tick waits on the engine: the tick starts again when it is done.
        m_bSettleAgain = m_bSettleAgain || asked.settle;
        m_bTickAgain = m_bTickAgain || asked.tick;
        if (!m_worker.IsBusy()) RunTicks(false);
        return TRUE;
    }
    return CWinThread::PreTranslateMessage(msg);
}

void CBridgeWorkerThread::Wake() { PostWake(false); }

void CBridgeWorkerThread::WakeAfterConnects() { PostWake(true); }

void CBridgeWorkerThread::PostWake(bool settle) {
    if (!m_wakes.Ask(settle)) return;
    if (!m_nThreadID || !::PostThreadMessage(m_nThreadID, kBridgeWorkerWakeMessage, 0, 0))
        m_wakes.PostFailed();
}

void CBridgeWorkerThread::SettleConnects() {
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration wait = kFirstConnectSettleLimit;
    if (start - m_lastSettledPassEnd < kBurstGap)
        wait = std::max<std::chrono::steady_clock::duration>(kConnectSettleLimit,
                                                             m_lastSettledPassTook * kSettlePerPassTime);
    m_bSettled = true;
    int seen = m_worker.PendingAdditions();
    for (const auto limit = start + wait; std::chrono::steady_clock::now() < limit;) {
        std::this_thread::sleep_for(kConnectSettleStep);
        const int now = m_worker.PendingAdditions();
        if (now == seen) return;
        seen = now;
    }
}

void CBridgeWorkerThread::RunTicks(bool tickNow) {
    if (m_worker.IsBusy()) return;
    for (;;) {
        if (m_bSettleAgain) {
            m_bSettleAgain = false;
            SettleConnects();
            // A pass that ran since the wake was posted may have taken its topics already.
            if (m_worker.PendingAdditions() > 0) tickNow = true;
        }
        tickNow = tickNow || m_bTickAgain;
        m_bTickAgain = false;
        if (!tickNow) {
            m_bSettled = false;
            return;
        }
        tickNow = false;
        const auto start = std::chrono::steady_clock::now();
        const bool stopped = m_worker.Tick();
        if (m_bSettled) {
            m_bSettled = false;
            m_lastSettledPassEnd = std::chrono::steady_clock::now();
            m_lastSettledPassTook = m_lastSettledPassEnd - start;
        }
        if (stopped) {
            ::KillTimer(nullptr, m_nTimer);
            PostQuitMessage(0);
            return;
        }
        if (!m_bSettleAgain && !m_bTickAgain) return;
    }
}

bool ThreadHasEnded(CWinThread* thread) {
    if (!thread || !thread->m_hThread) return true;
    DWORD code = 0;
    if (!GetExitCodeThread(thread->m_hThread, &code)) return true;
    return code != STILL_ACTIVE;
}
