#include "platform/win/frame_wnd.h"

#include "platform/win/app.h"
#include "platform/win/document.h"
#include "platform/win/view.h"

CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* parent = GetParent(); parent; parent = parent->GetParent()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) return frame;
    }
    return nullptr;
}

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CView* CFrameWnd::GetActiveView() const { return dynamic_cast<CView*>(CWnd::FromHandle(m_hWndActiveView)); }

void CFrameWnd::SetActiveView(CView* pViewNew) { m_hWndActiveView = pViewNew ? pViewNew->m_hWnd : nullptr; }

CDocument* CFrameWnd::GetActiveDocument() {
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::ActivateFrame(int nCmdShow) { ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow); }

void CFrameWnd::OnClose() {
    CDocument* document = GetActiveDocument();
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->CloseAllDocuments(FALSE);
        DestroyWindow();
        return;
    }
    if (document && document->m_bAutoDelete) {
        bool otherFrame = false;
        for (CView* view : document->GetViews()) otherFrame = otherFrame || view->GetParentFrame() != this;
        if (!otherFrame) {
            document->OnCloseDocument();  // destroys this frame with the document's views
            return;
        }
    }
    DestroyWindow();
}
