// A grid with a frozen first column scrolled to the right, on a virtual desktop of the test's
// own: Home goes back to the row's first column and brings the scrolling columns back to their
// start, as a spreadsheet does, instead of leaving the second column hidden under the first.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/ui/floating_frame.h"
#include "platform/ui/grid_view.h"
#include "tests/support/desktop/grid_paints.h"
#include "tests/support/desktop/toolkit_thread.h"
#include "tests/support/desktop/virtual_desktop.h"

namespace {

using namespace std::chrono_literals;
using jov::ui::GridView;
using jov::ui::GridViewAlign;
using jov::ui::GridViewColumn;

constexpr int kRows = 5;
constexpr int kColumns = 12;

class WideSource : public jov::ui::IgnoringGridViewSource {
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
};

TEST(GridViewScrollDesktopTest, HomeBringsTheScrollingColumnsBackBesideTheFrozenOne) {
    jov::test::VirtualDesktop desktop;
    if (!desktop.StartWithWindowManager()) GTEST_SKIP() << "Xvfb cannot run here";
    // Made before the toolkit's thread and let go on it as it stops.
    jov::ui::FloatingFrame frame;
    WideSource source;
    GridView view;
    jov::test::ToolkitThread toolkit;
    if (!toolkit.Running()) GTEST_SKIP() << "the toolkit did not start";
    toolkit.onStop = [&] {
        view.Destroy();
        frame.Destroy();
    };
    // Where the second column's cell is, once the toolkit's loop has laid out and scrolled what
    // the step did (the loop runs between the reads).
    const auto secondColumnLeft = [&](const std::function<bool(int)>& settled) {
        int left = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::this_thread::sleep_for(20ms);
            RECT cell{};
            if (!toolkit.Run([&] { view.GetCellScreenRect(1, 1, cell); })) return left;
            left = cell.left;
            if (settled(left)) return left;
        }
        return left;
    };
    bool created = false;
    ASSERT_TRUE(toolkit.Run([&] {
        frame.Create(L"Scroll", RECT{10, 10, 610, 310}, {});
        if (!view.Create(frame.GetBody(), source)) return;
        created = true;
        frame.LayOutBody();
        view.SetFrozenColumns(1);
        view.SelectCell(1, 0);
    }));
    ASSERT_TRUE(created);
    // Where the frame's first layouts leave it: the same place read twice over a while.
    int before = -1;
    const int start = secondColumnLeft([&](int left) {
        const bool settled = left > 0 && left == before;
        before = left;
        return settled;
    });
    // The last column in view: the second is scrolled away to the left.
    ASSERT_TRUE(toolkit.Run([&] { view.SelectCell(1, kColumns - 1); }));
    ASSERT_LT(secondColumnLeft([&](int left) { return left < start; }), start)
        << "selecting the last column scrolls the grid";
    ASSERT_TRUE(toolkit.Run([&] { view.SetFocus(); }));
    std::this_thread::sleep_for(300ms);

    desktop.PressChord({"Home"});
    EXPECT_EQ(secondColumnLeft([&](int left) { return left == start; }), start)
        << "Home leaves the scrolling columns where they were";
}

}  // namespace
