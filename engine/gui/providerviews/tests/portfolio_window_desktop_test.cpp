// The portfolio window on a virtual desktop, in-process with the hidden frame, over a real
// positions database holding one Schwab account: Refresh keeps its positions, and the field
// chooser's button opens and closes the active grid's chooser, drawn pressed while it shows.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/gui/grids/tests/portfolio_grid_support.h"
#include "engine/gui/providerviews/floating_portfolio.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;

namespace jov::grids::test {
namespace {

// The window lives on the GUI thread, so the tests reach it only inside OnThread or WaitOnThread,
// while the mouse clicks are sent from the test's own thread.
class PortfolioWindowDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before options_ is used.
        if (IsSkipped() || HasFatalFailure()) return;
        accounts_ = std::make_unique<PortfolioAccounts>(*options_);
        CAccountList& schwab = accounts_->Fill(kSchwabDay);
        PortfolioAccounts::AddPosition(schwab, L"S1", L"IBM", 10, 1000);
        PortfolioAccounts::AddPosition(schwab, L"S1", L"MSFT", 5, 1500);
        // The positions are added to the filled list before it is installed, so the window opened
        // later finds both.
        accounts_->Install(kSchwabDay);
    }
    // The window is destroyed on its own thread, which must still be running, so this comes before
    // the base TearDown. The accounts go last because the window's services come from them. gtest
    // also runs this after a skipped SetUp, hence the check of thread_.
    void TearDown() override {
        if (thread_) OnThread([this] { window_.reset(); });
        DesktopFixture::TearDown();
        accounts_.reset();
    }
    unsigned long Open() {
        bool made = false;
        OnThread([&] {
            window_ = std::make_unique<CFloatingPortfolio>(accounts_->Services());
            made = window_->CreateFloating(L"JOV2 Portfolio", frame_, 32967, RECT{100, 300, 900, 650}, L"");
        });
        EXPECT_TRUE(made);
        const unsigned long id = desktop_.FindWindow("JOV2 Portfolio", 10s);
        // A first cell with a width on the screen shows that the grid has been laid out and has a
        // row to show.
        EXPECT_TRUE(WaitOnThread([&] {
            RECT cell{};
            return Positions().GetView().GetCellScreenRect(0, 0, cell) && cell.right > cell.left;
        }));
        // The body places the toolbar once it knows its height.
        std::this_thread::sleep_for(500ms);
        return id;
    }
    // Waits until the item has a place with some width, then clicks its middle: an item from 100
    // to 124 is clicked at x 112. A failed ASSERT leaves only this helper, and the test goes on.
    void ClickToolbar(UINT command) {
        RECT rect{};
        ASSERT_TRUE(WaitOnThread([&] {
            CToolBarBCGjov& bar = window_->GetToolBar();
            return bar.GetView().GetItemScreenRect(bar.CommandToIndex(command), rect) &&
                   rect.right > rect.left;
        }));
        desktop_.ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
    }
    CGridPortfolio& Positions() { return *window_->GetPortfolioGrids().at(0); }

    std::unique_ptr<PortfolioAccounts> accounts_;
    std::unique_ptr<CFloatingPortfolio> window_;
};

TEST_F(PortfolioWindowDesktopTest, RefreshKeepsThePositionsAndTheChooserButtonTogglesTheChooser) {
    const unsigned long window = Open();
    ASSERT_NE(window, 0u);
    int rows = 0;
    ASSERT_TRUE(OnThread([&] { rows = Positions().GetVirtualRowCount(); }));
    ASSERT_GT(rows, 2) << "two positions and their summary rows";

    ClickToolbar(CFloatingPortfolio::kRefreshCommand);
    EXPECT_TRUE(WaitOnThread([&] { return Positions().GetVirtualRowCount() == rows; }));

    // Needs both the grid's chooser state and the button's drawn state, so a button that stayed
    // flat would fail the wait.
    const auto chooserShown = [&] {
        CToolBarBCGjov& bar = window_->GetToolBar();
        return Positions().IsColumnsChooserShown() &&
               bar.GetView().IsShownPressed(bar.CommandToIndex(CFloatingPortfolio::kFieldChooserCommand));
    };
    ClickToolbar(CFloatingPortfolio::kFieldChooserCommand);
    EXPECT_TRUE(WaitOnThread(chooserShown));
    std::this_thread::sleep_for(300ms);
    desktop_.SaveScreen(jov::test::ReviewShotPath(jov::test::TestHome(), "portfolio_field_chooser.png"));
    // The same button again: this click has to close the chooser the first one opened.
    ClickToolbar(CFloatingPortfolio::kFieldChooserCommand);
    EXPECT_TRUE(WaitOnThread([&] { return !Positions().IsColumnsChooserShown(); }));
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), "portfolio_window.png"));
}

}  // namespace
}  // namespace jov::grids::test
