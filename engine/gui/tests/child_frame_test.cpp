// The engine's document frames: a document of either template opens in a child frame of the
// main frame, maximised and without a system menu.

#include "engine/gui/child_frame.h"

#include <gtest/gtest.h>

#include "platform/win/app.h"
#include "platform/win/doc_template.h"
#include "platform/win/document.h"
#include "platform/win/view.h"

namespace {

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
};
IMPLEMENT_DYNCREATE(CTestView, CView)

TEST(ChildFrameTest, DocumentsOfBothTemplatesOpenMaximisedWithoutASystemMenu) {
    CWinApp app(L"ChildFrameTest");
    auto* mainFrame = new CFrameWnd;
    ASSERT_TRUE(mainFrame->Create(L"jovEng1"));
    app.m_pMainWnd = mainFrame;
    for (UINT resource : {129u, 131u}) {
        SCOPED_TRACE(resource);
        CMultiDocTemplate docTemplate(resource, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CChildFrame),
                                      RUNTIME_CLASS(CTestView));
        CDocument* doc = docTemplate.OpenDocumentFile(nullptr);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->GetViews().size(), 1u);
        auto* frame = dynamic_cast<CChildFrame*>(doc->GetViews().front()->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetParent(), mainFrame);
        EXPECT_TRUE(frame->IsWindowVisible());
        EXPECT_TRUE(frame->IsZoomed());
        EXPECT_FALSE(frame->GetStyle() & WS_SYSMENU);
        EXPECT_TRUE(frame->GetStyle() & WS_CAPTION) << "only the system menu goes";

        // Any show command still shows it maximised.
        frame->ActivateFrame(SW_SHOWNORMAL);
        EXPECT_TRUE(frame->IsZoomed());
        doc->OnCloseDocument();
        EXPECT_TRUE(docTemplate.GetDocuments().empty());
    }
    app.m_pMainWnd = nullptr;
    mainFrame->DestroyWindow();
}

}  // namespace
