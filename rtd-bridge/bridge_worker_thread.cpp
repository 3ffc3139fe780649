#include "rtd-bridge/bridge_worker_thread.h"

BOOL CBridgeWorkerThread::InitInstance() {
    m_nTimer = ::SetTimer(nullptr, 0, kTickMs, nullptr);
    return TRUE;
}

BOOL CBridgeWorkerThread::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_TIMER && !msg->hwnd) {
        if (m_worker.Tick()) {
            ::KillTimer(nullptr, m_nTimer);
            PostQuitMessage(0);
        }
        return TRUE;
    }
    return CWinThread::PreTranslateMessage(msg);
}

bool ThreadHasEnded(CWinThread* thread) {
    if (!thread || !thread->m_hThread) return true;
    DWORD code = 0;
    if (!GetExitCodeThread(thread->m_hThread, &code)) return true;
    return code != STILL_ACTIVE;
}
