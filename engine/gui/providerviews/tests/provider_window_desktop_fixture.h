#pragma once
// A provider window on a virtual desktop, in-process with the hidden frame, over a test's
// databases: opened as the frame opens it, clicked and keyed as a user does, and what every
// provider window shares checked alike (the keys that go round the tabs and open Add Symbol, the
// field chooser's button, the tree whole at the first size, the columns giving way when narrowed).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/providerviews/provider_window.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "tests/support/test_home.h"

namespace jov::grids::test {

// `Databases` offers Services(), the engine's services over its files.
template <class Databases>
class ProviderWindowDesktopFixture : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    using MakeWindow = std::function<std::unique_ptr<CProviderWindow>(CProviderGridServices)>;

    void TearDown() override {
        if (thread_) OnThread([this] { window_.reset(); });
        DesktopFixture::TearDown();
    }
    // The window as the hidden frame opens it, at that width; its window on the desktop.
    unsigned long Open(const MakeWindow& make, int width, const std::string& caption) {
        bool made = false;
        OnThread([&] {
            window_ = make(databases_.Services());
            made = window_->CreateFloating(L"JOV2 View", frame_, 32965, RECT{0, 300, width, 750}, L"");
        });
        EXPECT_TRUE(made);
        const unsigned long id = desktop_.FindWindow(caption, std::chrono::seconds(10));
        EXPECT_TRUE(WaitOnThread([&] {
            RECT cell{};
            return window_->GetSymbolList().GetView().GetCellScreenRect(0, 0, cell) && cell.right > cell.left;
        }));
        // The body places the toolbar once it knows its height.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return id;
    }
    template <class Window>
    unsigned long Open(int width, const std::string& caption) {
        return Open(
            [](CProviderGridServices services) { return std::make_unique<Window>(std::move(services)); },
            width, caption);
    }
    // Selects the window's tree rows in turn, the tree showing each selected.
    void Choose(std::initializer_list<int> rows) {
        ASSERT_TRUE(OnThread([&] {
            for (const int row : rows) window_->GetTree().SelectItem(window_->GetRecord(row)->item);
        }));
    }
    void ClickListCell(int row = 0) {
        RECT cell{};
        ASSERT_TRUE(WaitOnThread([&] {
            return window_->GetSymbolList().GetView().GetCellScreenRect(row, 0, cell) &&
                   cell.right > cell.left;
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
    void Shot(unsigned long window, const std::string& name) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), name));
    }

    // With three tabs, the last active and the keyboard in the window: Ctrl+Tab goes on from the
    // last tab to the first, Ctrl+Shift+Tab back from the first to the last; the middle tab ends
    // active.
    void ExpectCtrlTabGoesRoundTheTabs() {
        ASSERT_EQ(ActiveTab(), 2);
        std::vector<int> seen;
        for (int press = 0; press < 4; ++press) {
            const int before = ActiveTab();
            desktop_.PressChordHeld({"Control_L", "Tab"}, std::chrono::milliseconds(200));
            ASSERT_TRUE(
                jov::test::WaitUntilTrue([&] { return ActiveTab() != before; }, std::chrono::seconds(5)))
                << press;
            seen.push_back(ActiveTab());
        }
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
        desktop_.PressChordHeld({"Control_L", "Shift_L", "Tab"}, std::chrono::milliseconds(200));
        EXPECT_TRUE(jov::test::WaitUntilTrue([&] { return ActiveTab() == 2; }, std::chrono::seconds(5)));
        desktop_.PressChordHeld({"Control_L", "Shift_L", "Tab"}, std::chrono::milliseconds(200));
        EXPECT_TRUE(jov::test::WaitUntilTrue([&] { return ActiveTab() == 1; }, std::chrono::seconds(5)));
    }
    void ExpectCtrlSOpensAddSymbol() {
        desktop_.PressChordHeld({"Control_L", "s"}, std::chrono::milliseconds(300));
        EXPECT_NE(desktop_.FindWindow("JOV Add Symbol", std::chrono::seconds(10)), 0u);
    }
    // The field chooser's button opens and closes the grid's chooser (the active tab's), drawn
    // pressed while it shows; closing the window closes the chooser too. With a shot's name, the
    // whole screen is saved while the chooser shows.
    void ExpectTheChooserFollowsItsButtonAndClosesWithTheWindow(unsigned long window, int gridRow,
                                                                const std::string& shot = {}) {
        const auto chooserShown = [&] {
            CjovBCGPGridCtrl* grid = window_->GetRecord(gridRow)->gridView.get();
            CToolBarBCGjov& bar = window_->GetToolBar();
            return grid && grid->IsColumnsChooserShown() &&
                   bar.GetView().IsShownPressed(bar.CommandToIndex(CProviderWindow::kFieldChooserCommand));
        };
        ClickToolbar(CProviderWindow::kFieldChooserCommand);
        EXPECT_TRUE(WaitOnThread(chooserShown));
        if (!shot.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            desktop_.SaveScreen(jov::test::ReviewShotPath(jov::test::TestHome(), shot));
        }
        ClickToolbar(CProviderWindow::kFieldChooserCommand);
        EXPECT_TRUE(WaitOnThread([&] { return !chooserShown(); }));
        ClickToolbar(CProviderWindow::kFieldChooserCommand);
        ASSERT_TRUE(WaitOnThread(chooserShown));
        ASSERT_TRUE(OnThread([&] { window_->OnPressCloseButton(); }));
        EXPECT_TRUE(
            WaitOnThread([&] { return !window_->GetRecord(gridRow)->gridView->IsColumnsChooserShown(); }));
        EXPECT_TRUE(desktop_.WaitUntilHidden(window, std::chrono::seconds(5)));
    }
    // Asked for at a narrow width, the window opens wide enough for the list and the tabs at their
    // minimums beside a tree in which every label shows whole, each group opened; with a shot's
    // name the window is saved so.
    void ExpectTheTreeLabelsWholeAtTheFirstSize(unsigned long window, const std::string& shot = {}) {
        ASSERT_TRUE(OnThread([&] {
            for (const auto& record : window_->GetRecords()) window_->GetTree().Expand(record->item);
        }));
        std::vector<std::string> cut;
        int treeWidth = 0;
        ASSERT_TRUE(WaitOnThread([&] {
            jov::ui::TreeView& tree = window_->GetTree();
            treeWidth = tree.GetClientWidth();
            cut.clear();
            for (const auto& record : window_->GetRecords())
                if (tree.GetLabelRight(record->item) > treeWidth)
                    cut.push_back(tree.GetItemText(record->item).ToUtf8());
            return treeWidth > 0 && cut.empty();
        })) << cut.size()
            << " labels wider than the tree's " << treeWidth
            << " pixels, the first: " << (cut.empty() ? "" : cut.front());
        int widths[3] = {};
        ASSERT_TRUE(OnThread([&] {
            for (int column = 0; column < 3; ++column)
                widths[column] = window_->GetSplitter().GetColumnWidth(column);
        }));
        EXPECT_GE(widths[0], CProviderWindow::kListMinimum);
        EXPECT_GE(widths[2], CProviderWindow::kTabsMinimum);
        if (!shot.empty()) Shot(window, shot);
    }
    // Made narrower by its right edge than its columns' minimums together, the window has them
    // give way, each in proportion to its minimum and all three inside it.
    void ExpectTheColumnsGiveWayWhenNarrowed(unsigned long window, int width) {
        int frame[4] = {};
        ASSERT_TRUE(desktop_.WindowRect(window, frame));
        const int y = (frame[1] + frame[3]) / 2;
        desktop_.DragFromTo(frame[2] - 2, y, frame[0] + width - 2, y, 1);
        constexpr int kBars = 2 * jov::ui::ColumnSplitterView::kBarWidth;
        int widths[3] = {};
        int splitterWidth = 0;
        // Nothing cut off once the window has laid itself out at its new width.
        EXPECT_TRUE(WaitOnThread([&] {
            const jov::ui::ColumnSplitterView& splitter = window_->GetSplitter();
            splitterWidth = static_cast<int>(splitter.GetSize().cx);
            for (int column = 0; column < 3; ++column) widths[column] = splitter.GetColumnWidth(column);
            return splitterWidth > 0 && splitterWidth <= width &&
                   widths[0] + widths[1] + widths[2] + kBars == splitterWidth;
        })) << "the window is "
            << splitterWidth << " wide inside, its columns " << widths[0] << ", " << widths[1] << ", "
            << widths[2];
        int tree = 0;
        ASSERT_TRUE(OnThread([&] { tree = window_->TreeColumnWidth(); }));
        const double share = static_cast<double>(splitterWidth - kBars) /
                             (CProviderWindow::kListMinimum + tree + CProviderWindow::kTabsMinimum);
        EXPECT_NEAR(widths[0], CProviderWindow::kListMinimum * share, 1.0);
        EXPECT_NEAR(widths[1], tree * share, 1.0);
        EXPECT_NEAR(widths[2], CProviderWindow::kTabsMinimum * share, 2.0);
    }

    Databases databases_;
    std::unique_ptr<CProviderWindow> window_;
};

}  // namespace jov::grids::test
