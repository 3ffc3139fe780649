// MDI child frames: made inside the application's main frame as a document opens, with the
// style their PreCreateWindow leaves, shown as their ActivateFrame decides.

#include "platform/win/mdi_child_wnd.h"

#include <gtest/gtest.h>

#include "platform/win/app.h"
#include "platform/win/doc_template.h"
#include "platform/win/document.h"
#include "platform/win/view.h"

namespace {

class CPlainDoc : public CDocument {
    DECLARE_DYNCREATE(CPlainDoc)
};
IMPLEMENT_DYNCREATE(CPlainDoc, CDocument)

// A frame that refuses to be made.
class CRefusingChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CRefusingChild)
  protected:
    BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(CRefusingChild, CMDIChildWnd)

// A frame that always opens maximised and takes the caption's buttons away.
class CMaximisedChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CMaximisedChild)
  public:
    void ActivateFrame(int) override { CMDIChildWnd::ActivateFrame(SW_SHOWMAXIMIZED); }

  protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        cs.style &= ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
        return CMDIChildWnd::PreCreateWindow(cs);
    }
};
IMPLEMENT_DYNCREATE(CMaximisedChild, CMDIChildWnd)

class CPlainView : public CView {
    DECLARE_DYNCREATE(CPlainView)
};
IMPLEMENT_DYNCREATE(CPlainView, CView)

TEST(MdiChildWndTest, AnOpenedDocumentsFrameLivesInTheMainFrameShownNormal) {
    CWinApp app(L"MdiChildTest");
    auto* mainFrame = new CFrameWnd;
    ASSERT_TRUE(mainFrame->Create(L"main"));
    app.m_pMainWnd = mainFrame;
    CMultiDocTemplate docTemplate(129, RUNTIME_CLASS(CPlainDoc), RUNTIME_CLASS(CMDIChildWnd),
                                  RUNTIME_CLASS(CPlainView));
    CDocument* doc = docTemplate.OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetViews().size(), 1u);
    auto* opened = dynamic_cast<CMDIChildWnd*>(doc->GetViews().front()->GetParentFrame());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetParent(), mainFrame);
    EXPECT_TRUE(opened->IsWindowVisible());
    EXPECT_FALSE(opened->IsZoomed());
    doc->OnCloseDocument();

    // Frames delete themselves as their window goes.
    auto& child = *new CMDIChildWnd;
    ASSERT_TRUE(child.Create(L"child"));
    EXPECT_EQ(child.GetParent(), mainFrame);
    EXPECT_EQ(child.GetStyle(), CMDIChildWnd::kDefaultStyle & ~WS_VISIBLE) << "shown only when activated";
    EXPECT_TRUE(child.GetStyle() & WS_SYSMENU);
    child.ActivateFrame();
    EXPECT_TRUE(child.IsWindowVisible());
    EXPECT_FALSE(child.IsZoomed());
    EXPECT_EQ(child.GetStyle(), CMDIChildWnd::kDefaultStyle);
    child.ActivateFrame(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(child.IsZoomed());
    child.ActivateFrame(SW_SHOWNORMAL);
    EXPECT_FALSE(child.IsZoomed());
    EXPECT_FALSE(child.Create(L"again")) << "one window per frame";
    child.DestroyWindow();

    app.m_pMainWnd = nullptr;
    mainFrame->DestroyWindow();
}

TEST(MdiChildWndTest, PreCreateWindowShapesTheFrameOrStopsTheDocument) {
    CWinApp app(L"MdiChildTest");
    CMultiDocTemplate maximised(129, RUNTIME_CLASS(CPlainDoc), RUNTIME_CLASS(CMaximisedChild), nullptr);
    auto& frame = *new CMaximisedChild;
    ASSERT_TRUE(frame.Create(L"maximised"));
    EXPECT_EQ(frame.GetParent(), nullptr) << "no main window: a frame of its own";
    EXPECT_FALSE(frame.GetStyle() & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(frame.GetStyle() & WS_SYSMENU);
    frame.ActivateFrame(SW_SHOWNORMAL);
    EXPECT_TRUE(frame.IsZoomed()) << "the frame's own ActivateFrame decides";
    frame.DestroyWindow();

    CMultiDocTemplate refusing(130, RUNTIME_CLASS(CPlainDoc), RUNTIME_CLASS(CRefusingChild), nullptr);
    EXPECT_EQ(refusing.OpenDocumentFile(nullptr), nullptr);
    EXPECT_TRUE(refusing.GetDocuments().empty()) << "the document goes with its frame";
}

}  // namespace
