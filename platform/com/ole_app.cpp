#include "platform/com/ole_app.h"

#include <atomic>

#include "platform/com/com_runtime.h"
#include "platform/com/connection.h"
#include "platform/com/ole_object_factory.h"
#include "platform/win/app.h"
#include "platform/win/window.h"

namespace {

std::atomic<long> g_lockCount{0};
std::atomic<bool> g_userControl{false};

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

void COleMessageFilter::SetMessagePendingDelay(DWORD nTimeout) {
    jov::com::SetCallTimeout(static_cast<int>(std::min<DWORD>(nTimeout, 0x7FFFFFFF)));
}

DWORD COleMessageFilter::GetMessagePendingDelay() const { return static_cast<DWORD>(jov::com::CallTimeout()); }

COleMessageFilter* AfxOleGetMessageFilter() {
    static COleMessageFilter filter;
    return &filter;
}

namespace jov::com {
void ResetOleAppState() {
    g_lockCount = 0;
    g_userControl = false;
}
}  // namespace jov::com
