// The EODHD and FMP period windows on a virtual desktop, opened by the frame's commands while
// their provider is listed and its updater runs: Ctrl+Tab goes round the tabs, the field-chooser
// button shows and hides the active grid's chooser (hidden when the window closes), Ctrl+S
// reaches the frame's Add Symbol dialog; each window is kept as a screenshot for review.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_workers.h"
#include "engine/gui/providerviews/floating_provider_periods.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;

namespace {

// An updater that is there and does nothing: the frame opens its provider's windows.
class IdleUpdater : public IEngineWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
};

// One row drives a whole run: the command opens the window, the caption finds it on the desktop,
// and the tab count sets both the number of key presses and where the round must end.
struct PeriodWindowCase {
    FloatingSlot slot;
    UINT command;
    const char* caption;
    int tabs;
    const char* shot;
};
// GoogleTest finds this by argument-dependent lookup and prints the caption for a parameter
// instead of its raw bytes.
void PrintTo(const PeriodWindowCase& window, std::ostream* out) { *out << window.caption; }

class ProviderPeriodDesktopTest : public jov::test::DesktopFixture<CGuiThread>,
                                  public ::testing::WithParamInterface<PeriodWindowCase> {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        // A skip or a failed ASSERT in the base only returns from the base's SetUp, so it has to
        // be asked about here before the frame is used.
        if (IsSkipped() || HasFatalFailure()) return;
        options_->SetLongOption(251, 1);  // EODHD history
        options_->SetLongOption(311, 1);  // FMP history
        options_->BuildSourceLists();
        doc_.m_pEODHD = &eodhd_;
        doc_.m_pFMP = &fmp_;
        const auto queue = [this](std::int32_t day) { queued_.push_back(day); };
        // The windows are made and handed over on the frame's thread, with a queue that only
        // records days; nothing opens until the test sends the command.
        ASSERT_TRUE(OnThread([&] {
            frame_->SetFloatingWindow(FloatingSlot::EODHDPeriod2, std::make_unique<CFloatingEODHDPeriod2>(
                                                                      CProviderGridServices(), queue));
            frame_->SetFloatingWindow(FloatingSlot::FMPPeriod2,
                                      std::make_unique<CFloatingFMPPeriod2>(CProviderGridServices(), queue));
        }));
    }
    void TearDown() override {
        // The base tears down while both updaters are still listed. The pointers are cleared
        // afterwards because eodhd_ and fmp_ are destroyed before the inherited members.
        DesktopFixture::TearDown();
        doc_.m_pEODHD = nullptr;
        doc_.m_pFMP = nullptr;
    }
    // Null when the slot is empty or holds another type. Callers use the result unchecked, and
    // each does so inside a call on the frame's thread.
    CProviderPeriodWindow* Window() {
        return dynamic_cast<CProviderPeriodWindow*>(frame_->GetFloatingWindow(GetParam().slot));
    }
    // Waits until the toolbar exists and the item has a width, then gives its screen rectangle. A
    // timeout is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
    // value.
    RECT ItemRect(UINT command) {
        RECT rect{};
        EXPECT_TRUE(WaitOnThread([&] {
            CToolBarBCGjov& bar = Window()->GetToolBar();
            return bar.IsCreated() && bar.GetView().GetItemScreenRect(bar.CommandToIndex(command), rect) &&
                   rect.right > rect.left;
        }));
        return rect;
    }
    void ClickMiddle(const RECT& rect) {
        desktop_.ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
    }
    // No active grid also reads as not shown.
    bool ChooserShown() {
        bool shown = false;
        OnThread([&] {
            CjovBCGPGridCtrl* grid = Window()->GetActiveGrid();
            shown = grid && grid->IsColumnsChooserShown();
        });
        return shown;
    }

    IdleUpdater eodhd_;
    IdleUpdater fmp_;
    std::vector<std::int32_t> queued_;
};

TEST_P(ProviderPeriodDesktopTest, TabsGoRoundTheChooserFollowsItsButtonAndCtrlSOpensAddSymbol) {
    ASSERT_TRUE(OnThread([&] { frame_->SendMessage(WM_COMMAND, GetParam().command, 0); }));
    const unsigned long window = desktop_.FindWindow(GetParam().caption, 10s);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitOnThread([&] { return Window()->GetTabWnd().IsCreated(); }));
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), GetParam().shot));
    EXPECT_TRUE(queued_.empty()) << "the opener's day is the window's own";

    // The keyboard goes to the window: a click on the active tab's grid.
    int rect[4] = {};
    // Left, top, right, bottom in screen coordinates; the second grid click below reuses them, so
    // the window must stay where it is.
    ASSERT_TRUE(desktop_.WindowRect(window, rect));
    desktop_.ClickAt((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2, 1);
    const auto activeTab = [&] {
        int tab = -1;
        OnThread([&] { tab = Window()->GetTabWnd().GetActiveTab(); });
        return tab;
    };
    ASSERT_EQ(activeTab(), 0);
    std::vector<int> seen, expected;
    // Waiting for any change, not for the expected tab, lets a wrong order show up in the final
    // comparison. With 4 tabs the presses must give 1, 2, 3, 0: the last is (3 + 1) % 4.
    for (int press = 0; press < GetParam().tabs; ++press) {
        const int before = activeTab();
        desktop_.PressChordHeld({"Control_L", "Tab"}, 200ms);
        ASSERT_TRUE(jov::test::WaitUntilTrue([&] { return activeTab() != before; }, 5s)) << press;
        seen.push_back(activeTab());
        expected.push_back((press + 1) % GetParam().tabs);
    }
    EXPECT_EQ(seen, expected);

    // Measured once and used for all three clicks on the button.
    const RECT chooser = ItemRect(CFloatingTabWindow::kFieldChooserCommand);
    ClickMiddle(chooser);
    EXPECT_TRUE(jov::test::WaitUntilTrue([&] { return ChooserShown(); }, 5s));
    ClickMiddle(chooser);
    EXPECT_TRUE(jov::test::WaitUntilTrue([&] { return !ChooserShown(); }, 5s));

    // The toolbar was clicked last, so the grid is clicked again before the next shortcut.
    desktop_.ClickAt((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2, 1);
    desktop_.PressChordHeld({"Control_L", "s"}, 300ms);
    EXPECT_TRUE(WaitOnThread([&] { return frame_->GetDialog(CHiddenFrame::kAddSymbolDialogId) != nullptr; }));
    EXPECT_NE(desktop_.FindWindow("JOV Add Symbol", 10s), 0u);

    // Closing the window while the chooser shows hides it too.
    ClickMiddle(chooser);
    // Must hold before closing, or the last check would pass without the close having hidden
    // anything.
    ASSERT_TRUE(jov::test::WaitUntilTrue([&] { return ChooserShown(); }, 5s));
    ASSERT_TRUE(OnThread([&] { Window()->OnPressCloseButton(); }));
    EXPECT_TRUE(jov::test::WaitUntilTrue([&] { return !ChooserShown(); }, 5s));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ProviderPeriodDesktopTest,
    ::testing::Values(PeriodWindowCase{FloatingSlot::EODHDPeriod2, 32958, "JOV2 EODHistoricalData Period", 4,
                                       "eodhd_period_view.png"},
                      PeriodWindowCase{FloatingSlot::FMPPeriod2, 32961, "JOV2 FinancialModelingPrep Period",
                                       5, "fmp_period_view.png"}),
    [](const ::testing::TestParamInfo<PeriodWindowCase>& info) {
        // Test names must be unique within the suite. The tab count tells these two apart, 4
        // against 5, so a further case needs a branch of its own.
        return info.param.tabs == 4 ? "EODHD" : "FMP";
    });

}  // namespace
