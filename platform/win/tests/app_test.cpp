#include "platform/win/app.h"
#include "platform/win/registry_key.h"

#include <gtest/gtest.h>

#include "platform/win/cmd_ui.h"
#include "platform/win/doc_template.h"
#include "platform/win/document.h"
#include "platform/win/frame_wnd.h"
#include "platform/win/view.h"

namespace {

constexpr UINT ID_VIEW_ONLY = 100;  // handled by the view
constexpr UINT ID_DOC_ONLY = 101;   // handled by the document
constexpr UINT ID_BOTH = 102;       // view and document: the view comes first
constexpr UINT ID_APP_ONLY = 103;   // handled by the application
constexpr UINT ID_NOBODY = 104;     // handled by no one
constexpr UINT ID_DISABLED = 105;   // handled, but its update handler disables it
constexpr UINT ID_CHAINED = 106;    // the view's update handler lets routing go on

// Who handled what, in order.
std::vector<CString>& Log() {
    static std::vector<CString> log;
    return log;
}

int gConnections = 0;

class CClientDoc : public CDocument {
    DECLARE_DYNCREATE(CClientDoc)
  public:
    int connectionId = 0;
    BOOL OnNewDocument() override {
        if (!CDocument::OnNewDocument()) return FALSE;
        connectionId = ++gConnections;
        return TRUE;
    }
    void DeleteContents() override { Log().push_back(L"contents deleted"); }

  private:
    void OnDocOnly() { Log().push_back(L"doc"); }
    void OnBoth() { Log().push_back(L"doc both"); }
    void OnDisabled() { Log().push_back(L"disabled ran"); }
    void OnUpdateDocOnly(CCmdUI* ui) {
        ui->SetCheck(1);
        ui->SetText(L"From the document");
    }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateChained(CCmdUI* ui) { ui->SetText(L"document"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CClientDoc, CDocument)

BEGIN_MESSAGE_MAP(CClientDoc, CDocument)
ON_COMMAND(ID_DOC_ONLY, OnDocOnly)
ON_COMMAND(ID_BOTH, OnBoth)
ON_COMMAND(ID_DISABLED, OnDisabled)
ON_UPDATE_COMMAND_UI(ID_DOC_ONLY, OnUpdateDocOnly)
ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_CHAINED, OnUpdateChained)
END_MESSAGE_MAP()

class CClientView : public CView {
    DECLARE_DYNCREATE(CClientView)
  public:
    bool initialUpdate = false;
    void OnInitialUpdate() override { initialUpdate = true; }

  private:
    void OnViewOnly() { Log().push_back(L"view"); }
    void OnBoth() { Log().push_back(L"view both"); }
    void OnUpdateChained(CCmdUI* ui) {
        ui->SetCheck(2);
        ui->ContinueRouting();
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CClientView, CView)

BEGIN_MESSAGE_MAP(CClientView, CView)
ON_COMMAND(ID_VIEW_ONLY, OnViewOnly)
ON_COMMAND(ID_BOTH, OnBoth)
ON_UPDATE_COMMAND_UI(ID_CHAINED, OnUpdateChained)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
  public:
    CTestApp() : CWinApp(L"jovTest") {}
    CMultiDocTemplate* clients = nullptr;
    int idleCalls = 0;
    int exitCalls = 0;

    BOOL InitInstance() override {
        clients = new CMultiDocTemplate(129, RUNTIME_CLASS(CClientDoc), RUNTIME_CLASS(CFrameWnd),
                                        RUNTIME_CLASS(CClientView));
        AddDocTemplate(clients);
        auto* main = new CFrameWnd;
        if (!main->Create(L"main")) return FALSE;
        m_pMainWnd = main;
        // Two clients connect, then the application is told to exit.
        clients->OpenDocumentFile(nullptr, FALSE);
        clients->OpenDocumentFile(nullptr, FALSE);
        main->PostMessage(WM_COMMAND, ID_APP_ONLY);
        return TRUE;
    }
    // Once the queue is empty the application is told to exit, as the tray's Exit would.
    BOOL OnIdle(LONG count) override {
        if (++idleCalls == 1) m_pMainWnd->PostMessage(WM_COMMAND, ID_APP_EXIT);
        return CWinApp::OnIdle(count);
    }
    int ExitInstance() override {
        ++exitCalls;
        return CWinApp::ExitInstance();
    }

  private:
    void OnAppOnly() {
        Log().push_back(L"app");
        // By now both documents are still open.
        if (clients && clients->GetDocuments().size() == 2) Log().push_back(L"two clients");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_APP_ONLY, OnAppOnly)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
END_MESSAGE_MAP()

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log().clear();
        gConnections = 0;
    }
};

TEST_F(AppTest, EachRequestMakesANewDocumentWithFrameAndView) {
    {
        CTestApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        auto* clients = new CMultiDocTemplate(129, RUNTIME_CLASS(CClientDoc), RUNTIME_CLASS(CFrameWnd),
                                              RUNTIME_CLASS(CClientView));
        app.AddDocTemplate(clients);

        auto* first = static_cast<CClientDoc*>(clients->OpenDocumentFile(nullptr));
        auto* second = static_cast<CClientDoc*>(clients->OpenDocumentFile(nullptr));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->connectionId, 1);
        EXPECT_EQ(second->connectionId, 2);
        EXPECT_EQ(first->GetTitle(), CString(L"Untitled1"));
        EXPECT_EQ(second->GetTitle(), CString(L"Untitled2"));
        EXPECT_EQ(clients->GetDocuments(), (std::vector<CDocument*>{first, second}));
        EXPECT_EQ(first->GetDocTemplate(), clients);

        ASSERT_EQ(first->GetViews().size(), 1u);
        auto* view = static_cast<CClientView*>(first->GetViews().front());
        EXPECT_TRUE(view->initialUpdate);
        CFrameWnd* frame = view->GetParentFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetActiveView(), view);
        EXPECT_EQ(frame->GetActiveDocument(), first);
        EXPECT_TRUE(frame->IsWindowVisible());
        HWND frameHwnd = frame->m_hWnd, viewHwnd = view->m_hWnd;

        // A client goes: its document closes, with its frame and view, and leaves the list.
        first->OnCloseDocument();
        EXPECT_EQ(clients->GetDocuments(), (std::vector<CDocument*>{second}));
        EXPECT_FALSE(IsWindow(frameHwnd));
        EXPECT_FALSE(IsWindow(viewHwnd));

        // Closing a document's only frame closes the document.
        CFrameWnd* secondFrame = second->GetViews().front()->GetParentFrame();
        secondFrame->SendMessage(WM_CLOSE);
        EXPECT_TRUE(clients->GetDocuments().empty());

        clients->OpenDocumentFile(nullptr);
        EXPECT_EQ(Log().size(), 5u) << "contents deleted: three new documents, two closed";
    }
    // The application deleted its templates and closed the document still open.
    EXPECT_EQ(Log().size(), 6u);
}

TEST_F(AppTest, DocumentsWithoutWindowsAndASingleDocumentTemplate) {
    CTestApp app;
    auto* headless = new CMultiDocTemplate(1, RUNTIME_CLASS(CClientDoc), nullptr, nullptr);
    auto* single = new CSingleDocTemplate(2, RUNTIME_CLASS(CClientDoc), nullptr, nullptr);
    app.AddDocTemplate(headless);
    app.AddDocTemplate(single);

    CDocument* doc = headless->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->GetViews().empty());
    EXPECT_EQ(headless->GetDocuments().size(), 1u) << "a document without views stays open";

    auto* one = static_cast<CClientDoc*>(single->OpenDocumentFile(nullptr));
    auto* again = static_cast<CClientDoc*>(single->OpenDocumentFile(nullptr));
    EXPECT_EQ(one, again);
    EXPECT_EQ(again->connectionId, 3) << "re-initialised";
    EXPECT_EQ(single->GetDocuments().size(), 1u);
    EXPECT_EQ(single->OpenDocumentFile(L"/tmp/some.jvp"), nullptr) << "reading files is the document's";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));

    EXPECT_EQ(headless->OpenDocumentFile(L"/tmp/some.jvp"), nullptr);
    EXPECT_EQ(headless->GetDocuments().size(), 1u) << "the failed document is gone again";

    CMultiDocTemplate broken(3, RUNTIME_CLASS(CFrameWnd), nullptr, nullptr);  // not a document class
    EXPECT_EQ(broken.OpenDocumentFile(nullptr), nullptr);
}

TEST_F(AppTest, CommandsRouteFromViewToDocumentToFrameToApplication) {
    CTestApp app;
    auto* clients = new CMultiDocTemplate(129, RUNTIME_CLASS(CClientDoc), RUNTIME_CLASS(CFrameWnd),
                                          RUNTIME_CLASS(CClientView));
    app.AddDocTemplate(clients);
    CDocument* doc = clients->OpenDocumentFile(nullptr);
    CFrameWnd* frame = doc->GetViews().front()->GetParentFrame();
    Log().clear();

    for (UINT id : {ID_VIEW_ONLY, ID_DOC_ONLY, ID_BOTH, ID_APP_ONLY, ID_NOBODY, ID_DISABLED}) {
        frame->SendMessage(WM_COMMAND, id, 0);
    }
    EXPECT_EQ(Log(), (std::vector<CString>{L"view", L"doc", L"view both", L"app"}))
        << "the disabled command and the unhandled one do nothing";
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);  // the framework's handler, mapped by the app
    EXPECT_EQ(clients->GetDocuments().size(), 2u);

    struct Case {
        UINT id;
        BOOL enabled;
        int check;
        const wchar_t* text;
    } cases[] = {
        {ID_DOC_ONLY, TRUE, 1, L"From the document"},
        {ID_DISABLED, FALSE, 0, L""},
        {ID_VIEW_ONLY, TRUE, 0, L""},         // a handler but no update handler: enabled
        {ID_NOBODY, FALSE, 0, L""},           // no handler anywhere: disabled
        {ID_CHAINED, FALSE, 2, L"document"},  // both update handlers ran; no command handler
    };
    for (const auto& c : cases) {
        CCmdUI ui(c.id);
        ui.DoUpdate(frame, TRUE);
        EXPECT_EQ(ui.IsEnabled(), c.enabled) << "command " << c.id;
        EXPECT_EQ(ui.GetCheck(), c.check) << "command " << c.id;
        EXPECT_EQ(ui.GetText(), CString(c.text)) << "command " << c.id;
    }
}

TEST_F(AppTest, ApplicationRunsItsLoopUntilTheMainWindowCloses) {
    CTestApp app;
    EXPECT_EQ(app.RunOnCallingThread(), 0);
    EXPECT_EQ(app.exitCalls, 1);
    EXPECT_GE(app.idleCalls, 1);
    EXPECT_EQ(app.m_pMainWnd, nullptr) << "the main frame was destroyed";
    EXPECT_TRUE(app.clients->GetDocuments().empty()) << "closing the main frame closed every document";
    EXPECT_EQ(Log(), (std::vector<CString>{L"contents deleted", L"contents deleted", L"app", L"two clients",
                                           L"contents deleted", L"contents deleted"}));
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(AppTest, OneApplicationAtATime) {
    {
        CTestApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_STREQ(app.m_pszAppName, L"jovTest");
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

}  // namespace

TEST(CWinAppProfileTest, WritesUnderTheRegistryKeyAndFallsBackToTheDefault) {
    CWinApp app(L"ProfileApp");
    app.SetRegistryKey(L"Profile Maker");
    EXPECT_EQ(app.GetProfileString(L"Stock Manager", L"FloatingDetails", L"none"), CString(L"none"));
    ASSERT_TRUE(app.WriteProfileString(L"Stock Manager", L"FloatingDetails", L"1,2,3,4,1,1,0"));
    EXPECT_EQ(app.GetProfileString(L"Stock Manager", L"FloatingDetails"), CString(L"1,2,3,4,1,1,0"));
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, L"Software\\Profile Maker\\ProfileApp\\Stock Manager", KEY_READ),
              ERROR_SUCCESS);
    CString stored;
    ASSERT_EQ(key.QueryStringValue(L"FloatingDetails", stored), ERROR_SUCCESS);
    EXPECT_EQ(stored, CString(L"1,2,3,4,1,1,0"));
    EXPECT_EQ(app.GetProfileString(L"Other", L"FloatingDetails"), CString());
}
