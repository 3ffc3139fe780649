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
#include "engine/gui/tests/desktop_fixture.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace jov::grids::test {
namespace {

class ProviderWindowsDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        databases_.Open();
        for (const std::int32_t source : {kSchwab, kTradier}) {
            databases_.AddSymbol(source, L"AAPL", L"Apple");
            StoreBrokerChain(databases_.Broker(source), L"AAPL", 100);
        }
    }
    void TearDown() override {
        if (thread_) OnThread([this] { window_.reset(); });
        DesktopFixture::TearDown();
        databases_.Close();
    }
    // The window as the hidden frame opens it, at that width; its window on the desktop.
    template <class Window>
    unsigned long Open(int width, const std::string& caption) {
        bool made = false;
        OnThread([&] {
            window_ = std::make_unique<Window>(databases_.Services());
            made = window_->CreateFloating(L"JOV2 View", frame_, 32965, RECT{0, 300, width, 750}, L"");
        });
        EXPECT_TRUE(made);
        const unsigned long id = desktop_.FindWindow(caption, 10s);
        EXPECT_TRUE(WaitOnThread([&] {
            RECT cell{};
            return window_->GetSymbolList().GetView().GetCellScreenRect(0, 0, cell) && cell.right > cell.left;
        }));
        // The body places the toolbar once it knows its height.
        std::this_thread::sleep_for(500ms);
        return id;
    }
    void ClickListCell() {
        RECT cell{};
        ASSERT_TRUE(WaitOnThread([&] {
            return window_->GetSymbolList().GetView().GetCellScreenRect(0, 0, cell) && cell.right > cell.left;
        }));
        desktop_.ClickAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, 1);
    }
    void ClickToolbar(UINT command) {
        RECT rect{};
        ASSERT_TRUE(WaitOnThread([&] {
            CToolBarBCGjov& bar = window_->GetToolBar();
            return bar.GetView().GetItemScreenRect(bar.CommandToIndex(command), rect) &&
                   rect.right > rect.left;
        }));
        desktop_.ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
    }
    int ActiveTab() {
        int tab = -1;
        OnThread([&] { tab = window_->GetTabWnd().GetActiveTab(); });
        return tab;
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
    void Shot(unsigned long window, const std::string& name) {
        std::this_thread::sleep_for(500ms);
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), name));
    }

    BrokerWindowDatabases databases_;
    std::unique_ptr<CProviderWindow> window_;
};

TEST_F(ProviderWindowsDesktopTest, SchwabKeysGoRoundTheTabsAndTheChooserClosesWithTheWindow) {
    const unsigned long window = Open<CFloatingSchwab>(900, "Schwab - AAPL - Option Dates");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(OnThread([&] {
        for (const int row : {CFloatingSchwab::kCalls, CFloatingSchwab::kPuts})
            window_->GetTree().OnUserSelected(window_->GetRecord(row)->item);
    }));
    EXPECT_NE(desktop_.FindWindow("Schwab - AAPL - Puts", 10s), 0u);
    RightClickTree(CFloatingSchwab::kOptions);
    Shot(window, "schwab_window.png");

    // Ctrl+Tab goes on from the last tab to the first, Ctrl+Shift+Tab back to the last.
    ASSERT_NO_FATAL_FAILURE(ClickListCell());
    ASSERT_EQ(ActiveTab(), 2);
    std::vector<int> seen;
    for (int press = 0; press < 3; ++press) {
        const int before = ActiveTab();
        desktop_.PressChordHeld({"Control_L", "Tab"}, 200ms);
        ASSERT_TRUE(WaitUntilTrue([&] { return ActiveTab() != before; }, 5s)) << press;
        seen.push_back(ActiveTab());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    desktop_.PressChordHeld({"Control_L", "Shift_L", "Tab"}, 200ms);
    EXPECT_TRUE(WaitUntilTrue([&] { return ActiveTab() == 1; }, 5s));
    EXPECT_NE(desktop_.FindWindow("Schwab - AAPL - Calls", 10s), 0u);

    // Ctrl+S opens the frame's Add Symbol dialog.
    desktop_.PressChordHeld({"Control_L", "s"}, 300ms);
    EXPECT_NE(desktop_.FindWindow("JOV Add Symbol", 10s), 0u);

    // The field chooser's button opens and closes the active grid's chooser, drawn pressed while
    // it shows; closing the window closes the chooser too.
    const auto chooserShown = [&] {
        CjovBCGPGridCtrl* calls = window_->GetRecord(CFloatingSchwab::kCalls)->gridView.get();
        CToolBarBCGjov& bar = window_->GetToolBar();
        return calls->IsColumnsChooserShown() &&
               bar.GetView().IsShownPressed(bar.CommandToIndex(CProviderWindow::kFieldChooserCommand));
    };
    ClickToolbar(CProviderWindow::kFieldChooserCommand);
    EXPECT_TRUE(WaitOnThread(chooserShown));
    std::this_thread::sleep_for(300ms);
    desktop_.SaveScreen(jov::test::ReviewShotPath(jov::test::TestHome(), "schwab_field_chooser.png"));
    ClickToolbar(CProviderWindow::kFieldChooserCommand);
    EXPECT_TRUE(WaitOnThread([&] { return !chooserShown(); }));
    ClickToolbar(CProviderWindow::kFieldChooserCommand);
    ASSERT_TRUE(WaitOnThread(chooserShown));
    ASSERT_TRUE(OnThread([&] { window_->OnPressCloseButton(); }));
    EXPECT_TRUE(WaitOnThread(
        [&] { return !window_->GetRecord(CFloatingSchwab::kCalls)->gridView->IsColumnsChooserShown(); }));
    EXPECT_TRUE(desktop_.WaitUntilHidden(window, 5s));
}

TEST_F(ProviderWindowsDesktopTest, ANarrowTradierWindowKeepsTheColumnsMinimumWidths) {
    const unsigned long window = Open<CFloatingTradier>(400, "Tradier - AAPL - Option Dates");
    ASSERT_NE(window, 0u);
    int widths[3] = {};
    int splitterWidth = 0;
    ASSERT_TRUE(WaitOnThread([&] {
        const jov::ui::ColumnSplitterView& splitter = window_->GetSplitter();
        splitterWidth = static_cast<int>(splitter.GetSize().cx);
        for (int column = 0; column < 3; ++column) widths[column] = splitter.GetColumnWidth(column);
        return splitterWidth > 0 && splitterWidth <= 400;
    }));
    EXPECT_EQ(widths[0], CProviderWindow::kListMinimum);
    EXPECT_EQ(widths[1], std::max(splitterWidth / 7, CProviderWindow::kTreeMinimum));
    EXPECT_EQ(widths[2], CProviderWindow::kTabsMinimum);
    // The tree shows beside the list, cut off by the window's edge no sooner.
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
}

}  // namespace
}  // namespace jov::grids::test
