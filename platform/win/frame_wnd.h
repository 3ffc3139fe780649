#pragma once
// CFrameWnd: a frame holding views. Commands are routed to the active view first (which
// passes them on to its document and the document's template), then to the frame's own
// map, then to the application. Frames are made with new and delete themselves when their
// window is destroyed.

#include "platform/win/export.h"
#include "platform/win/window.h"

class CView;
class CDocument;

class JOV_WIN_API CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
  public:
    CFrameWnd() = default;

    // The active view, if it still exists (the frame keeps the view's handle, not a pointer).
    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew);
    virtual CDocument* GetActiveDocument();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Shows the frame as its document opens: with -1 as it was asked to be shown normally.
    virtual void ActivateFrame(int nCmdShow = -1);

  protected:
    // WM_CLOSE: the application's main frame closes every document first; the last frame of
    // a document closes the document (which destroys the frame); otherwise the frame goes.
    void OnClose();
    void PostNcDestroy() override { delete this; }

  private:
    HWND m_hWndActiveView = nullptr;

    DECLARE_MESSAGE_MAP()
};
