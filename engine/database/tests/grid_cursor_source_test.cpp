#include "engine/database/grid_cursor_source.h"

#include <gtest/gtest.h>

#include <future>

#include "common/grid/cursor_grid.h"
#include "engine/database/tests/test_tables.h"
#include "platform/com/ole_date_time.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::database::test::AddBar;
using jov::database::test::TestBarsTable;

class CopyingGrid : public CCursorGridCtrl {
  public:
    using CCursorGridCtrl::CCursorGridCtrl;
    CString copied;

  protected:
    bool PutTextOnClipboard(const CString& text) override {
        copied = text;
        return true;
    }
};

// A grid over the bar table of a real database: symbol, close, day (an OLE date) and open.
class GridOverDatabaseTest : public jov::database::test::BarsDatabaseTest {
  protected:
    void SetUp() override {
        BarsDatabaseTest::SetUp();
        NumberLocale::SetUser(NumberLocale{L".", L",", 3, true});
        const std::int32_t march1 = static_cast<std::int32_t>(COleDateTime(2024, 3, 1, 0, 0, 0).m_dt);
        const struct {
            const wchar_t* symbol;
            std::int32_t day;
            double close;
        } rows[] = {{L"ABC", march1 - 2, 10.5}, {L"abd", march1 - 1, -2.25}, {L"XAB", march1, 1234.5},
                    {L"AB%", march1 + 1, 7.0},  {L"Abz", march1 + 2, 0.0},   {L"MSFT", march1 + 3, 410.25}};
        for (const auto& row : rows) ASSERT_TRUE(AddBar(*bars_, row.symbol, 1, row.day, row.close));
        cursor_ = std::make_unique<CVDBCursor>(bars_.get(), TestBarsTable::kSymbol);
        source_ = std::make_unique<CVDBGridCursor>(*cursor_);
        grid_ = std::make_unique<CopyingGrid>(source_.get());
        auto& layout = grid_->GetLayout();
        layout.AddColumn(L"Symbol", 101, 0, 80, 300900, TestBarsTable::kSymbol);
        layout.AddColumn(L"Close", 106, 2, 80, 300901, TestBarsTable::kClose);
        layout.AddColumn(L"Day", 110, 0, 80, 300902, TestBarsTable::kDay);
        layout.AddColumn(L"Open", 102, 1, 80, 300903, TestBarsTable::kOpen);
        grid_->SetupGrid();
        grid_->Requery();
    }
    void TearDown() override { NumberLocale::ResetUser(); }

    std::vector<CString> Symbols() {
        std::vector<CString> symbols;
        for (int row = 0; row < grid_->GetVirtualRowCount(); ++row)
            symbols.push_back(grid_->GetCellText(row, 0).text);
        return symbols;
    }
    void Filter(std::int32_t column, CString text, double number, std::int32_t mode) {
        grid_->OnHeaderMenuButtonClick(column);
        auto& edited = grid_->GetEditedFilter();
        edited.text = text;
        edited.number = number;
        edited.textMode = edited.numberMode = mode;
        grid_->OnCommand(CjovBCGPGridCtrl::kApplyFilter);
    }

    std::unique_ptr<CVDBCursor> cursor_;
    std::unique_ptr<CVDBGridCursor> source_;
    std::unique_ptr<CopyingGrid> grid_;
};

TEST_F(GridOverDatabaseTest, FiltersAndSortRunInTheStatementWithBoundTexts) {
    ASSERT_EQ(grid_->GetVirtualRowCount(), 6);
    Filter(0, L"ab", 0, CGridColumnFilterInfo::kBeginsWith);
    grid_->OnHeaderMenuButtonClick(1);
    grid_->OnCommand(CjovBCGPGridCtrl::kSortDescending);
    EXPECT_EQ(Symbols(), (std::vector<CString>{L"ABC", L"AB%", L"Abz", L"abd"}));
    EXPECT_EQ(cursor_->GetStatement().Find(L"ab"), -1);  // the text is a parameter
    EXPECT_EQ(grid_->GetHeaderMenuButtonImageIndex(0, true), 3);
    EXPECT_EQ(grid_->GetHeaderMenuButtonDescription(0).str(), L"Filtered by ab");

    Filter(0, L"ab%", 0, CGridColumnFilterInfo::kBeginsWith);  // a LIKE wildcard matches itself
    EXPECT_EQ(Symbols(), (std::vector<CString>{L"AB%"}));
    Filter(0, L"' OR 1=1 --", 0, CGridColumnFilterInfo::kContains);
    EXPECT_EQ(grid_->GetVirtualRowCount(), 0);

    grid_->OnHeaderMenuButtonClick(0);
    grid_->OnCommand(CjovBCGPGridCtrl::kClearFilter);
    Filter(2, CString(), COleDateTime(2024, 3, 1, 0, 0, 0).m_dt, CGridColumnFilterInfo::kLess);
    EXPECT_EQ(Symbols(), (std::vector<CString>{L"ABC", L"abd"}));  // still sorted by close, descending
    Filter(2, CString(), 0, CGridColumnFilterInfo::kLess);         // 0: no filter
    EXPECT_EQ(grid_->GetVirtualRowCount(), 6);
}

TEST_F(GridOverDatabaseTest, CopiesTheShownTextsOfTheSelectedBlock) {
    grid_->SetSelection({GridRange{1, 1, 3, 3}});
    grid_->CopySelection(true);
    EXPECT_EQ(grid_->copied.str(),
              L"Close\tDay\tOpen\r\n"
              L"(2.25)\t29-Feb-24\t-2.3\r\n"
              L"1,234.50\t01-Mar-24\t1,234.5\r\n"
              L"7.00\t02-Mar-24\t7.0");
}

// Whether another thread can take the database's table lock right now.
bool TableLockIsFree(CVDBDatabase& owner) {
    return std::async(std::launch::async,
                      [&owner] {
                          const bool taken = owner.TableLock().Lock(0);
                          if (taken) owner.TableLock().Unlock();
                          return taken;
                      })
        .get();
}

TEST_F(GridOverDatabaseTest, ARowsReadsHoldTheTableLockUntilTheLastOneEnds) {
    ASSERT_TRUE(TableLockIsFree(owner_));
    {
        const GridCursorRowReads row(*source_);
        EXPECT_FALSE(TableLockIsFree(owner_));
        ASSERT_TRUE(source_->SeekRow(2));
        EXPECT_EQ(source_->GetText(TestBarsTable::kSymbol).str(), L"XAB");
        EXPECT_FALSE(TableLockIsFree(owner_)) << "a read inside the row keeps the row's lock";
        {
            const GridCursorRowReads nested(*source_);
            EXPECT_DOUBLE_EQ(source_->GetNumber(TestBarsTable::kClose), 1234.5);
        }
        EXPECT_FALSE(TableLockIsFree(owner_)) << "the inner reads end, the outer ones still hold it";
    }
    EXPECT_TRUE(TableLockIsFree(owner_));
    // Reads outside a row take and release the lock each.
    ASSERT_TRUE(source_->SeekRow(0));
    EXPECT_EQ(source_->GetText(TestBarsTable::kSymbol).str(), L"ABC");
    EXPECT_TRUE(TableLockIsFree(owner_));
    // Filling rows through the grid leaves it free too.
    EXPECT_EQ(grid_->GetCellText(5, 0).text.str(), L"MSFT");
    EXPECT_TRUE(TableLockIsFree(owner_));
}

}  // namespace
