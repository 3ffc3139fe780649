#include "rtd-bridge/bridge_worker_thread.h"

#include "rtd-bridge/bridge_ids.h"

BOOL CBridgeWorkerThread::InitInstance() {
    m_nTimer = ::SetTimer(nullptr, 0, kTickMs, nullptr);
    return TRUE;
}

BOOL CBridgeWorkerThread::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_TIMER && !msg->hwnd) {
        RunTick();
        return TRUE;
    }
    if (msg->message == kBridgeWorkerWakeMessage && !msg->hwnd) {
        // Taken before the tick: a topic connected during it wakes the worker again.
        m_bWakePosted.store(false);
        RunTick();
        return TRUE;
    }
    return CWinThread::PreTranslateMessage(msg);
}

void CBridgeWorkerThread::Wake() {
    if (m_bWakePosted.exchange(true)) return;
    if (!m_nThreadID || !::PostThreadMessage(m_nThreadID, kBridgeWorkerWakeMessage, 0, 0))
        m_bWakePosted.store(false);
}

void CBridgeWorkerThread::RunTick() {
    if (!m_worker.Tick()) return;
    ::KillTimer(nullptr, m_nTimer);
    PostQuitMessage(0);
}

bool ThreadHasEnded(CWinThread* thread) {
    if (!thread || !thread->m_hThread) return true;
    DWORD code = 0;
    if (!GetExitCodeThread(thread->m_hThread, &code)) return true;
    return code != STILL_ACTIVE;
}
