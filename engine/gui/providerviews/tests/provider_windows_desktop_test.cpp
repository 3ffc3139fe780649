// The Schwab and Tradier windows on a virtual desktop, in-process with the hidden frame, over the
// brokers' real database files: the keys go round the tabs and reach the frame's Add Symbol
// dialog, the field chooser's button opens and closes the active grid's chooser, which also
// closes with the window, a right click shows no menu, and a narrow window keeps the columns'
// minimum widths.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/gui/providerviews/floating_schwab.h"
#include "engine/gui/providerviews/floating_tradier.h"
#include "engine/gui/providerviews/tests/broker_window_databases.h"
#include "engine/gui/providerviews/tests/provider_window_desktop_fixture.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;

namespace jov::grids::test {
namespace {

class ProviderWindowsDesktopTest : public ProviderWindowDesktopFixture<BrokerWindowDatabases> {
  protected:
    void SetUp() override {
        ProviderWindowDesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        databases_.Open();
        for (const std::int32_t source : {kSchwab, kTradier}) {
            databases_.AddSymbol(source, L"AAPL", L"Apple");
            StoreBrokerChain(databases_.Broker(source), L"AAPL", 100);
        }
    }
    void TearDown() override {
        ProviderWindowDesktopFixture::TearDown();
        databases_.Close();
    }
    // A right click on a row of the tree shows no menu.
    void RightClickTree(int row) {
        RECT rect{};
        ASSERT_TRUE(WaitOnThread([&] {
            return window_->GetTree().GetItemScreenRect(window_->GetRecord(row)->item, rect) &&
                   rect.right > rect.left;
        }));
        desktop_.ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 3);
        EXPECT_EQ(desktop_.FindPopupMenu(1s), 0u);
    }
};

TEST_F(ProviderWindowsDesktopTest, SchwabKeysGoRoundTheTabsAndTheChooserClosesWithTheWindow) {
    const unsigned long window = Open<CFloatingSchwab>(900, "Schwab - AAPL - Option Dates");
    ASSERT_NE(window, 0u);
    ASSERT_NO_FATAL_FAILURE(Choose({CFloatingSchwab::kCalls, CFloatingSchwab::kPuts}));
    EXPECT_NE(desktop_.FindWindow("Schwab - AAPL - Puts", 10s), 0u);
    RightClickTree(CFloatingSchwab::kOptions);
    Shot(window, "schwab_window.png");

    ASSERT_NO_FATAL_FAILURE(ClickListCell());
    ASSERT_NO_FATAL_FAILURE(ExpectCtrlTabGoesRoundTheTabs());
    EXPECT_NE(desktop_.FindWindow("Schwab - AAPL - Calls", 10s), 0u);
    ExpectCtrlSOpensAddSymbol();
    ExpectTheChooserFollowsItsButtonAndClosesWithTheWindow(window, CFloatingSchwab::kCalls,
                                                           "schwab_field_chooser.png");
}

TEST_F(ProviderWindowsDesktopTest, ATradierWindowShowsItsTreeWholeAndGivesWayWhenNarrowed) {
    const unsigned long window = Open<CFloatingTradier>(400, "Tradier - AAPL - Option Dates");
    ASSERT_NE(window, 0u);
    ASSERT_NO_FATAL_FAILURE(ExpectTheTreeLabelsWholeAtTheFirstSize(window));
    // The tree shows beside the list.
    RECT cell{};
    ASSERT_TRUE(OnThread([&] { window_->GetSymbolList().GetView().GetCellScreenRect(0, 0, cell); }));
    RECT tree{};
    ASSERT_TRUE(WaitOnThread([&] {
        return window_->GetTree().GetItemScreenRect(
            window_->GetRecord(CFloatingTradier::kDividendsAndSplits)->item, tree);
    }));
    EXPECT_GE(tree.left - cell.left, CProviderWindow::kListMinimum);
    RightClickTree(CFloatingTradier::kDividendsAndSplits);
    Shot(window, "tradier_window.png");
    ExpectTheColumnsGiveWayWhenNarrowed(window, 400);
    Shot(window, "tradier_window_narrowed.png");
}

}  // namespace
}  // namespace jov::grids::test
