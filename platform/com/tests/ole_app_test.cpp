// Command-line switches, the automation lock count, OLE dates on the platform clock.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/com/command_line_info.h"
#include "platform/com/ole_app.h"
#include "platform/com/ole_date.h"
#include "platform/com/ole_date_time.h"
#include "platform/win/clock.h"
#include "platform/win/messages.h"

namespace {

struct SwitchCase {
    std::vector<const char*> argv;
    int shellCommand;
    BOOL embedded, automated;
};

TEST(CommandLineInfo, ReadsTheServerSwitches) {
    const SwitchCase cases[] = {
        {{"prog"}, CCommandLineInfo::FileNew, FALSE, FALSE},
        {{"prog", "-Embedding"}, CCommandLineInfo::FileNew, TRUE, FALSE},
        {{"prog", "/embedding"}, CCommandLineInfo::FileNew, TRUE, FALSE},
        {{"prog", "/Automation"}, CCommandLineInfo::FileNew, FALSE, TRUE},
        {{"prog", "/RegServer"}, CCommandLineInfo::AppRegister, FALSE, FALSE},
        {{"prog", "-register"}, CCommandLineInfo::AppRegister, FALSE, FALSE},
        {{"prog", "/UnregServer"}, CCommandLineInfo::AppUnregister, FALSE, FALSE},
        {{"prog", "/Unregister"}, CCommandLineInfo::AppUnregister, FALSE, FALSE},
        {{"prog", "book.jvp"}, CCommandLineInfo::FileOpen, FALSE, FALSE},
    };
    for (const auto& c : cases) {
        CCommandLineInfo info;
        AfxParseCommandLine(info, static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(info.m_nShellCommand, c.shellCommand) << c.argv.back();
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded) << c.argv.back();
        EXPECT_EQ(info.m_bRunAutomated, c.automated) << c.argv.back();
    }
    CCommandLineInfo info;
    const char* argv[] = {"prog", "/Embedding", "-WEBINSTALL"};
    AfxParseCommandLine(info, 3, argv);
    ASSERT_EQ(info.m_flags.size(), 1u);
    EXPECT_EQ(info.m_flags[0], CString(L"WEBINSTALL"));
}

TEST(OleApp, LastUnlockEndsAServerTheUserDoesNotControl) {
    jov::com::ResetOleAppState();
    AfxOleSetUserCtrl(TRUE);
    AfxOleLockApp();
    AfxOleUnlockApp();
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the user's application stays";

    AfxOleSetUserCtrl(FALSE);
    AfxOleLockApp();
    AfxOleLockApp();
    EXPECT_FALSE(AfxOleCanExitApp());
    AfxOleUnlockApp();
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    AfxOleUnlockApp();
    EXPECT_TRUE(AfxOleCanExitApp());
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "started for embedding, it ends";
    EXPECT_EQ(msg.message, WM_QUIT);
    jov::com::ResetOleAppState();
}

// Runs the thread's messages for the time given; whether WM_QUIT came.
bool QuitWithin(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return true;
            DispatchMessage(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// With a grace, a client that comes right after the last one went keeps the server; it ends
// once the grace passed with no client.
TEST(OleApp, AServerWithAGraceEndsOnlyWhenNoClientCameMeanwhile) {
    jov::com::ResetOleAppState();
    AfxOleSetUserCtrl(FALSE);
    AfxOleSetLastReleaseGrace(100);
    AfxOleLockApp();
    AfxOleUnlockApp();
    AfxOleLockApp();  // the next client
    EXPECT_FALSE(QuitWithin(std::chrono::milliseconds(250))) << "served by this server";
    AfxOleUnlockApp();
    EXPECT_TRUE(QuitWithin(std::chrono::milliseconds(2000))) << "ends after its grace";
    jov::com::ResetOleAppState();
}

TEST(OleApp, PendingDelayBoundsCalls) {
    COleMessageFilter* filter = AfxOleGetMessageFilter();
    const DWORD before = filter->GetMessagePendingDelay();
    filter->SetMessagePendingDelay(60000);
    filter->EnableBusyDialog(FALSE);
    filter->EnableNotRespondingDialog(FALSE);
    EXPECT_EQ(filter->GetMessagePendingDelay(), 60000u);
    filter->SetMessagePendingDelay(before);
}

TEST(OleDateTime, NowComesFromThePlatformClock) {
    SYSTEMTIME st{2024, 3, 2, 5, 18, 30, 15, 0};
    DATE serial = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&st, &serial));
    SYSTEMTIME back{};
    ASSERT_TRUE(VariantTimeToSystemTime(serial, &back));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wDayOfWeek, 2) << "Tuesday";
    EXPECT_EQ(back.wSecond, 15);
    EXPECT_EQ(COleDateTime(st).m_dt, serial);

    jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2024) / 3 / 5) + std::chrono::hours(12));
    const COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_EQ(now.m_dt, jov::Clock::OleNow());
    EXPECT_EQ(now.GetYear(), 2024);
    jov::Clock::ResetToReal();
}

}  // namespace
