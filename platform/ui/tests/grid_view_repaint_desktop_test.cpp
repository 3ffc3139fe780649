// A grid's cells repainted after the values behind them changed, on a virtual desktop of the
// test's own: the changed texts reach the screen, the selection stays, and the screen then shows
// exactly what a repaint of every cell shows.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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

constexpr int kRows = 30;
constexpr int kColumns = 4;
constexpr int kFrame[4] = {10, 10, 610, 460};

// Texts by row and column (the last column right-aligned, negative numbers red, every third
// row on a background of its own), and the selections the grid reports.
class TextSource : public jov::ui::IgnoringGridViewSource {
  public:
    TextSource() {
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                texts[row][column].Format(L"%d.%d", row, column);
    }
    int GetRowCount() override { return kRows; }
    std::vector<GridViewColumn> GetColumns() override {
        return {{L"A", 90, GridViewAlign::Left},
                {L"B", 90, GridViewAlign::Centre},
                {L"C", 90, GridViewAlign::Left},
                {L"D", 110, GridViewAlign::Right}};
    }
    std::vector<int> GetShownColumns() override { return {0, 1, 2, 3}; }
    CString GetCellText(int row, int column, bool& red) override {
        red = texts[row][column].Find(L'-') == 0;
        return texts[row][column];
    }
    bool GetCellBackground(int row, int /*column*/, int& r, int& g, int& b) override {
        if (row % 3 != 0) return false;
        r = 229, g = 234, b = 249;
        return true;
    }
    void OnSelectionChanged(const std::vector<std::array<int, 4>>& blocks) override {
        ++selectionReports;
        lastSelection = blocks;
    }

    CString texts[kRows][kColumns];
    int selectionReports = 0;
    std::vector<std::array<int, 4>> lastSelection;
};

TEST(GridViewRepaintDesktopTest, ChangedTextsReachTheScreenAsAFullRepaintShowsThem) {
    jov::test::VirtualDesktop desktop;
    if (!desktop.Start(false)) GTEST_SKIP() << "Xvfb cannot run here";
    // The toolkit on a thread of its own for this test, which waits for it.
    std::vector<std::uint32_t> before, repainted, full;
    bool started = false, selectionKept = false, painted = false;
    std::thread toolkit([&] {
        if (jov::ui::StartToolkit() != jov::ui::ToolkitStart::Started) return;
        started = true;
        {
            jov::ui::FloatingFrame frame;
            frame.Create(L"Repaint", RECT{kFrame[0], kFrame[1], kFrame[2], kFrame[3]}, {});
            TextSource source;
            GridView view;
            if (view.Create(frame.GetBody(), source)) {
                frame.LayOutBody();
                view.SelectCell(2, 1);
                jov::test::SettleGridPaints(view);
                before = desktop.ScreenPixels(kFrame);
                const int reports = source.selectionReports;
                // Some texts longer, some shorter, one turned red, one emptied.
                source.texts[1][0] = L"a much longer text";
                source.texts[4][1] = L"7";
                source.texts[5][3] = L"-12.50";
                source.texts[7][2] = L"";
                source.texts[3][3] = L"1,234,567.00";
                const int paints = view.GetCellPaintCount();
                view.RepaintCells();
                painted = jov::test::RunLoopUntilPainted(view, paints);
                jov::test::SettleGridPaints(view);
                repainted = desktop.ScreenPixels(kFrame);
                selectionKept = source.selectionReports == reports;
                // Every cell again, with the same cell selected.
                view.RefreshRows();
                view.SelectCell(2, 1);
                jov::test::SettleGridPaints(view);
                full = desktop.ScreenPixels(kFrame);
                view.Destroy();
            }
            frame.Destroy();
            // The toolkit deletes the closed windows when its loop next runs.
            jov::test::SettleGridPaints(view);
        }
        jov::ui::StopToolkit();
    });
    toolkit.join();
    if (!started) GTEST_SKIP() << "the toolkit did not start";
    ASSERT_TRUE(painted);
    ASSERT_FALSE(before.empty());
    EXPECT_NE(repainted, before);
    EXPECT_TRUE(selectionKept);
    EXPECT_TRUE(repainted == full) << "the repainted cells show otherwise than a repaint of every cell";
}

}  // namespace
