// The engine program on an X desktop: with a display its GUI thread holds the toolkit, the tray
// icon sits in the desktop's tray (a real XEmbed tray of the test's own) and takes clicks, the
// global hot keys are held, and a stop signal takes the icon away and ends the program.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using namespace std::chrono_literals;
using jov::test::ReadTextFile;
using jov::test::WaitFor;

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;
constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";

pid_t SpawnEngine(const std::filesystem::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string program = kEngine.string();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, kEngine.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// The engine program started on a virtual desktop of the test's own, with a tray; a test that
// leaves it running kills it.
class EngineDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktop_.Start(true)) GTEST_SKIP() << "Xvfb cannot run here";
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        ASSERT_TRUE(jov::test::TurnSchwabOff());
        BeforeEngineStarts();
        engine_ = SpawnEngine(output_);
        ASSERT_GT(engine_, 0);
        ASSERT_TRUE(desktop_.WaitForTrayIcons(1, 20s)) << Output();
    }
    void TearDown() override {
        if (engine_ > 0) {
            kill(engine_, SIGKILL);
            waitpid(engine_, nullptr, 0);
        }
    }
    virtual void BeforeEngineStarts() {}
    std::string Output() const { return ReadTextFile(output_); }
    // Waits (bounded) for the engine to end; its exit status goes to `status`.
    bool WaitForEnd(std::chrono::milliseconds limit, int& status) {
        if (!WaitFor([&] { return waitpid(engine_, &status, WNOHANG) == engine_; }, limit)) return false;
        engine_ = -1;
        return true;
    }
    // Right-clicks the tray icon until its menu shows (the menu needs the engine's data
    // document, which comes a little after the icon); 0 when it never does.
    unsigned long OpenTrayMenu() {
        unsigned long menu = 0;
        for (int attempt = 0; attempt < 20 && !menu; ++attempt) {
            desktop_.Click(desktop_.TrayIcons().front(), 3);
            menu = desktop_.FindPopupMenu(1s);
        }
        return menu;
    }

    jov::test::VirtualDesktop desktop_;
    const std::filesystem::path output_ = jov::test::TestHome() / "engine.out";
    pid_t engine_ = -1;
};

TEST_F(EngineDesktopTest, TrayIconComesWithTheEngineAndGoesWithItsStopSignal) {
    EXPECT_EQ(Output().find("engine runs without windows"), std::string::npos);
    desktop_.SaveScreenshot(desktop_.TrayIcons().front(), jov::test::TestHome() / "tray.png");

    // Another program cannot take a hot key the engine holds.
    ASSERT_TRUE(WaitFor([&] { return Output().find("Global hot keys:") != std::string::npos; }, 10s))
        << Output();
    EXPECT_FALSE(desktop_.GrabChordAsOtherClient("q"));

    // The stop signal comes while the tray menu is open: the menu closes and the engine ends.
    const unsigned long menu = OpenTrayMenu();
    EXPECT_NE(menu, 0u) << "a right click on the icon shows the tray menu";

    ASSERT_EQ(kill(engine_, SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(WaitForEnd(20s, status)) << Output();
    EXPECT_TRUE(WIFEXITED(status)) << Output();
    EXPECT_TRUE(desktop_.WaitForTrayIcons(0, 5s));
    EXPECT_TRUE(desktop_.GrabChordAsOtherClient("q")) << "the engine's grabs went with it";
    if (menu) {
        EXPECT_TRUE(desktop_.WaitUntilHidden(menu, 1s));
    }
}

TEST_F(EngineDesktopTest, ExitInTheTrayMenuEndsTheEngine) {
    const unsigned long menu = OpenTrayMenu();
    ASSERT_NE(menu, 0u) << Output();
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(menu, rect));
    desktop_.SaveScreenshot(menu, jov::test::TestHome() / "tray_menu.png");
    // Exit is the last of its nine rows.
    const int row = (rect[3] - rect[1]) / 9;
    desktop_.ClickAt((rect[0] + rect[2]) / 2, rect[3] - row / 2, 1);

    int status = 0;
    ASSERT_TRUE(WaitForEnd(20s, status)) << "Exit in the tray menu ends the engine\n" << Output();
    EXPECT_TRUE(WIFEXITED(status)) << Output();
    EXPECT_TRUE(desktop_.WaitForTrayIcons(0, 5s));
}

// Another program on the desktop holds the chord of the account hot key before the engine starts.
class EngineDesktopKeyHeldTest : public EngineDesktopTest {
  protected:
    void BeforeEngineStarts() override { ASSERT_TRUE(desktop_.GrabChordAsOtherClient("z")); }
};

TEST_F(EngineDesktopKeyHeldTest, AHotKeyHeldByAnotherProgramIsToldAndTheEngineRunsOn) {
    ASSERT_TRUE(WaitFor([&] { return Output().find("Global hot keys") != std::string::npos; }, 10s))
        << Output();
    EXPECT_NE(Output().find("Global hot keys: another program on this desktop (another jovEng1?) holds one "
                            "of them; this run has no hot keys."),
              std::string::npos)
        << Output();
    // None of the chords is held for the run, and the icon still serves.
    EXPECT_TRUE(desktop_.GrabChordAsOtherClient("q"));
    EXPECT_NE(OpenTrayMenu(), 0u) << Output();
}

}  // namespace

namespace {

// Every default source on, Schwab included: with no Schwab sign-in stored, the engine opens the
// broker's sign-in window (an embedded browser) by itself, whose page comes from a Schwab sign-in
// host of the test's own. Its stop signal and the Exit hot key end it cleanly all the same, time
// after time.
class EngineDesktopDefaultSourcesTest : public ::testing::Test {
  protected:
    static constexpr int kRounds = 10;
    static constexpr const char* kSchwabSignIn = "JOV2 Secure Signin - Schwab";
    void SetUp() override {
        if (!desktop_.Start(true)) GTEST_SKIP() << "Xvfb cannot run here";
        // Schwab's sign-in page: its login form, as the browser is sent to it.
        signInHost_.Route(
            "/v1/oauth/authorize",
            jov::test::HttpAnswer::Text(200,
                                        "<html><body><form><input name=\"username\"><input type=\"password\">"
                                        "</form></body></html>",
                                        {{"Content-Type", "text/html; charset=utf-8"}}));
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        settings.SetStringValue(L"SCHWABAUTHHOST", CString(signInHost_.BaseUrl().c_str()));
    }
    void TearDown() override {
        if (engine_ > 0) {
            kill(engine_, SIGKILL);
            waitpid(engine_, nullptr, 0);
        }
    }
    // Starts the engine until its hot keys are held; its output goes to a file of the round.
    std::filesystem::path StartRound(int round) {
        const std::filesystem::path output =
            jov::test::TestHome() / ("engine-" + std::to_string(round) + ".out");
        engine_ = SpawnEngine(output);
        EXPECT_GT(engine_, 0);
        EXPECT_TRUE(desktop_.WaitForTrayIcons(1, 20s)) << ReadTextFile(output);
        EXPECT_TRUE(
            WaitFor([&] { return ReadTextFile(output).find("Global hot keys:") != std::string::npos; }, 20s))
            << ReadTextFile(output);
        return output;
    }
    // Whether the sign-in window asked the test's host for its page (bounded wait).
    bool SignInPageAsked() const { return signInHost_.WaitForRequests(1, 20s); }
    // Waits for the engine's end; its status, or -1.
    int EndOfRound() {
        int status = 0;
        if (!WaitFor([&] { return waitpid(engine_, &status, WNOHANG) == engine_; }, 30s)) return -1;
        engine_ = -1;
        return status;
    }

    jov::test::VirtualDesktop desktop_;
    jov::test::FakeHttpServer signInHost_;
    pid_t engine_ = -1;
};

TEST_F(EngineDesktopDefaultSourcesTest, StopSignalEndsTheEngineWithStatusZero) {
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        const std::filesystem::path output = StartRound(round);
        EXPECT_NE(desktop_.FindWindow(kSchwabSignIn, 20s), 0u) << "round " << round << "\n"
                                                               << ReadTextFile(output);
        if (round == 0) {
            EXPECT_TRUE(SignInPageAsked()) << ReadTextFile(output);
        }
        ASSERT_EQ(kill(engine_, SIGTERM), 0);
        const int status = EndOfRound();
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "round " << round << ": status " << status << "\n"
            << ReadTextFile(output);
        EXPECT_TRUE(desktop_.WaitForTrayIcons(0, 5s));
    }
}

TEST_F(EngineDesktopDefaultSourcesTest, ExitHotKeyEndsTheEngineWithStatusZero) {
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        const std::filesystem::path output = StartRound(round);
        EXPECT_NE(desktop_.FindWindow(kSchwabSignIn, 20s), 0u) << "round " << round << "\n"
                                                               << ReadTextFile(output);
        if (round == 0) {
            EXPECT_TRUE(SignInPageAsked()) << ReadTextFile(output);
        }
        // Pressed until the engine goes (a key can meet the engine while a window takes focus).
        int status = -1;
        for (int press = 0; press < 10 && status == -1; ++press) {
            desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "m"});
            if (WaitFor([&] { return waitpid(engine_, &status, WNOHANG) == engine_; }, 3s))
                engine_ = -1;
            else
                status = -1;
        }
        if (status == -1) status = EndOfRound();
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "round " << round << ": status " << status << "\n"
            << ReadTextFile(output);
        EXPECT_TRUE(desktop_.WaitForTrayIcons(0, 5s));
    }
}

}  // namespace
