// The SQN window on a virtual desktop, opened by the hidden frame's command: its toolbar's
// Refresh builds the SQN chart, which shows in its tab with its five bands tinted on white
// (a screenshot is kept for review), and the multi test lays its objects out in its page.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/localviews/floating_sqn.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;

namespace {

class SQNDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    std::string Diagnose() {
        std::string text;
        OnThread([&] {
            CjovBCGPChartCtrl& control = Window()->GetSQNChartCtrl();
            RECT screen{};
            control.GetScreenRect(screen);
            const RECT& plot = control.GetShownPlot();
            text = "objects " + std::to_string(Window()->GetSQNChart()->GetChartObjects().size()) + " face " +
                   std::to_string(control.IsCreated()) + " screen " +
                   std::to_string(screen.right - screen.left) + "x" +
                   std::to_string(screen.bottom - screen.top) + " plot " +
                   std::to_string(plot.right - plot.left) + "x" + std::to_string(plot.bottom - plot.top) +
                   " tab " + std::to_string(Window()->GetTabWnd().GetActiveTab());
        });
        return text;
    }
    CFloatingSQN* Window() {
        return dynamic_cast<CFloatingSQN*>(frame_->GetFloatingWindow(FloatingSlot::SQN));
    }
    // The screen pixel at a point of the chart's window.
    std::uint32_t ChartPixel(const RECT& chartScreen, LONG x, LONG y) {
        const int rect[4] = {static_cast<int>(chartScreen.left + x), static_cast<int>(chartScreen.top + y),
                             static_cast<int>(chartScreen.left + x + 1),
                             static_cast<int>(chartScreen.top + y + 1)};
        const std::vector<std::uint32_t> pixels = desktop_.ScreenPixels(rect);
        return pixels.empty() ? 0xFFFFFFFFu : pixels[0];
    }
};

TEST_F(SQNDesktopTest, RefreshShowsTheSQNChartWithItsBandsTintedAndTheMultiTestLaidOut) {
    // The historic databases are not open: the refresh sends nothing and only builds the charts.
    options_->SetLongOption(123, 0);
    ASSERT_TRUE(OnThread([&] { frame_->SendMessage(WM_COMMAND, 32900, 0); }));
    const unsigned long window = desktop_.FindWindow("JOV SQN View", 10s);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitOnThread([&] {
        RECT rect{};
        return Window() && Window()->GetToolBar().IsCreated() &&
               Window()->GetToolBar().GetView().GetItemScreenRect(
                   Window()->GetToolBar().CommandToIndex(CFloatingSQN::kRefreshCommand), rect) &&
               rect.right > rect.left;
    }));
    ASSERT_TRUE(OnThread([&] { Window()->GetTabWnd().SetActiveTab(CFloatingSQN::kSQNChartTab); }));
    // The button takes its state from the window a moment after the toolbar shows.
    RECT button{};
    ASSERT_TRUE(WaitOnThread([&] {
        CToolBarBCGjov& bar = Window()->GetToolBar();
        const int index = bar.CommandToIndex(CFloatingSQN::kRefreshCommand);
        return bar.GetButtons()[static_cast<size_t>(index)].enabled &&
               bar.GetView().GetItemScreenRect(index, button);
    }));
    std::this_thread::sleep_for(300ms);
    desktop_.ClickAt((button.left + button.right) / 2, (button.top + button.bottom) / 2, 1);

    // Drawn once the chart holds its bands and the face has plotted them.
    RECT chartScreen{}, plot{}, redBand{}, greyBand{};
    ASSERT_TRUE(WaitOnThread([&] {
        CChartSQN* chart = Window()->GetSQNChart();
        if (!chart || chart->GetChartObjects().size() != 5) return false;
        CjovBCGPChartCtrl& control = Window()->GetSQNChartCtrl();
        control.Redraw();
        plot = control.GetShownPlot();
        if (!control.GetScreenRect(chartScreen) || plot.right - plot.left < 100) return false;
        redBand = chart->ObjectRect(chart->GetChartObjects()[0], plot);
        greyBand = chart->ObjectRect(chart->GetChartObjects()[4], plot);
        return redBand.bottom - redBand.top > 4 && greyBand.bottom - greyBand.top > 2;
    })) << Diagnose();
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), "sqn_chart.png"));

    auto channels = [](std::uint32_t pixel) {
        return std::vector<int>{static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                                static_cast<int>(pixel & 0xFF)};
    };
    // Dark red at a fifth of its strength over white, fading to half that: pink, red ahead.
    const std::vector<int> red = channels(
        ChartPixel(chartScreen, (redBand.left + redBand.right) / 2 + 7, (redBand.top + redBand.bottom) / 2));
    EXPECT_GE(red[0] - red[1], 8) << red[0] << "," << red[1] << "," << red[2];
    EXPECT_LE(std::abs(red[1] - red[2]), 3);
    EXPECT_LT(red[1], 240);
    // Grey: the three channels alike, below white.
    const std::vector<int> grey = channels(ChartPixel(chartScreen, (greyBand.left + greyBand.right) / 2 + 7,
                                                      (greyBand.top + greyBand.bottom) / 2));
    EXPECT_LE(std::abs(grey[0] - grey[1]) + std::abs(grey[1] - grey[2]), 3);
    EXPECT_LT(grey[0], 250);
    EXPECT_GT(grey[0], 200);

    ASSERT_TRUE(OnThread([&] { Window()->GetTabWnd().SetActiveTab(CFloatingSQN::kTestChartTab); }));
    std::this_thread::sleep_for(300ms);
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), "sqn_test_chart.png"));

    // The multi test's page: the container takes the page's size and lays its objects out in it.
    ASSERT_TRUE(OnThread([&] { Window()->GetTabWnd().SetActiveTab(CFloatingSQN::kMultiTestTab); }));
    EXPECT_TRUE(WaitOnThread([&] {
        const jov::ui::CBCGPVisualContainer& multi = Window()->GetMultiTest().GetVisualContainer();
        const RECT& area = multi.GetRect();
        return area.right > 100 && multi.GetCharts()[2].rect.bottom == area.bottom - 10 &&
               multi.GetGauges()[0].rect.top == area.top + 10;
    }));
    std::this_thread::sleep_for(300ms);
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), "sqn_multi_test.png"));
}

}  // namespace
