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

// Right-clicks the engine's tray icon until its menu shows (the menu needs the engine's data
// document, which comes a little after the icon); 0 when it never does.
unsigned long OpenTrayMenu(jov::test::VirtualDesktop& desktop) {
    unsigned long menu = 0;
    for (int attempt = 0; attempt < 20 && !menu; ++attempt) {
        desktop.Click(desktop.TrayIcons().front(), 3);
        menu = desktop.FindPopupMenu(1s);
    }
    return menu;
}

TEST(EngineDesktopTest, TrayIconComesWithTheEngineAndGoesWithItsStopSignal) {
    jov::test::VirtualDesktop desktop;
    if (!desktop.Start(true)) GTEST_SKIP() << "Xvfb cannot run here";
    CRegKey settings;
    ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
    settings.SetStringValue(L"TIMESERVERS", L" ");

    const std::filesystem::path output = jov::test::TestHome() / "engine.out";
    pid_t engine = SpawnEngine(output);
    ASSERT_GT(engine, 0);
    const bool docked = desktop.WaitForTrayIcons(1, 20s);
    if (!docked) kill(engine, SIGKILL);
    ASSERT_TRUE(docked) << ReadTextFile(output);
    EXPECT_EQ(ReadTextFile(output).find("engine runs without windows"), std::string::npos);
    desktop.SaveScreenshot(desktop.TrayIcons().front(), jov::test::TestHome() / "tray.png");

    // Another program cannot take a hot key the engine holds.
    ASSERT_TRUE(WaitFor([&] { return ReadTextFile(output).find("Global hot keys:") != std::string::npos; }, 10s))
        << ReadTextFile(output);
    EXPECT_FALSE(desktop.GrabChordAsOtherClient("q"));

    // The stop signal comes while the tray menu is open: the menu closes and the engine ends.
    const unsigned long menu = OpenTrayMenu(desktop);
    EXPECT_NE(menu, 0u) << "a right click on the icon shows the tray menu";

    ASSERT_EQ(kill(engine, SIGTERM), 0);
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(engine, &status, WNOHANG) == engine; });
    if (!ended) {
        kill(engine, SIGKILL);
        waitpid(engine, &status, 0);
    }
    ASSERT_TRUE(ended) << ReadTextFile(output);
    EXPECT_TRUE(WIFEXITED(status)) << ReadTextFile(output);
    EXPECT_TRUE(desktop.WaitForTrayIcons(0, 5s));
    EXPECT_TRUE(desktop.GrabChordAsOtherClient("q")) << "the engine's grabs went with it";
    if (menu) {
        EXPECT_TRUE(desktop.WaitUntilHidden(menu, 1s));
    }
}

TEST(EngineDesktopTest, ExitInTheTrayMenuEndsTheEngine) {
    jov::test::VirtualDesktop desktop;
    if (!desktop.Start(true)) GTEST_SKIP() << "Xvfb cannot run here";
    CRegKey settings;
    ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
    settings.SetStringValue(L"TIMESERVERS", L" ");

    const std::filesystem::path output = jov::test::TestHome() / "engine.out";
    pid_t engine = SpawnEngine(output);
    ASSERT_GT(engine, 0);
    const bool docked = desktop.WaitForTrayIcons(1, 20s);
    if (!docked) kill(engine, SIGKILL);
    ASSERT_TRUE(docked) << ReadTextFile(output);

    const unsigned long menu = OpenTrayMenu(desktop);
    if (!menu) kill(engine, SIGKILL);
    ASSERT_NE(menu, 0u) << ReadTextFile(output);
    int rect[4] = {};
    ASSERT_TRUE(desktop.WindowRect(menu, rect));
    desktop.SaveScreenshot(menu, jov::test::TestHome() / "tray_menu.png");
    // Exit is the last of its nine rows.
    const int row = (rect[3] - rect[1]) / 9;
    desktop.ClickAt((rect[0] + rect[2]) / 2, rect[3] - row / 2, 1);

    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(engine, &status, WNOHANG) == engine; }, 20s);
    if (!ended) {
        kill(engine, SIGKILL);
        waitpid(engine, &status, 0);
    }
    ASSERT_TRUE(ended) << "Exit in the tray menu ends the engine\n" << ReadTextFile(output);
    EXPECT_TRUE(WIFEXITED(status)) << ReadTextFile(output);
    EXPECT_TRUE(desktop.WaitForTrayIcons(0, 5s));
}

}  // namespace
