// The historic intraday window on a virtual desktop, in-process with the hidden frame, over a
// real EODHD historic database: a symbol typed into its box and Refresh name it in the caption
// and list its days; a bar length typed into the spin box and Add Interval give it its tab; the
// regular-hours button is drawn pressed while on and every grid shows the session's bars only.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/gui/grids/tests/hist_intraday_fixture.h"
#include "engine/gui/providerviews/floating_historic_intraday.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace jov::grids::test {
namespace {

using Window = CFloatingHistoricIntraday2;

class HistoricIntradayDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        options_->SetLongOption(251, 1);
        options_->BuildSourceLists();
        options_->SetStringOption(35, L"EODHD");
        RegisterIntradayStore();
        ASSERT_TRUE(stores_.Open());
        stores_.StoreDays(L"TEST.US");
        bool made = false;
        ASSERT_TRUE(OnThread([&] {
            window_ = std::make_unique<Window>(stores_.Services(catalog_, sent_));
            made = window_->CreateFloating(L"JOV Intraday2", frame_, 32950, RECT{200, 150, 1000, 600}, L"");
        }));
        ASSERT_TRUE(made);
        windowId_ = desktop_.FindWindow("JOV Intraday2", 10s);
        ASSERT_NE(windowId_, 0u);
        ASSERT_TRUE(WaitOnThread([&] { return window_->GetIntervalGrid(1)->GetView().IsCreated(); }));
        // The body places the bar once it knows its height: the items' places are taken after that.
        std::this_thread::sleep_for(500ms);
    }
    void TearDown() override {
        if (thread_) OnThread([this] { window_.reset(); });
        DesktopFixture::TearDown();
        stores_.Close();
    }
    int IndexOf(UINT command) { return window_->GetToolBar().CommandToIndex(command); }
    // The middle of a toolbar item on the screen.
    bool ItemMiddle(UINT command, int& x, int& y) {
        RECT rect{};
        bool found = false;
        OnThread([&] {
            CToolBarBCGjov& bar = window_->GetToolBar();
            found = bar.IsCreated() && bar.GetView().GetItemScreenRect(IndexOf(command), rect) &&
                    rect.right > rect.left;
        });
        x = (rect.left + rect.right) / 2;
        y = (rect.top + rect.bottom) / 2;
        return found;
    }
    void Click(UINT command) {
        int x = 0, y = 0;
        ASSERT_TRUE(ItemMiddle(command, x, y)) << command;
        desktop_.ClickAt(x, y, 1);
    }
    // Everything in a box replaced by the text typed, as the user does; left of a spin box's arrows.
    void TypeInto(UINT command, const std::string& text, const CString& kept) {
        RECT rect{};
        ASSERT_TRUE(WaitOnThread([&] {
            return window_->GetToolBar().GetView().GetItemScreenRect(IndexOf(command), rect) &&
                   rect.right > rect.left;
        }));
        desktop_.ClickAt(rect.left + 12, (rect.top + rect.bottom) / 2, 1);
        desktop_.PressChord({"Control_L", "a"});
        ASSERT_TRUE(desktop_.TypeText(text));
        CString shown;
        EXPECT_TRUE(WaitOnThread([&] {
            shown = window_->GetToolBar().GetView().GetShownEditText(IndexOf(command));
            const auto* box = dynamic_cast<CBCGPToolbarEditBoxButton*>(
                window_->GetToolBar().GetButtons()[static_cast<size_t>(IndexOf(command))].control);
            return shown == kept && box && box->GetContentsText() == kept;
        })) << shown.ToUtf8();
    }
    std::size_t BarCount(std::int32_t minutes) {
        std::size_t count = 0;
        OnThread([&] {
            CGridHistoricIntra* grid = window_->GetIntervalGrid(minutes);
            count = grid ? static_cast<std::size_t>(grid->GetVirtualRowCount()) : 0;
        });
        return count;
    }

    HistIntradayDatabases stores_;
    CFieldCatalog catalog_;
    std::vector<SentRequest> sent_;
    std::unique_ptr<Window> window_;
    unsigned long windowId_ = 0;
};

TEST_F(HistoricIntradayDesktopTest, ATypedSymbolListsItsDaysAndRegularHoursShowPressedWhileOn) {
    TypeInto(Window::kSymbolCommand, "TEST.US", L"TEST.US");
    Click(Window::kRefreshCommand);
    EXPECT_EQ(desktop_.FindWindow("JOV IntraDay Historic - TEST.US (EODHD)", 10s), windowId_);
    ASSERT_TRUE(WaitOnThread([&] {
        return window_->GetDateList().GetVirtualRowCount() == static_cast<std::int32_t>(kStoredDays.size());
    }));
    ASSERT_TRUE(OnThread([&] {
        const std::int32_t row = 2;
        window_->GetDateList().OnSelChanged({GridRange{row, 0, row, 0}}, true);
    }));
    EXPECT_EQ(BarCount(1), static_cast<std::size_t>(kMinutes));

    TypeInto(Window::kIntervalCommand, "15", L"15");
    Click(Window::kAddIntervalCommand);
    ASSERT_TRUE(WaitOnThread([&] { return window_->GetTabWindow().GetTabsNum() == 2; }));
    RECT tab{};
    EXPECT_TRUE(WaitOnThread([&] { return window_->GetTabWindow().GetTabScreenRect(1, tab); }));
    EXPECT_EQ(BarCount(15), 2u);

    struct Case {
        bool on;
        std::size_t oneMinute;
        std::size_t fifteen;
    };
    for (const Case& c : {Case{true, static_cast<std::size_t>(kRegularMinutes), 1},
                          Case{false, static_cast<std::size_t>(kMinutes), 2}}) {
        Click(Window::kRegularHoursCommand);
        EXPECT_TRUE(WaitOnThread([&] {
            return window_->IsRegularHoursOn() == c.on && window_->GetToolBar().GetView().IsShownPressed(
                                                              IndexOf(Window::kRegularHoursCommand)) == c.on;
        })) << c.on;
        EXPECT_EQ(BarCount(1), c.oneMinute) << c.on;
        EXPECT_EQ(BarCount(15), c.fifteen) << c.on;
        if (c.on) {
            std::this_thread::sleep_for(300ms);
            desktop_.SaveScreenshot(
                windowId_, jov::test::ReviewShotPath(jov::test::TestHome(), "historic_intraday_window.png"));
        }
    }
}

}  // namespace
}  // namespace jov::grids::test
