// The plain grids of the board windows without a display: the worker status grid over the
// options' board, the dashboard grid over the source list, and what the plain grid does for
// both (row cache, Ctrl+A and Ctrl+C, a failing cell callback).

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "engine/core/status_log_map.h"
#include "engine/core/status_logs.h"
#include "engine/gui/grids/grid_dashboard.h"
#include "engine/gui/grids/grid_statistics2.h"
#include "engine/gui/grids/plain_grid_ctrl.h"

namespace {

std::vector<std::wstring> RowTexts(CPlainGridCtrl& grid, int row) {
    std::vector<std::wstring> texts;
    for (int column = 0; column < grid.GetColumnCount(); ++column)
        texts.emplace_back(grid.GetCellText(row, column).GetString());
    return texts;
}

std::vector<std::wstring> Captions(const CPlainGridCtrl& grid) {
    std::vector<std::wstring> captions;
    for (int column = 0; column < grid.GetColumnCount(); ++column)
        captions.emplace_back(grid.GetColumn(column).caption.GetString());
    return captions;
}

// Headless the widths are not scaled: they read as the tables give them.
std::vector<int> Widths(const CPlainGridCtrl& grid) {
    std::vector<int> widths;
    for (int column = 0; column < grid.GetColumnCount(); ++column)
        widths.push_back(grid.GetColumn(column).width);
    return widths;
}

TEST(WorkerStatusGrid, RowsAsBuiltAreIdleWithRowZeroHistoric) {
    CWorkerStatusBoard board;
    CGridStatistics2 grid(board);
    grid.InitGrid();
    EXPECT_EQ(Captions(grid), (std::vector<std::wstring>{L"Status", L"Name", L"Symbol", L"Message 1",
                                                         L"Message 2", L"Message 3"}));
    EXPECT_EQ(Widths(grid), (std::vector<int>{30, 30, 30, 150, 150, 150}));
    EXPECT_EQ(grid.GetVirtualRowCount(), 11);
    EXPECT_TRUE(grid.IsHeaderEnabled());
    EXPECT_TRUE(grid.HasRowNumbers());
    EXPECT_EQ(RowTexts(grid, 0), (std::vector<std::wstring>{L"Idle", L"Historic", L"", L"", L"", L""}));
    for (int row = 1; row < 11; ++row)
        EXPECT_EQ(RowTexts(grid, row), (std::vector<std::wstring>{L"Idle", L"undefined", L"", L"", L"", L""}))
            << "row " << row;
    EXPECT_EQ(grid.GetCellText(11, 0), CString()) << "no row past the board";
}

TEST(WorkerStatusGrid, StatusFollowsTheFlagsAndTextsTheirColumns) {
    struct Case {
        bool idle;
        bool active;
        const wchar_t* status;
    };
    const Case cases[] = {{true, true, L"Idle"},
                          {false, true, L"Running"},
                          {true, false, L"Not Active"},
                          {false, false, L"Not Active"}};
    for (const Case& c : cases) {
        CWorkerStatusBoard board;
        board[4].idle = c.idle;
        board[4].active = c.active;
        board[4].SetText(CWorkerStatusRow::Text::Message1, L"one");
        board[4].SetText(CWorkerStatusRow::Text::Message2, L"two");
        board[4].SetText(CWorkerStatusRow::Text::Message3, L"three");
        board[4].SetText(CWorkerStatusRow::Text::Symbol, L"IBM");
        CGridStatistics2 grid(board);
        grid.InitGrid();
        EXPECT_EQ(RowTexts(grid, 4),
                  (std::vector<std::wstring>{c.status, L"undefined", L"IBM", L"one", L"two", L"three"}))
            << "idle " << c.idle << " active " << c.active;
    }
}

TEST(WorkerStatusGrid, ARowShowsItsWorkerAsItWasWhenFirstDrawn) {
    CWorkerStatusBoard board;
    CGridStatistics2 grid(board);
    grid.InitGrid();
    EXPECT_EQ(grid.GetCellText(2, 0), CString(L"Idle"));
    board[2].idle = false;
    EXPECT_EQ(grid.GetCellText(2, 0), CString(L"Idle"));
    grid.DropCachedRows();
    EXPECT_EQ(grid.GetCellText(2, 0), CString(L"Running"));
}

std::vector<CDashBoardSourceInfo> Sources(int count) {
    std::vector<CDashBoardSourceInfo> sources;
    for (int i = 0; i < count; ++i)
        sources.push_back(
            CDashBoardSourceInfo{i + 1, 100 * (i + 1), L"SOURCE" + CString(std::to_wstring(i).c_str())});
    return sources;
}

TEST(DashboardGrid, TenRowsOfNameAndCountBlankPastTheList) {
    struct Case {
        int entries;
        int filledRows;
    };
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{12, 10}}) {
        const std::vector<CDashBoardSourceInfo> sources = Sources(c.entries);
        CGridDashboard grid([&sources] { return sources; });
        grid.InitGrid();
        EXPECT_EQ(Captions(grid), (std::vector<std::wstring>{L"Source", L"Total Symbols", L"Message 1",
                                                             L"Message 2", L"Message 3", L"Symbol"}));
        EXPECT_EQ(Widths(grid), (std::vector<int>{150, 150, 150, 150, 150, 30}));
        ASSERT_EQ(grid.GetVirtualRowCount(), 10) << c.entries << " entries";
        for (int row = 0; row < 10; ++row) {
            if (row < c.filledRows) {
                const std::wstring name = sources[static_cast<size_t>(row)].sourceName.GetString();
                const std::wstring count = std::to_wstring(100 * (row + 1));
                EXPECT_EQ(RowTexts(grid, row),
                          (std::vector<std::wstring>{name, count, name, name, name, name}))
                    << c.entries << " entries, row " << row;
            } else {
                EXPECT_EQ(RowTexts(grid, row), std::vector<std::wstring>(6))
                    << c.entries << " entries, row " << row;
            }
        }
    }
}

// A plain grid that keeps what it would put on the clipboard.
class ClipboardGrid : public CPlainGridCtrl {
  public:
    CString clipboard;

  protected:
    bool PutTextOnClipboard(const CString& text) override {
        clipboard = text;
        return true;
    }
};

TEST(PlainGrid, AColumnTableIsAppendedInItsOrderAfterTheColumnsThereAre) {
    CPlainGridCtrl grid;
    grid.AddColumn(L"First", 40);
    const CPlainGridCtrl::ColumnSpec table[] = {{L"Second", 10}, {L"Third", 25}};
    grid.AddColumns(table);
    grid.AddColumns({});
    EXPECT_EQ(Captions(grid), (std::vector<std::wstring>{L"First", L"Second", L"Third"}));
    EXPECT_EQ(Widths(grid), (std::vector<int>{40, 10, 25}));
    EXPECT_EQ(grid.GetColumn(2).align, jov::ui::GridViewAlign::Left);
}

TEST(PlainGrid, CtrlACtrlCCopiesEveryRowTabSeparated) {
    ClipboardGrid grid;
    grid.AddColumn(L"A", 10);
    grid.AddColumn(L"B", 10);
    grid.EnableVirtualMode([](int row, int column, CString& text) {
        text.Format(L"r%dc%d", row, column);
        return true;
    });
    grid.SetVirtualRowCount(3);
    EXPECT_FALSE(grid.HandleKey('C', false));
    grid.HandleKey('A', true);
    EXPECT_TRUE(grid.HandleKey('C', true));
    EXPECT_EQ(grid.clipboard, CString(L"r0c0\tr0c1\r\nr1c0\tr1c1\r\nr2c0\tr2c1"));
    // A block of one column of the middle row.
    grid.SetSelection({{1, 1, 1, 1}});
    EXPECT_TRUE(grid.HandleKey('C', true));
    EXPECT_EQ(grid.clipboard, CString(L"r1c1"));
}

TEST(PlainGrid, ACallbackThatThrowsLeavesItsCellEmptyAndIsLoggedOnce) {
    CPlainGridCtrl grid;
    grid.AddColumn(L"A", 10);
    grid.AddColumn(L"B", 10);
    int calls = 0;
    grid.EnableVirtualMode([&calls](int row, int column, CString& text) {
        ++calls;
        if (column == 1) throw std::bad_alloc();
        text.Format(L"row %d", row);
        return true;
    });
    grid.SetVirtualRowCount(2);
    const auto failuresLogged = [](const wchar_t* line) {
        CString log;
        GetStatusLog(kMainStatusLog)->GetText(log);
        const std::wstring text = log.GetString();
        int count = 0;
        for (size_t at = text.find(line); at != std::wstring::npos; at = text.find(line, at + 1)) ++count;
        return count;
    };
    const int before = failuresLogged(L"A grid cell (");
    EXPECT_EQ(grid.GetCellText(0, 0), CString(L"row 0"));
    EXPECT_EQ(grid.GetCellText(0, 1), CString());
    EXPECT_EQ(grid.GetCellText(1, 1), CString());
    EXPECT_EQ(grid.GetCellText(1, 0), CString(L"row 1"));
    EXPECT_EQ(calls, 4) << "each row is asked once and then cached";
    EXPECT_EQ(failuresLogged(L"A grid cell ("), before + 1) << "the second failure is not logged again";
    EXPECT_EQ(failuresLogged(L"A grid cell (row 0, column 1) could not be read: std::bad_alloc"), 1);
}

}  // namespace
