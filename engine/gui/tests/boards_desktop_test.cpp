// The windows that show the engine's own state, opened by the hidden frame's commands on a
// desktop: each shows its toolbar and its grid or property list, the board toolbar's commands
// that no window handles show disabled, and a dashboard's rows copy out as tab-separated lines.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/localviews/floating_statistics.h"
#include "engine/gui/providerviews/floating_dashboard.h"
#include "engine/gui/providerviews/floating_statistics2.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tests/door_gui_thread.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

class BoardsDesktopTest : public jov::test::DesktopFixture<DoorGuiThread> {
  protected:
    void Command(UINT id) {
        ASSERT_TRUE(thread_->RunOnThread([&] { frame_->SendMessage(WM_COMMAND, id, 0); }));
    }
    template <class Window>
    Window* Board(FloatingSlot slot) {
        return dynamic_cast<Window*>(frame_->GetFloatingWindow(slot));
    }
    // Runs the check on the GUI thread until it holds (bounded).
    bool WaitOnThread(const std::function<bool()>& check, std::chrono::milliseconds limit = 10s) {
        return WaitUntilTrue(
            [&] {
                bool done = false;
                thread_->RunOnThread([&] { done = check(); });
                return done;
            },
            limit);
    }
    // Clicks the first cell of the dashboard's grid once the grid shows it.
    void ClickFirstCell(CFloatingDashboard& dashboard) {
        RECT cell{};
        ASSERT_TRUE(WaitOnThread([&] {
            CGridDashboard* grid = dashboard.GetActiveGrid();
            return grid && grid->GetView().IsCreated() && grid->GetView().GetCellScreenRect(0, 0, cell) &&
                   cell.right > cell.left;
        }));
        desktop_.ClickAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, 1);
    }
    // A picture of the window for review, once the toolkit had time to paint it.
    void Shot(unsigned long window, const std::string& name) {
        std::this_thread::sleep_for(500ms);
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), name));
    }
};

TEST_F(BoardsDesktopTest, TheDashboardShowsItsRowsAndCopiesThemWithItsBoardCommandsDisabled) {
    for (const auto& [id, count, name] : {std::tuple{1001, 1, L"YAHOO"}, std::tuple{1004, 12, L"EODHD"}})
        options_->AddDashboardSource(
            std::make_unique<CDashBoardSourceInfo>(CDashBoardSourceInfo{id, count, name}));
    Command(32906);
    const unsigned long window = desktop_.FindWindow("JOV Dashboard", 10s);
    ASSERT_NE(window, 0u);
    CFloatingDashboard* dashboard = Board<CFloatingDashboard>(FloatingSlot::Dashboard);
    ASSERT_NE(dashboard, nullptr);
    // Nobody handles the board toolbar's three commands: they show disabled.
    EXPECT_TRUE(WaitOnThread([&] {
        CToolBarBCGjov& bar = dashboard->GetToolBar();
        if (!bar.IsCreated()) return false;
        for (UINT command : {32865u, 32866u, 32911u})
            if (bar.GetView().IsShownEnabled(bar.CommandToIndex(command))) return false;
        return true;
    }));
    // The grid sits in the tab's page: a click on its first cell, Ctrl+A and Ctrl+C copy it.
    ASSERT_NO_FATAL_FAILURE(ClickFirstCell(*dashboard));
    desktop_.PressChord({"Control_L", "a"});
    desktop_.PressChord({"Control_L", "c"});
    std::optional<std::string> copied;
    ASSERT_TRUE(WaitUntilTrue(
        [&] {
            copied = desktop_.ClipboardText(1s);
            return copied && copied->find("EODHD") != std::string::npos;
        },
        10s))
        << (copied ? *copied : std::string("(no clipboard owner)"));
    EXPECT_EQ(copied->rfind("YAHOO\t1\tYAHOO\tYAHOO\tYAHOO\tYAHOO\r\nEODHD\t12\t", 0), 0u) << *copied;
    RECT button{}, tab{};
    ASSERT_TRUE(thread_->RunOnThread([&] {
        dashboard->GetToolBar().GetView().GetItemScreenRect(0, button);
        dashboard->GetTabWindow().GetTabScreenRect(0, tab);
    }));
    EXPECT_GE(tab.top, button.bottom) << "the tabs lie under the toolbar";
    Shot(window, "dashboard.png");

    Command(32966);
    const unsigned long fxData = desktop_.FindWindow("JOV2 FX Data View", 10s);
    ASSERT_NE(fxData, 0u);
    Shot(fxData, "fx_data_view.png");
}

TEST_F(BoardsDesktopTest, StatisticsOpensWithItsWorkerBoardInFrontAndTheXhViewerOpensOnce) {
    Command(32905);
    const unsigned long statistics = desktop_.FindWindow("JOV Statistics View", 10s);
    const unsigned long workers = desktop_.FindWindow("JOV Statistics2 View", 10s);
    ASSERT_NE(statistics, 0u);
    ASSERT_NE(workers, 0u);
    auto* first = Board<CFloatingStatistics>(FloatingSlot::Statistics);
    auto* second = Board<CFloatingStatistics2>(FloatingSlot::Statistics2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(WaitOnThread([&] {
        return second->GetMiniFrame().GetFrontStamp() > first->GetMiniFrame().GetFrontStamp();
    })) << "the worker board comes in front";
    // The counters' list shows under the toolbar with its two drop-down lists.
    EXPECT_TRUE(WaitOnThread([&] {
        return first->GetToolBar().IsCreated() && first->FindToolbarComboBox(32868) &&
               first->FindToolbarComboBox(32869);
    }));
    Shot(workers, "statistics2.png");
    ASSERT_TRUE(thread_->RunOnThread([&] { first->GetMiniFrame().BringToFront(); }));
    EXPECT_TRUE(WaitOnThread([&] {
        RECT row{};
        return first->GetListView().GetItemScreenRect(*first->GetItem(0), row) && row.bottom > row.top;
    })) << "the counters' list shows its rows";
    EXPECT_TRUE(WaitOnThread([&] { return first->GetListView().HasFocus(); }))
        << "the activated window gives the keys to its list";
    Shot(statistics, "statistics.png");

    Command(32903);
    const unsigned long viewer = desktop_.FindWindow("JOVXH View", 10s);
    ASSERT_NE(viewer, 0u);
    CjovBCGPDockingControlBar* made = frame_->GetFloatingWindow(FloatingSlot::JOVXHViewer);
    Command(32903);
    EXPECT_EQ(frame_->GetFloatingWindow(FloatingSlot::JOVXHViewer), made);
    EXPECT_EQ(desktop_.FindWindow("JOVXH View", 1s), viewer) << "the second open shows the same window";
    Shot(viewer, "xh_viewer.png");
}

TEST_F(BoardsDesktopTest, TheWorkerBoardStaysInFrontOfTheWindowsActivatedOnTheWay) {
    Command(32906);
    const unsigned long dashboard = desktop_.FindWindow("JOV Dashboard", 10s);
    ASSERT_NE(dashboard, 0u);
    auto* board = Board<CFloatingDashboard>(FloatingSlot::Dashboard);
    ASSERT_NE(board, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickFirstCell(*board));
    Command(32905);
    const unsigned long statistics = desktop_.FindWindow("JOV Statistics View", 10s);
    const unsigned long workers = desktop_.FindWindow("JOV Statistics2 View", 10s);
    ASSERT_NE(statistics, 0u);
    ASSERT_NE(workers, 0u);
    // The frames activated on the way (the dashboard, the counters) give the keys to their
    // child only while they are still the active one: none of them comes back in front.
    const std::vector<unsigned long> frames = {dashboard, statistics, workers};
    EXPECT_TRUE(WaitUntilTrue([&] { return desktop_.TopmostOf(frames) == workers; }));
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(desktop_.TopmostOf(frames), workers)
        << "the dashboard " << dashboard << ", the counters " << statistics << " took the front back";
}

}  // namespace
