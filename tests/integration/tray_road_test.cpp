// The engine's tray icon as a user works it, by real X events on a desktop with a tray: a double
// click opens the Stock Manager; with a `jovsheet --watch` connected, Exit in the tray menu is
// greyed and does nothing, the menu opened with Ctrl held offers "Force Exit!", which ends the
// engine with status 0 while the watch then shows "#ENGINE_NOT_RUNNING"; the Exit hot key says
// who the engine waits for and offers the same.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr const char* kStockManager = "JOV Stock Manager";
constexpr const char* kEngineNotRunning = "A1\t#ENGINE_NOT_RUNNING";
// The tray menu's rows without Ctrl and Alt both held: Exit is the last of nine.
constexpr int kTrayMenuRows = 9;

// EODHD's real-time CSV (https://eodhd.com/financial-apis/live-realtime-stocks-api).
constexpr const char* kRealTime =
    "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n"
    "AAPL.US,1700000000,0,189.5,191.25,188.75,190.25,51234567,189,1.1,0.58\n";

class TrayRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        fake_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, kRealTime));
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions&) {
            ASSERT_TRUE(jov::test::UseFakeEodhd(fake_.BaseUrl(), L"eodhd-tray-key", 1));
            ASSERT_TRUE(jov::test::TurnSchwabOff());
        });
    }
    void TearDown() override {
        watch_.reset();
        DesktopEngineRoadTest::TearDown();
    }
    // A client connected as a user's sheet is: a watched price, shown once the engine answered.
    void WatchPrice() {
        watch_ = std::make_unique<ProgramProcess>(
            JOVSHEET_PROGRAM, std::vector<std::string>{"--watch", "=jovPrice(\"AAPL\",\"EODHD\")"});
        ASSERT_TRUE(watch_->Started());
        ASSERT_TRUE(Shown(*watch_, "A1\t190.25", 60s)) << watch_->OutputSoFar() << Output();
    }
    // A right click on the icon with Ctrl held until the menu shows (only Ctrl: with Alt too the
    // menu would grow its hidden items); the menu, 0 when it did not show.
    unsigned long OpenTrayMenuWithCtrl() {
        unsigned long menu = 0;
        for (int attempt = 0; attempt < 20 && !menu; ++attempt) {
            desktop_.HoldKey("Control_L");
            desktop_.Click(desktop_.TrayIcons().front(), 3);
            menu = desktop_.FindPopupMenu(1s);
            desktop_.ReleaseKey("Control_L");
        }
        return menu;
    }
    // Clicks the menu's last row, Exit.
    void ClickExitRow(unsigned long menu) {
        int rect[4] = {};
        ASSERT_TRUE(desktop_.WindowRect(menu, rect));
        const int row = (rect[3] - rect[1]) / kTrayMenuRows;
        desktop_.ClickAt((rect[0] + rect[2]) / 2, rect[3] - row / 2, 1);
    }
    bool EngineRuns() { return engine_->WaitForExit(10ms) == -1; }
    // The Exit hot key pressed until its box shows (the engine's keys come a little after its
    // icon), the pointer on it for the keys that answer it; 0 when it never shows.
    unsigned long OpenExitBox() {
        unsigned long box = 0;
        for (int press = 0; press < 10 && !box; ++press) {
            desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "m"});
            box = desktop_.FindWindow("JOV Exit", 3s);
        }
        if (box) desktop_.PointAt(box);
        std::this_thread::sleep_for(500ms);
        return box;
    }
    // The engine ends with status 0 after Force Exit!, and the watching sheet hears of it.
    void ExpectEndedCleanly() {
        const int status = engine_->WaitForExit(30s);
        ASSERT_NE(status, -1) << "Force Exit! ends the engine\n" << Output();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << Output();
        EXPECT_NE(Output().find("Force Exit!"), std::string::npos) << Output();
        EXPECT_TRUE(Shown(*watch_, kEngineNotRunning, 30s)) << watch_->OutputSoFar();
    }

    jov::test::FakeHttpServer fake_;
    std::unique_ptr<ProgramProcess> watch_;
};

TEST_F(TrayRoadTest, ADoubleClickOnTheIconOpensTheStockManagerEveryTime) {
    const unsigned long icon = desktop_.TrayIcons().front();
    // The Stock Manager needs the engine's data document, which comes a little after the icon.
    unsigned long manager = 0;
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            desktop_.Click(icon, 1);
            std::this_thread::sleep_for(100ms);
            desktop_.Click(icon, 1);
            return (manager = desktop_.FindWindow(kStockManager, 2s)) != 0;
        },
        30s))
        << Output();
    desktop_.CloseWindow(manager);
    ASSERT_TRUE(desktop_.WaitUntilHidden(manager, 10s));

    // Ten double clicks by hand, two presses 100 ms apart: ten times the Stock Manager.
    int opened = 0;
    for (int round = 0; round < 10; ++round) {
        std::this_thread::sleep_for(1s);  // well past the double-click time: a new pair
        desktop_.Click(icon, 1);
        std::this_thread::sleep_for(100ms);
        desktop_.Click(icon, 1);
        manager = desktop_.FindWindow(kStockManager, 10s);
        if (!manager) continue;
        ++opened;
        desktop_.CloseWindow(manager);
        EXPECT_TRUE(desktop_.WaitUntilHidden(manager, 10s)) << "round " << round;
    }
    EXPECT_EQ(opened, 10) << Output();

    // A single click keeps its meaning: nothing opens.
    std::this_thread::sleep_for(1s);
    desktop_.Click(icon, 1);
    EXPECT_EQ(desktop_.FindWindow(kStockManager, 3s), 0u);
}

TEST_F(TrayRoadTest, WithAClientConnectedExitWaitsAndForceExitEndsTheEngine) {
    WatchPrice();

    // Exit is greyed while the watch is connected: a click on it changes nothing.
    unsigned long menu = OpenTrayMenu(desktop_);
    ASSERT_NE(menu, 0u) << Output();
    ClickExitRow(menu);
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(EngineRuns()) << Output();
    // The pointer rests on the greyed item: its tip says who the engine waits for.
    desktop_.SaveScreen(jov::test::ReviewShotPath(home_, "road_tray_exit_waits.png"));
    desktop_.PressChord({"Escape"});
    ASSERT_TRUE(desktop_.WaitUntilHidden(menu, 5s));

    // Ctrl held as the menu opens: "Force Exit!", which tells the watch and ends the engine.
    menu = OpenTrayMenuWithCtrl();
    ASSERT_NE(menu, 0u) << Output();
    std::this_thread::sleep_for(300ms);
    desktop_.SaveScreenshot(menu, jov::test::ReviewShotPath(home_, "road_tray_force_exit.png"));
    ClickExitRow(menu);
    ExpectEndedCleanly();
}

TEST_F(TrayRoadTest, TheExitHotKeySaysWhoItWaitsForAndOffersForceExit) {
    WatchPrice();

    // The box names the client and waits for an answer; Escape keeps the engine.
    unsigned long box = OpenExitBox();
    ASSERT_NE(box, 0u) << Output();
    desktop_.SaveScreenshot(box, jov::test::ReviewShotPath(home_, "road_exit_hot_key_box.png"));
    desktop_.PressChord({"Escape"});
    ASSERT_TRUE(desktop_.WaitUntilHidden(box, 10s));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(EngineRuns()) << Output();

    // Asked again, "Yes" forces the exit.
    box = OpenExitBox();
    ASSERT_NE(box, 0u) << Output();
    desktop_.PressChord({"Alt_L", "y"});
    ExpectEndedCleanly();
}

// The companion program, connected, is among the clients the engine waits for, by its name as the
// other programs give theirs: the engine's log has its connection, and the Exit hot key's box
// waits for it.
TEST_F(TrayRoadTest, TheCompanionGivesItsNameAndExitWaitsForIt) {
    ProgramProcess companion(JOV_COMPANION_PROGRAM, {}, (home_ / "companion.out").string());
    ASSERT_TRUE(companion.Started());
    EXPECT_TRUE(jov::test::WaitFor(
        [&] { return Output().find("Connect From jovCompanion [id ") != std::string::npos; }, 60s))
        << Output();
    const unsigned long box = OpenExitBox();
    ASSERT_NE(box, 0u) << Output();
    desktop_.SaveScreenshot(box, jov::test::ReviewShotPath(home_, "road_exit_waits_for_companion.png"));
    // "No", the left of the box's two buttons along its bottom (the companion's window beside it
    // may hold the keyboard).
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(box, rect));
    desktop_.ClickAt(rect[0] + (rect[2] - rect[0]) / 4, rect[3] - 20, 1);
    ASSERT_TRUE(desktop_.WaitUntilHidden(box, 10s));
    EXPECT_TRUE(EngineRuns()) << Output();
    EXPECT_EQ(Output().find("an unnamed client"), std::string::npos) << Output();
    companion.Signal(SIGKILL);
    companion.WaitForExit(10s);
}

}  // namespace
