// The engine's floating windows on the desktop users have (a window manager and a panel's tray),
// opened from the tray menu as a user opens them: six opened one after the other stand apart,
// each inside the work area; one sized by its corner to 900 x 600 and moved by its caption keeps
// that place and size when it is closed and opened again, and after the engine was ended with
// its Exit hot key and started again.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/registry_key.h"
#include "tests/integration/desktop_engine_road_test.h"

namespace {

using namespace std::chrono_literals;

// "View Data": the windows every engine lists (no Norgate items here).
constexpr int kPortfolioItem = 5;
constexpr int kHistoricPeriodViewItem = 7;
// "View Data" > "More".
constexpr int kDashboardItem = 2;
constexpr int kFxDataItem = 3;
// The frame's border and caption, as the floating frame draws them: the caption's middle.
constexpr int kCaptionMiddle = 4 + 9;

class FloatingWindowsRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        StartEngine(
            JOV_ENGINE_PROGRAM,
            [](CGlobalOptions& options) {
                ASSERT_TRUE(jov::test::TurnSchwabOff());
                options.SetLongOption(264, 1);  // no Norgate items
            },
            true);
    }
    // "Stock Manager", the tray menu's first item.
    unsigned long OpenStockManager() { return OpenFromTrayMenu({"Down", "Return"}, "JOV Stock Manager"); }
    bool Rect(unsigned long window, int rect[4]) {
        // The window manager places a window a moment after it maps.
        std::this_thread::sleep_for(500ms);
        return desktop_.WindowRect(window, rect);
    }
    static std::string Text(const int rect[4]) {
        return std::to_string(rect[0]) + "," + std::to_string(rect[1]) + "," + std::to_string(rect[2]) + "," +
               std::to_string(rect[3]);
    }
    // Waits (bounded) until the window stands at the rectangle.
    bool StandsAt(unsigned long window, const int expected[4], std::string& seen) {
        return jov::test::WaitFor(
            [&] {
                int rect[4] = {};
                if (!desktop_.WindowRect(window, rect)) return false;
                seen = Text(rect);
                return seen == Text(expected);
            },
            5s);
    }
};

TEST_F(FloatingWindowsRoadTest, SixWindowsOpenedOneAfterAnotherStandApartInsideTheWorkArea) {
    std::vector<unsigned long> windows;
    windows.push_back(OpenStockManager());
    windows.push_back(OpenFromViewData(0, "JOV Day List"));
    windows.push_back(OpenFromViewData(kPortfolioItem, "JOV2 Portfolio"));
    windows.push_back(OpenFromViewData(kHistoricPeriodViewItem, "JOV Historic Period View"));
    windows.push_back(OpenFromMore(kDashboardItem, "JOV Dashboard"));
    windows.push_back(OpenFromMore(kFxDataItem, "JOV2 FX Data View"));
    int area[4] = {};
    desktop_.WorkArea(area);
    std::vector<std::string> corners;
    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "window " << i);
        ASSERT_NE(windows[i], 0u) << Output();
        int rect[4] = {};
        ASSERT_TRUE(Rect(windows[i], rect));
        EXPECT_GE(rect[0], area[0]) << Text(rect) << " in " << Text(area);
        EXPECT_GE(rect[1], area[1]) << Text(rect) << " in " << Text(area);
        EXPECT_LE(rect[2], area[2]) << Text(rect) << " in " << Text(area);
        EXPECT_LE(rect[3], area[3]) << Text(rect) << " in " << Text(area);
        const std::string corner = std::to_string(rect[0]) + "," + std::to_string(rect[1]);
        for (const std::string& other : corners) EXPECT_NE(corner, other) << "two windows at one place";
        corners.push_back(corner);
    }
    desktop_.SaveScreen(jov::test::ReviewShotPath(home_, "six_floating_windows.png"));
}

TEST_F(FloatingWindowsRoadTest, AWindowSizedAndMovedKeepsItsPlaceWhenOpenedAgainAndAfterARestart) {
    unsigned long window = OpenStockManager();
    ASSERT_NE(window, 0u) << Output();
    int rect[4] = {};
    ASSERT_TRUE(Rect(window, rect));
    // Its bottom right corner to 900 x 600, then its caption to (50, 60).
    desktop_.DragFromTo(rect[2] - 2, rect[3] - 2, rect[0] + 900 - 2, rect[1] + 600 - 2, 1);
    const int sized[4] = {rect[0], rect[1], rect[0] + 900, rect[1] + 600};
    std::string seen;
    ASSERT_TRUE(StandsAt(window, sized, seen)) << seen;
    desktop_.DragFromTo(rect[0] + 60, rect[1] + kCaptionMiddle, 50 + 60, 60 + kCaptionMiddle, 1);
    const int placed[4] = {50, 60, 950, 660};
    ASSERT_TRUE(StandsAt(window, placed, seen)) << seen;
    desktop_.SaveScreen(jov::test::ReviewShotPath(home_, "stock_manager_sized_and_moved.png"));

    // Closed by its caption's close button, then opened again from the tray menu.
    desktop_.ClickAt(placed[2] - 4 - 9, placed[1] + kCaptionMiddle, 1);
    ASSERT_TRUE(desktop_.WaitUntilHidden(window, 5s));
    window = OpenStockManager();
    ASSERT_NE(window, 0u) << Output();
    EXPECT_TRUE(StandsAt(window, placed, seen)) << "opened again at " << seen;

    // Exit by its hot key; the engine keeps the place as it ends.
    int status = -1;
    for (int press = 0; press < 10 && status == -1; ++press) {
        desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "m"});
        status = engine_->WaitForExit(3s);
    }
    ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << Output();
    CString stored;
    {
        CRegKey section;
        ASSERT_EQ(
            section.Open(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\JOVEng1\\Stock Manager", KEY_READ),
            ERROR_SUCCESS);
        ASSERT_EQ(section.QueryStringValue(L"FloatingDetails", stored), ERROR_SUCCESS);
    }
    EXPECT_EQ(stored, CString(L"50,60,950,660,1,1,0"));

    engine_ = std::make_unique<jov::test::ProgramProcess>(JOV_ENGINE_PROGRAM, std::vector<std::string>{},
                                                          (home_ / "engine-again.out").string());
    ASSERT_TRUE(engine_->Started());
    ASSERT_TRUE(desktop_.WaitForTrayIcons(1, 20s));
    window = OpenStockManager();
    ASSERT_NE(window, 0u) << jov::test::ReadTextFile(home_ / "engine-again.out");
    EXPECT_TRUE(StandsAt(window, placed, seen)) << "after the restart at " << seen;
    desktop_.SaveScreen(jov::test::ReviewShotPath(home_, "stock_manager_after_restart.png"));
}

}  // namespace
