#pragma once
// CView: a window that shows a document. Commands it does not handle go on to its document.
// Views are made with new (normally by a document template, as a child of a frame) and
// delete themselves when their window is destroyed, leaving their document.

#include "platform/win/export.h"
#include "platform/win/window.h"

class CDocument;

class JOV_WIN_API CView : public CWnd {
    DECLARE_DYNAMIC(CView)
  public:
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // Once the view's frame and document are ready (CDocTemplate::InitialUpdateFrame).
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    // The document changed (CDocument::UpdateAllViews).
    virtual void OnUpdate(CView* /*pSender*/, LPARAM /*lHint*/, CObject* /*pHint*/) {}

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  protected:
    CView() = default;
    void PostNcDestroy() override { delete this; }

    CDocument* m_pDocument = nullptr;

  private:
    friend class CDocument;
};
