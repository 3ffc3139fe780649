#include "platform/win/mdi_child_wnd.h"

#include "platform/win/app.h"

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CMDIChildWnd::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID) {
    if (m_hWnd) return FALSE;
    CWnd* parent = pParentWnd;
    if (!parent) {
        // Another thread's main window is not this frame's to live in.
        CWnd* mainWindow = AfxGetMainWnd();
        if (mainWindow && mainWindow->m_hWnd && CWnd::FromHandle(mainWindow->m_hWnd) == mainWindow)
            parent = mainWindow;
    }
    CREATESTRUCT cs;
    cs.lpszName = lpszWindowName;
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    cs.style = kDefaultStyle;
    if (!PreCreateWindow(cs)) return FALSE;
    // Shown only when activated.
    m_dwStyle = cs.style & ~(WS_VISIBLE | WS_MAXIMIZE);
    return CFrameWnd::Create(cs.lpszName, parent, nID);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == SW_SHOWMAXIMIZED)
        m_dwStyle |= WS_MAXIMIZE;
    else if (nCmdShow != SW_HIDE)
        m_dwStyle &= ~WS_MAXIMIZE;
    // A window here is only shown or hidden; maximised is the frame's own state.
    CFrameWnd::ActivateFrame(nCmdShow == SW_SHOWMAXIMIZED ? SW_SHOW : nCmdShow);
}
