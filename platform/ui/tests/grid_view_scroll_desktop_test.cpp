// A grid with a frozen first column scrolled to the right, on a virtual desktop of the test's
// own: Home goes back to the row's first column and brings the scrolling columns back to their
// start, as a spreadsheet does, instead of leaving the second column hidden under the first.

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "platform/ui/floating_frame.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/toolkit.h"
#include "tests/support/desktop/grid_paints.h"
#include "tests/support/desktop/virtual_desktop.h"

namespace {

using jov::ui::GridView;
using jov::ui::GridViewAlign;
using jov::ui::GridViewColumn;

constexpr int kRows = 5;
constexpr int kColumns = 12;

class WideSource : public jov::ui::GridViewSource {
  public:
    int GetRowCount() override { return kRows; }
    std::vector<GridViewColumn> GetColumns() override {
        std::vector<GridViewColumn> columns;
        for (int column = 0; column < kColumns; ++column) {
            CString caption;
            caption.Format(L"C%d", column);
            columns.push_back({caption, 120, GridViewAlign::Left});
        }
        return columns;
    }
    std::vector<int> GetShownColumns() override {
        std::vector<int> shown;
        for (int column = 0; column < kColumns; ++column) shown.push_back(column);
        return shown;
    }
    CString GetCellText(int row, int column, bool& red) override {
        red = false;
        CString text;
        text.Format(L"%d.%d", row, column);
        return text;
    }
    bool GetCellBackground(int, int, int&, int&, int&) override { return false; }
    int GetHeaderImage(int) override { return -1; }
    CString GetHeaderTooltip(int) override { return CString(); }
    int GetCheckState(int, int) override { return -1; }
    bool OnKeyDown(unsigned, bool, bool) override { return false; }
    void OnRightClick(jov::ui::GridViewHit, int, int, POINT) override {}
    void OnSelectionChanged(const std::vector<std::array<int, 4>>&) override {}
    void OnHeaderButton(int) override {}
    void OnHeaderClick(int) override {}
    void OnColumnMoved(int, int) override {}
    void OnColumnResized(int, int) override {}
    void OnCommand(unsigned) override {}
    void OnCellToggle(int, int, bool) override {}
};

TEST(GridViewScrollDesktopTest, HomeBringsTheScrollingColumnsBackBesideTheFrozenOne) {
    jov::test::VirtualDesktop desktop;
    if (!desktop.StartWithWindowManager()) GTEST_SKIP() << "Xvfb cannot run here";
    bool started = false, created = false;
    RECT start{}, scrolled{}, afterHome{};
    std::thread toolkit([&] {
        if (jov::ui::StartToolkit() != jov::ui::ToolkitStart::Started) return;
        started = true;
        {
            jov::ui::FloatingFrame frame;
            frame.Create(L"Scroll", RECT{10, 10, 610, 310}, {});
            WideSource source;
            GridView view;
            if (view.Create(frame.GetBody(), source)) {
                created = true;
                frame.LayOutBody();
                view.SetFrozenColumns(1);
                view.SelectCell(1, 0);
                jov::test::SettleGridPaints(view);
                view.GetCellScreenRect(1, 1, start);
                // The last column in view: the second is scrolled away to the left.
                view.SelectCell(1, kColumns - 1);
                jov::test::SettleGridPaints(view);
                view.GetCellScreenRect(1, 1, scrolled);
                view.SetFocus();
                jov::test::SettleGridPaints(view);
                desktop.PressChord({"Home"});
                for (int round = 0; round < 10; ++round) jov::test::SettleGridPaints(view);
                view.GetCellScreenRect(1, 1, afterHome);
                view.Destroy();
            }
            frame.Destroy();
            jov::test::SettleGridPaints(view);
        }
        jov::ui::StopToolkit();
    });
    toolkit.join();
    if (!started) GTEST_SKIP() << "the toolkit did not start";
    ASSERT_TRUE(created);
    ASSERT_LT(scrolled.left, start.left) << "selecting the last column scrolls the grid";
    EXPECT_EQ(afterHome.left, start.left) << "Home leaves the scrolling columns where they were";
}

}  // namespace
