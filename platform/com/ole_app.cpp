#include "platform/com/ole_app.h"

#include <algorithm>
#include <atomic>

#include "platform/com/com_runtime.h"
#include "platform/com/connection.h"
#include "platform/com/ole_object_factory.h"
#include "platform/win/app.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"
#include "platform/win/window.h"

namespace {

std::atomic<long> g_lockCount{0};
std::atomic<bool> g_userControl{false};
std::atomic<int> g_lastReleaseGraceMs{0};
// The grace timer of the thread that saw the last object go (the application's).
UINT_PTR g_graceTimer = 0;

// The server was started for its clients and the last one has gone: it ends.
void EndServer() {
    // From now on a client that asks for one of our classes gets a new server, never this one
    // that is on its way out.
    CoSuspendClassObjects();
    CWinApp* app = AfxGetApp();
    if (CWnd* main = app ? app->m_pMainWnd : nullptr; main && main->GetSafeHwnd()) {
        ::PostMessage(main->GetSafeHwnd(), WM_CLOSE, 0, 0);
    } else if (app && app->m_nThreadID) {
        ::PostThreadMessage(app->m_nThreadID, WM_QUIT, 0, 0);
    } else {
        PostQuitMessage(0);
    }
}

// The grace after the last object went is over: a client that came meanwhile holds the server.
void GraceOver(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (id == g_graceTimer) g_graceTimer = 0;
    if (AfxOleCanExitApp() && !AfxOleGetUserCtrl()) EndServer();
}

}  // namespace

BOOL AfxOleInit() {
    const HRESULT hr = OleInitialize(nullptr);
    return SUCCEEDED(hr);
}

void AfxOleTerm(BOOL bJustRevoke) {
    COleObjectFactory::RevokeAll();
    if (!bJustRevoke) OleUninitialize();
}

void AfxOleLockApp() { ++g_lockCount; }

void AfxOleUnlockApp() {
    if (--g_lockCount == 0) AfxOleOnReleaseAllObjects();
}

BOOL AfxOleCanExitApp() { return g_lockCount.load() == 0; }

void AfxOleSetUserCtrl(BOOL bUserCtrl) { g_userControl = bUserCtrl != FALSE; }
BOOL AfxOleGetUserCtrl() { return g_userControl.load(); }

void AfxOleOnReleaseAllObjects() {
    if (AfxOleGetUserCtrl()) return;
    const int grace = g_lastReleaseGraceMs.load();
    CWinApp* app = AfxGetApp();
    // The grace runs on the application's thread, where new objects are made and bootstraps are
    // answered: the end cannot pass a client that is being served.
    if (grace > 0 && (!app || !app->m_nThreadID || app->m_nThreadID == GetCurrentThreadId())) {
        if (g_graceTimer) ::KillTimer(nullptr, g_graceTimer);
        g_graceTimer = ::SetTimer(nullptr, 0, static_cast<UINT>(grace), &GraceOver);
        if (g_graceTimer) return;
    }
    EndServer();
}

void AfxOleSetLastReleaseGrace(int milliseconds) { g_lastReleaseGraceMs = std::max(0, milliseconds); }

void COleMessageFilter::SetMessagePendingDelay(DWORD nTimeout) {
    jov::com::SetCallTimeout(static_cast<int>(std::min<DWORD>(nTimeout, 0x7FFFFFFF)));
}

DWORD COleMessageFilter::GetMessagePendingDelay() const {
    return static_cast<DWORD>(jov::com::CallTimeout());
}

COleMessageFilter* AfxOleGetMessageFilter() {
    static COleMessageFilter filter;
    return &filter;
}

namespace jov::com {
void ResetOleAppState() {
    g_lockCount = 0;
    g_userControl = false;
    g_lastReleaseGraceMs = 0;
}
}  // namespace jov::com
