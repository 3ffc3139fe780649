#include "engine/gui/gui_thread.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/request_clients.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/open_url.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"
#include "platform/win/cmd_ui.h"
#include "platform/win/folders.h"
#include "platform/win/message_box.h"
#include "platform/win/page_opener.h"
#include "platform/win/text_convert.h"
#include "platform/win/window.h"
#include "tests/support/fake_opener.h"
#include "tests/support/test_home.h"

namespace {

constexpr DWORD kWaitMs = 10000;

// Stands for the application's main frame: receives the exit command the GUI thread sends when
// it ends.
class ExitReceiver : public CWnd {
  public:
    bool exitReceived = false;
    bool engineExitReceived = false;
    void OnAppExitCommand() { exitReceived = true; }
    void OnEngineExitCommand() { engineExitReceived = true; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ExitReceiver, CWnd)
ON_COMMAND(ID_APP_EXIT, OnAppExitCommand)
ON_COMMAND(ID_JOV_APP_EXIT, OnEngineExitCommand)
END_MESSAGE_MAP()

class GuiThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EngineShutdownFlag = false;
        options_ = std::make_unique<CGlobalOptions>();
        options_->Initialize();
        options_->BuildSourceLists();
        SetGlobalOptions(options_.get());
        ASSERT_TRUE(receiver_.Create(L"main frame"));
    }
    void TearDown() override {
        if (thread_) {
            thread_->RequestStop();
            WaitForSingleObject(thread_->m_hThread, kWaitMs);
            delete thread_;
        }
        SetGlobalOptions(nullptr);
    }

    // Starts the thread as the application does and waits (bounded) for its hidden frame.
    void Start() {
        thread_ = static_cast<CGuiThread*>(
            AfxBeginThread(RUNTIME_CLASS(CGuiThread), THREAD_PRIORITY_ABOVE_NORMAL, 0, CREATE_SUSPENDED));
        ASSERT_NE(thread_, nullptr);
        thread_->m_hAppMainWnd = receiver_.m_hWnd;
        thread_->ResumeThread();
        for (int i = 0; i < 1000 && !thread_->m_pFrame.load(); ++i) Sleep(10);
        ASSERT_NE(thread_->m_pFrame.load(), nullptr);
        ASSERT_TRUE(::IsWindow(thread_->m_hFrameWnd.load()));
    }
    bool Ended() {
        if (WaitForSingleObject(thread_->m_hThread, kWaitMs) != WAIT_OBJECT_0) return false;
        DWORD code = 0;
        return GetExitCodeThread(thread_->m_hThread, &code) && code != STILL_ACTIVE;
    }
    // Handles what was posted to this thread's windows.
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }

    std::unique_ptr<CGlobalOptions> options_;
    ExitReceiver receiver_;
    CGuiThread* thread_ = nullptr;
};

TEST_F(GuiThreadTest, ClosingTheHiddenFrameStopsTheWorkersAndTellsTheApplicationToExit) {
    Start();
    auto* doc = new CGlobalDoc;
    thread_->m_pDocument = doc;
    ASSERT_TRUE(doc->StartThreads());
    ::PostMessage(thread_->m_hFrameWnd.load(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(Ended());
    EXPECT_TRUE(IsEngineShuttingDown()) << "the global document stopped the workers";
    EXPECT_EQ(thread_->m_pDocument.load(), nullptr) << "and handed over to go with the thread object";
    EXPECT_EQ(thread_->m_pFrame.load(), nullptr);
    EXPECT_FALSE(::IsWindow(thread_->m_hFrameWnd.load()));
    Pump();
    EXPECT_TRUE(receiver_.exitReceived);
}

TEST_F(GuiThreadTest, StopRequestEndsTheThreadOnItsNextPassWithOneMessage) {
    Start();
    thread_->RequestStop();
    thread_->RequestStop();  // a second request queues no second message
    ASSERT_TRUE(Ended());
    EXPECT_EQ(thread_->m_nPasses.load(), 1);
    Pump();
    EXPECT_TRUE(receiver_.exitReceived);
}

TEST_F(GuiThreadTest, DeleteAlwaysOptionDeletesTheDatabaseFilesAfterTheWorkersStop) {
    const std::filesystem::path folder = jov::Utf8FromWide(options_->GetStringOption(22).GetString());
    std::filesystem::create_directories(folder);
    const auto database = folder / "h2_EODHD.jov2db1";
    std::ofstream(database) << "x";
    options_->SetLongOption(177, 1);
    Start();
    thread_->m_pDocument = new CGlobalDoc;
    thread_->RequestStop();
    ASSERT_TRUE(Ended());
    EXPECT_FALSE(std::filesystem::exists(database));
    EXPECT_EQ(options_->GetLongOption(150), 1) << "the next start deletes them as well";
}

TEST_F(GuiThreadTest, HiddenFrameTicksOnceASecondAndStaysHidden) {
    Start();
    CHiddenFrame* frame = thread_->m_pFrame.load();
    for (int i = 0; i < 500 && frame->GetTimerTicks() < 1; ++i) Sleep(10);
    EXPECT_GE(frame->GetTimerTicks(), 1);
    EXPECT_FALSE(frame->IsWindowVisible());
}

TEST_F(GuiThreadTest, SourceChangeNotificationsBumpTheSettingsCounters) {
    Start();
    CSettingsCounters& counters = options_->GetSettingsCounters();
    const std::uint32_t changes = counters.Get(CSettingsCounters::kSettingsChangeSlot);
    const int yahooSlot = 1001 - CSettingsCounters::kHistoricSlotOffset;
    const std::uint32_t yahoo = counters.Get(yahooSlot);
    // SendMessage runs the handler on the GUI thread and returns once it is done.
    EXPECT_EQ(::SendMessage(thread_->m_hFrameWnd.load(), WM_JOV_SOURCE_CHANGED, 1001, 998), 1);
    EXPECT_EQ(counters.Get(CSettingsCounters::kSettingsChangeSlot), changes + 1);
    EXPECT_EQ(counters.Get(yahooSlot), yahoo + 1);
    EXPECT_EQ(::SendMessage(thread_->m_hFrameWnd.load(), WM_JOV_SOURCE_CHANGED, 1001, 0), 1);
    EXPECT_EQ(counters.Get(CSettingsCounters::kSettingsChangeSlot), changes + 1)
        << "only 998 counts a change";
    EXPECT_EQ(counters.Get(yahooSlot), yahoo + 2);
}

TEST_F(GuiThreadTest, ExitCommandGoesToTheApplicationAndStatusCodesToTheTray) {
    Start();
    // The tray's Exit runs on the application's thread, where the clients' documents live.
    ::SendMessage(thread_->m_hFrameWnd.load(), WM_COMMAND, ID_JOV_APP_EXIT, 0);
    Pump();
    EXPECT_TRUE(receiver_.engineExitReceived);
    EXPECT_FALSE(receiver_.exitReceived);
    ::SendMessage(thread_->m_hFrameWnd.load(), WM_JOV_TRAY_STATUS, 0, 5);
    EXPECT_EQ(thread_->m_pFrame.load()->GetTrayIcon().GetState(), 5);
}

TEST_F(GuiThreadTest, WithAClientConnectedExitWaitsAndTheHotKeysBoxOffersForceExit) {
    Start();
    constexpr int kClient = 424242;
    jov::engine::NoteClientConnected(kClient);
    jov::engine::NoteClientName(kClient, L"jovsheet client");
    CHiddenFrame* frame = thread_->m_pFrame.load();
    // Exit is greyed with the client connected: the menu's command does not reach the application.
    CCmdUI state(ID_JOV_APP_EXIT);
    frame->OnCmdMsg(ID_JOV_APP_EXIT, CN_UPDATE_COMMAND_UI, &state, nullptr);
    EXPECT_FALSE(state.IsEnabled());
    ::SendMessage(thread_->m_hFrameWnd.load(), WM_COMMAND, ID_JOV_APP_EXIT, 0);
    Pump();
    EXPECT_FALSE(receiver_.engineExitReceived);

    // The Exit hot key asks, naming the client: "No" waits on, "Yes" is Force Exit!, the
    // application's stop request (the shutdown that tells the clients).
    std::vector<jov::MessageBoxRequest> asked;
    int answer = IDNO;
    const jov::MessageBoxHandler before = jov::SetMessageBoxHandler([&](const jov::MessageBoxRequest& box) {
        asked.push_back(box);
        return answer;
    });
    const auto stopRequested = [] {
        MSG msg;
        bool stop = false;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            stop = stop || msg.message == WM_JOV_STOP_REQUEST;
            DispatchMessage(&msg);
        }
        return stop;
    };
    constexpr WPARAM kExitHotKey = 1928;
    ::SendMessage(thread_->m_hFrameWnd.load(), WM_JOV_TRAY_NOTIFY, kExitHotKey, 517);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].text.Find(L"jovsheet client"), -1) << asked[0].text.ToUtf8();
    EXPECT_EQ(asked[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_FALSE(stopRequested());
    answer = IDYES;
    ::SendMessage(thread_->m_hFrameWnd.load(), WM_JOV_TRAY_NOTIFY, kExitHotKey, 517);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(stopRequested());
    EXPECT_FALSE(receiver_.engineExitReceived) << "not the Exit that waits for the clients";

    // Signed off, the hot key is the plain Exit again, without a box.
    jov::engine::NoteClientSignedOff(kClient);
    ::SendMessage(thread_->m_hFrameWnd.load(), WM_JOV_TRAY_NOTIFY, kExitHotKey, 517);
    Pump();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(receiver_.engineExitReceived);
    jov::engine::NoteClientGone(kClient);
    jov::SetMessageBoxHandler(before);
}

TEST_F(GuiThreadTest, HelpThatCannotBeOpenedSaysSoNamingThePage) {
    Start();
    std::vector<jov::MessageBoxRequest> said;
    std::mutex saying;
    const jov::MessageBoxHandler before = jov::SetMessageBoxHandler([&](const jov::MessageBoxRequest& box) {
        std::lock_guard<std::mutex> hold(saying);
        said.push_back(box);
        return IDOK;
    });
    const auto boxes = [&] {
        std::lock_guard<std::mutex> hold(saying);
        return said;
    };
    constexpr UINT kHelpTopics = 32862;
    const std::string page = (jov::ProgramFolder() / "help" / "index.html").string();
    {
        // An opener that takes the page and finds no browser (xdg-open's status 3): said once it
        // has ended.
        const jov::test::FakeOpener opener(3);
        ::SendMessage(thread_->m_hFrameWnd.load(), WM_COMMAND, kHelpTopics, 0);
        EXPECT_EQ(opener.WaitForOpened(), page);
        for (int i = 0; i < 1000 && boxes().empty(); ++i) Sleep(10);
    }
    // The test program has no help pages beside it.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.Find(CString(jov::WideFromUtf8(page).c_str())), -1) << boxes()[0].text.ToUtf8();
    EXPECT_NE(boxes()[0].text.Find(jov::PageNotOpenedReason(CString(jov::WideFromUtf8(page).c_str()), 3)), -1)
        << boxes()[0].text.ToUtf8();
    EXPECT_EQ(jov::PageNotOpenedReason(CString(jov::WideFromUtf8(page).c_str()), 3),
              L"The page is not there.");
    // A page that is there, or a web address: the opener's status.
    EXPECT_NE(jov::PageNotOpenedReason(L"https://www.vantrell.com/jov/", 3).Find(L"status 3"), -1);
    EXPECT_NE(jov::PageNotOpenedReason(CString(jov::test::TestHome().wstring().c_str()), 4).Find(L"status 4"),
              -1);

    // No opener at all: said at once.
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    const std::filesystem::path empty = jov::test::TestHome() / "no-programs";
    std::filesystem::create_directories(empty);
    ::setenv("PATH", empty.c_str(), 1);
    ::SendMessage(thread_->m_hFrameWnd.load(), WM_COMMAND, kHelpTopics, 0);
    ::setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_NE(boxes()[1].text.Find(CString(jov::WideFromUtf8(page).c_str())), -1);
    EXPECT_NE(boxes()[1].text.Find(L"xdg-open"), -1) << boxes()[1].text.ToUtf8();
    jov::SetMessageBoxHandler(before);
}

TEST_F(GuiThreadTest, DisplayBlockCopiesAreSeenWhole) {
    Start();
    std::array<int, CFrameDisplayBlock::kValueCount> values{};
    for (int i = 0; i < CFrameDisplayBlock::kValueCount; ++i) values[i] = i + 1;
    thread_->SetDisplaySettings(values, 7);
    const CFrameDisplayBlock block = thread_->GetDisplaySettings();
    EXPECT_EQ(block.values, values);
    EXPECT_EQ(block.connectionId, 7);
    EXPECT_EQ(block.copies, 1);
}

}  // namespace
