// The EODHD statement grids, headless over a real EODHD database file whose statements were
// written by the updater's statement stores from the recorded fundamentals answer.

#include "engine/gui/grids/grid_eodhd_statements.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "engine/database/cursor_statements.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/gui/grids/tests/statement_database.h"
#include "platform/win/app.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;

// The grid with its context menu kept as it was shown.
template <class Grid>
using ShownMenuGrid = MenuRecordingGrid<Grid>;

// Each test builds its grids from Services(), whose callbacks stand in for the engine: a grid asks
// for its table by source id and name, and the fixture answers from database_ or with null. The
// callbacks capture the fixture, so a grid must not outlive the test body that made it.
class GridEODHDStatementsTest : public ::testing::Test {
  protected:
    GridEODHDStatementsTest() : app_(L"JOVEng1") { app_.SetRegistryKey(L"Vantrell JOV"); }

    CProviderGridServices Services() {
        CProviderGridServices services;
        services.sourceIdOf = [](const CString& name) { return name == L"EODHD" ? 1031 : -1; };
        // Yahoo passes here although sourceIdOf gives it -1. That gap lets a test tell whether a
        // grid needs only a source with historicals or also one with an id of its own.
        services.hasHistoricals = [](const CString& name) { return name == L"EODHD" || name == L"Yahoo"; };
        services.providerTable = [this](std::int32_t sourceId, const wchar_t* name) {
            // Counted before the answer is chosen, so a lookup that ends in null counts too.
            // updaterRunning_ is read at each call, which lets a test stop the updater under a
            // grid that already exists.
            ++tableLookups_;
            return sourceId == 1031 && updaterRunning_ ? database_.Table(name) : nullptr;
        };
        services.catalog = &catalog_;
        return services;
    }
    // The grid as its owner sets it up, bound to the source and symbol.
    template <class Grid>
    std::unique_ptr<ShownMenuGrid<Grid>> Bound(wchar_t kind, const CString& symbol = L"AAPL.US",
                                               const CString& source = L"EODHD") {
        // The order matters to the callers: the columns come with the constructor, InitGrid
        // prepares the grid, and binding the source and symbol last runs the query. The grid
        // returned therefore already holds its rows.
        auto grid = std::make_unique<ShownMenuGrid<Grid>>(kind, Services());
        grid->InitGrid();
        grid->SetSourceAndSymbol(source, symbol);
        return grid;
    }
    // The index of the column with that catalogue id.
    static std::int32_t ColumnOf(CGridEODHDStatement& grid, std::int32_t id) {
        return grid.GetLayout().FindColumnIndex(id);
    }
    // Gives -1 when the cell holds no number, a value no date or figure expected here has. The row
    // and the column must exist: a missing row would be dereferenced as null, and a column index
    // of -1 would become a huge index in the cast.
    static double Number(CGridEODHDStatement& grid, std::int32_t row, std::int32_t id) {
        const double* number =
            grid.GetVirtualRow(row)->items[static_cast<size_t>(ColumnOf(grid, id))].m_value.Number();
        return number ? *number : -1;
    }
    // Reads the column from top to bottom in display order, so comparing the result with a list
    // checks the row count, the values and the sort order at once.
    static std::vector<double> Numbers(CGridEODHDStatement& grid, std::int32_t id) {
        std::vector<double> numbers;
        for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row)
            numbers.push_back(Number(grid, row, id));
        return numbers;
    }
    static CVDBCursor& Cursor(CGridEODHDStatement& grid) { return OwnedCursorOf(grid); }
    static void FilterText(CGridEODHDStatement& grid, std::int32_t id, const CString& text) {
        FilterContains(grid, ColumnOf(grid, id), text);
    }

    CWinApp app_;
    CFieldCatalog catalog_;
    StatementDatabase database_;
    bool updaterRunning_ = true;
    int tableLookups_ = 0;
};

// The grids are only constructed here, without InitGrid or a symbol, so the columns, widths and
// formats checked are those the constructor sets up from the catalogue.
TEST_F(GridEODHDStatementsTest, EachStatementHasItsCatalogueColumnsAtItsWidth) {
    struct Case {
        std::function<std::unique_ptr<CGridEODHDStatement>(CProviderGridServices)> make;
        std::int32_t columns;
        std::int32_t width;
        std::int32_t fiscalDate, reportDate, currency;
    } const cases[] = {
        {[](CProviderGridServices s) { return std::make_unique<CGridEODHDBalanceSheet>(L'b', std::move(s)); },
         65, 140, 70427, 70400, 70428},
        {[](CProviderGridServices s) { return std::make_unique<CGridEODHDCashFlow>(L'c', std::move(s)); }, 32,
         80, 70617, 70601, 70618},
        {[](CProviderGridServices s) {
             return std::make_unique<CGridEODHDIncomeStatement>(L'T', std::move(s));
         },
         35, 140, 70517, 70501, 70518},
    };
    for (const Case& c : cases) {
        auto grid = c.make(Services());
        CGridColumnLayout& layout = grid->GetLayout();
        // This stops the test on a wrong count, because the loop below takes c.columns as its
        // limit and dereferences each column it gets.
        ASSERT_EQ(layout.GetColumnCount(), c.columns) << c.fiscalDate;
        EXPECT_EQ(layout.GetColumn(0)->m_nId, c.fiscalDate);
        EXPECT_EQ(layout.GetColumn(0)->GetCaption(), CString(L"Fiscal Date"));
        EXPECT_EQ(layout.GetColumn(1)->m_nId, c.reportDate);
        EXPECT_EQ(layout.GetColumn(1)->GetCaption(), CString(L"Report Date"));
        for (std::int32_t index = 0; index < c.columns; ++index) {
            const CGridColumnInfo* column = layout.GetColumn(index);
            // Format 101 is the currency text, 110 the two leading dates and 102 a figure. The
            // balance sheet's 65 columns thus split into one text, two dates and 62 figures. The
            // currency is found by its id because its place differs from the dates' fixed places 0
            // and 1.
            const std::int32_t kind = column->m_nId == c.currency ? 101 : index < 2 ? 110 : 102;
            EXPECT_EQ(column->m_nWidth, c.width) << column->m_nId;
            EXPECT_EQ(column->m_nFormat, kind) << column->m_nId;
            if (kind != 101) {
                EXPECT_EQ(column->m_nDecimals, 0) << column->m_nId;
            }
            EXPECT_FALSE(column->m_bHidden) << column->m_nId;
            EXPECT_FALSE(column->GetCaption().IsEmpty()) << column->m_nId;
        }
        // The dates and the currency read the table columns their names say.
        const std::int32_t currency = layout.FindColumnIndex(c.currency);
        ASSERT_GE(currency, 0);
        // The table is looked up by the grid's own name for it, so the field indices are checked
        // against the real schema. CursorField() is an index into the table's fields; a shift in
        // either one shows up as a wrong field name below.
        CVDBTableBase* table = database_.Table(grid->GetTableName());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetFieldName(layout.GetColumn(currency)->CursorField(), false),
                  CString(L"S1_Currency"));
        EXPECT_EQ(table->GetFieldName(layout.GetColumn(0)->CursorField(), false),
                  CString(L"fld_L_FiscalEndDate"));
        EXPECT_EQ(table->GetFieldName(layout.GetColumn(1)->CursorField(), false), CString(L"L2_ReportDate"));
    }
    CGridEODHDBalanceSheet sheet(L'b', Services());
    // Display position and table field are separate numbers. Column 10 of the balance sheet reads
    // field 62, and the last of the 32 cash flow columns, at index 31, reads field 36. Code that
    // took the column index for the field index would show another figure under the caption.
    EXPECT_EQ(sheet.GetLayout().GetColumn(10)->m_nId, 70464);  // shown after Property Plant Equipment
    EXPECT_EQ(sheet.GetLayout().GetColumn(10)->CursorField(), 62);
    CGridEODHDCashFlow flow(L'c', Services());
    EXPECT_EQ(flow.GetLayout().GetColumn(31)->m_nId, 70638);
    EXPECT_EQ(flow.GetLayout().GetColumn(31)->CursorField(), 36);
}

TEST_F(GridEODHDStatementsTest, TheQuarterlyBalanceSheetListsTheSymbolsQuartersNewestFirst) {
    auto grid = Bound<CGridEODHDBalanceSheet>(CGridEODHDBalanceSheet::kQuarterly);
    EXPECT_TRUE(grid->IsQuarterly());
    EXPECT_EQ(CString(grid->GetTableName()), CString(L"BalanceSheet_Q"));
    ASSERT_EQ(grid->GetVirtualRowCount(), 3);
    // No sort was asked for, so this is the default order, fiscal date descending. The tests below
    // that sort or filter compare against this same sequence.
    EXPECT_EQ(Numbers(*grid, 70427), (std::vector<double>{kMar31, kDec31, kSep30}));
    // The report date stored with a time of day shows the day.
    EXPECT_EQ(Numbers(*grid, 70400), (std::vector<double>{45415, 45324, 45233}));
    EXPECT_EQ(grid->GetCellText(0, ColumnOf(*grid, 70400)).text, CString(L"03-May-24"));
    EXPECT_EQ(Numbers(*grid, 70412), (std::vector<double>{337411000000.0, 353514000000.0, 345000000000.0}));
    // The oldest quarter is the one in EUR, which gives the currency filter test a row that
    // differs from the other two.
    EXPECT_EQ(*grid->GetVirtualRow(2)->items[static_cast<size_t>(ColumnOf(*grid, 70428))].m_value.Text(),
              CString(L"EUR"));
    // A figure the answer leaves out shows empty.
    EXPECT_EQ(grid->GetCellText(0, ColumnOf(*grid, 70426)).text, CString());

    CVDBCursor& cursor = Cursor(*grid);
    EXPECT_NE(dynamic_cast<CVDBCursorBalanceSheet*>(&cursor), nullptr);
    // The symbol must not appear in the statement text, since it is bound to ?1. The next check
    // pins the whole tail, so the key column, the placeholder and the default order are all held.
    EXPECT_EQ(cursor.GetStatement().Find(L"AAPL"), -1) << cursor.GetStatement().ToUtf8();
    EXPECT_NE(cursor.GetStatement().Find(L"from BalanceSheet_Q WHERE fldSymbolKey = ?1 order by "
                                         L"fld_L_FiscalEndDate desc"),
              -1)
        << cursor.GetStatement().ToUtf8();
}

// The totals are 337.4 billion for March, 353.5 for December and 345.0 for September. Ascending
// gives March, September, December, which is neither the date order nor its reverse, so a grid
// that ignored the sort or sorted on the date would fail in both directions.
TEST_F(GridEODHDStatementsTest, SortingByTotalAssetsOrdersByItsTableColumn) {
    auto grid = Bound<CGridEODHDBalanceSheet>(L'b');
    grid->Sort(ColumnOf(*grid, 70412), true, false);
    EXPECT_EQ(Numbers(*grid, 70427), (std::vector<double>{kMar31, kSep30, kDec31}));
    EXPECT_NE(Cursor(*grid).GetStatement().Find(L"order by D_totalAssets asc"), -1)
        << Cursor(*grid).GetStatement().ToUtf8();
    grid->Sort(ColumnOf(*grid, 70412), false, false);
    EXPECT_EQ(Numbers(*grid, 70427), (std::vector<double>{kDec31, kSep30, kMar31}));
}

// The filter text travels as a parameter, like the symbol. \"Eu\" finds the EUR row whatever the
// case, the text with a quote is only a string that no currency contains, and an empty text leaves
// all three rows in place.
TEST_F(GridEODHDStatementsTest, TheCurrencyFilterIsABoundCaseBlindContains) {
    struct Case {
        const wchar_t* text;
        std::vector<double> fiscalDates;
    } const cases[] = {
        {L"usd", {kMar31, kDec31}},
        {L"Eu", {kSep30}},
        {L"' OR 1=1 --", {}},
        {L"", {kMar31, kDec31, kSep30}},
    };
    for (const Case& c : cases) {
        auto grid = Bound<CGridEODHDBalanceSheet>(L'b');
        FilterText(*grid, 70428, c.text);
        EXPECT_EQ(Numbers(*grid, 70427), c.fiscalDates) << CString(c.text).ToUtf8();
        // Tells a statement that ran and matched nothing from one that failed to run; both would
        // leave the grid with no rows.
        EXPECT_TRUE(Cursor(*grid).HasResult()) << CString(c.text).ToUtf8();
        // The absence check makes no sense for an empty text, which counts as contained in any
        // string.
        if (*c.text) {
            EXPECT_EQ(Cursor(*grid).GetStatement().Find(c.text), -1) << Cursor(*grid).GetStatement().ToUtf8();
        }
    }
}

// Each statement knows one quarterly letter, b, c or t in lower case, and takes any other letter
// as yearly. An unknown x therefore gives BalanceSheet_Y instead of an error, and a letter passed
// to the wrong statement silently shows its years.
TEST_F(GridEODHDStatementsTest, TheKindLetterPicksTheQuarterlyOrTheYearlyTable) {
    struct Case {
        std::function<std::unique_ptr<CGridEODHDStatement>()> make;
        const wchar_t* table;
        std::vector<double> fiscalDates;
    } const cases[] = {
        {[&] { return Bound<CGridEODHDBalanceSheet>(L'B'); }, L"BalanceSheet_Y", {kSep30}},
        {[&] { return Bound<CGridEODHDBalanceSheet>(L'x'); }, L"BalanceSheet_Y", {kSep30}},
        {[&] { return Bound<CGridEODHDCashFlow>(L'c'); }, L"CashFlow_Q", {kMar31}},
        {[&] { return Bound<CGridEODHDCashFlow>(L'C'); }, L"CashFlow_Y", {kSep30}},
        {[&] { return Bound<CGridEODHDIncomeStatement>(L't'); }, L"IncomeStatement_Q", {kMar31}},
        {[&] { return Bound<CGridEODHDIncomeStatement>(L'T'); },
         L"IncomeStatement_Y",
         {kSep30, kSep30Of2022}},
        // Another statement's quarterly letter is yearly here.
        {[&] { return Bound<CGridEODHDIncomeStatement>(L'b'); },
         L"IncomeStatement_Y",
         {kSep30, kSep30Of2022}},
    };
    for (const Case& c : cases) {
        auto grid = c.make();
        const CString table(c.table);
        EXPECT_EQ(CString(grid->GetTableName()), table);
        EXPECT_EQ(grid->IsQuarterly(), table.Find(L"_Q") >= 0) << table.ToUtf8();
        // The fiscal date has another id in each statement but is column 0 in all three, so its id
        // is taken from the layout.
        EXPECT_EQ(Numbers(*grid, grid->GetLayout().GetColumn(0)->m_nId), c.fiscalDates) << table.ToUtf8();
        // The trailing WHERE makes the match cover the whole table name, so a longer name that
        // merely starts the same would not pass.
        EXPECT_NE(Cursor(*grid).GetStatement().Find(L"from " + table + L" WHERE"), -1)
            << Cursor(*grid).GetStatement().ToUtf8();
    }
    auto income = Bound<CGridEODHDIncomeStatement>(L'T');
    EXPECT_DOUBLE_EQ(Number(*income, 0, 70515), 96995000000.0);
    EXPECT_NE(dynamic_cast<CVDBCursorIncomeStatement*>(&Cursor(*income)), nullptr);
    auto flow = Bound<CGridEODHDCashFlow>(L'c');
    EXPECT_DOUBLE_EQ(Number(*flow, 0, 70633), 20694000000.0);
    EXPECT_DOUBLE_EQ(Number(*flow, 0, 70608), 1996000000.0);
    EXPECT_NE(dynamic_cast<CVDBCursorCashFlow*>(&Cursor(*flow)), nullptr);
}

TEST_F(GridEODHDStatementsTest, NoRowsWithoutASymbolAKnownSourceOrTheUpdater) {
    struct Case {
        const char* name;
        const wchar_t* source;
        const wchar_t* symbol;
        bool running;
    } const cases[] = {
        {"no symbol yet", L"EODHD", L"", true},
        {"a source without historicals", L"Nowhere", L"AAPL.US", true},
        {"the updater not running", L"EODHD", L"AAPL.US", false},
        {"a symbol without statements", L"EODHD", L"IBM.US", true},
    };
    for (const Case& c : cases) {
        // Set before the grid is bound, because binding is what asks for the table.
        updaterRunning_ = c.running;
        auto grid = Bound<CGridEODHDBalanceSheet>(L'b', c.symbol, c.source);
        EXPECT_EQ(grid->GetVirtualRowCount(), 0) << c.name;
        // Accepts either no row object at all or a row without a date, for which Number gives -1.
        // The null test comes first so that Number never dereferences a missing row.
        EXPECT_TRUE(grid->GetVirtualRow(0) == nullptr || Number(*grid, 0, 70427) <= 0) << c.name;
    }
    // Any source the historic thread knows shows the EODHD tables; the table is asked for again
    // at every requery.
    updaterRunning_ = true;
    // Yahoo has the id -1 here, and the table callback answers only for 1031. Two MSFT rows
    // therefore show that the grid asks for the EODHD tables by their own id and uses the source
    // name only for the historicals check.
    auto grid = Bound<CGridEODHDBalanceSheet>(L'b', L"MSFT.US", L"Yahoo");
    EXPECT_EQ(grid->GetVirtualRowCount(), 2);
    const int before = tableLookups_;
    // Exactly one lookup per requery: the grid doesn't keep the table pointer from one query to
    // the next, so it notices an updater that has started or stopped in between.
    grid->Requery();
    EXPECT_EQ(tableLookups_, before + 1);
    grid->SetSourceAndSymbol(L"EODHD", L"AAPL.US");
    EXPECT_EQ(grid->GetVirtualRowCount(), 3);
    EXPECT_EQ(grid->GetSymbol(), CString(L"AAPL.US"));
}

TEST_F(GridEODHDStatementsTest, TheMenuCopiesOnlyAndADoubleClickIsTheToolkits) {
    auto grid = Bound<CGridEODHDCashFlow>(L'c');
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)"}));
    // False means the grid leaves the double click unhandled.
    EXPECT_FALSE(grid->OnDoubleClick(GridHit::Cell, 0));
}

TEST_F(GridEODHDStatementsTest, QuarterlyAndYearlyGridsKeepSeparateLayouts) {
    // The layout key must be set before InitGrid, which is where the saved layout is read. No
    // symbol is bound, as the layout doesn't depend on rows.
    const auto open = [&](wchar_t kind, const wchar_t* key) {
        auto grid = std::make_unique<CGridEODHDBalanceSheet>(kind, Services());
        grid->m_strLayoutKey = key;
        grid->InitGrid();
        return grid;
    };
    {
        // The inner scope ends the grid's life, and its destruction writes the layout. Without it
        // the grids opened below would find nothing saved.
        auto quarterly = open(L'b', CGridEODHDBalanceSheet::kQuarterlyStateKey);
        auto* view = static_cast<CGridColumnModel*>(quarterly->GetLayout().GetGrid());
        view->SetColumnWidth(3, 222);
        view->MoveColumn(3, 1);
    }  // saved as the grid goes
    auto yearly = open(L'B', CGridEODHDBalanceSheet::kYearlyStateKey);
    // The yearly grid still has the default width of 140 and column 1 in second place, so nothing
    // leaked over from the other key.
    EXPECT_EQ(yearly->GetLayout().GetGrid()->GetColumnWidth(3), 140);
    EXPECT_EQ(yearly->GetLayout().GetGrid()->GetShownColumns()[1], 1);
    auto quarterly = open(L'b', CGridEODHDBalanceSheet::kQuarterlyStateKey);
    // The width is asked for by column, not by place: column 3 keeps its 222 although it is now
    // shown at position 1.
    EXPECT_EQ(quarterly->GetLayout().GetGrid()->GetColumnWidth(3), 222);
    EXPECT_EQ(quarterly->GetLayout().GetGrid()->GetShownColumns()[1], 3);
    EXPECT_NE(app_.GetProfileString(L"Grids\\EODHDBSQ3", L"Widths2", L""), CString());

    // These strings are where saved layouts are found, so changing one would leave the layouts
    // stored under the old name unread.
    EXPECT_EQ(CString(CGridEODHDCashFlow::kQuarterlyStateKey), CString(L"EODHDCFQ2"));
    EXPECT_EQ(CString(CGridEODHDCashFlow::kYearlyStateKey), CString(L"EODHDCFY2"));
    EXPECT_EQ(CString(CGridEODHDIncomeStatement::kQuarterlyStateKey), CString(L"EODHDISQ"));
    EXPECT_EQ(CString(CGridEODHDIncomeStatement::kYearlyStateKey), CString(L"EODHDISY"));
}

// A null table is a normal state, the one a grid meets while the updater is down. Opening such a
// cursor must give no result and a count of zero, and the grid cursor wrapped around it must still
// be created and answer false to a requery or a seek.
TEST_F(GridEODHDStatementsTest, AStatementCursorWithoutATableHasNoRows) {
    CVDBCursorCashFlow cursor(nullptr);
    cursor.SetKey(L"AAPL.US");
    cursor.Open(nullptr, nullptr, false);
    EXPECT_FALSE(cursor.HasResult());
    EXPECT_EQ(cursor.GetRowCount(), 0);
    auto grid = MakeStatementGridCursor(std::make_unique<CVDBCursorCashFlow>(nullptr), L"AAPL.US");
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->Requery({}, {}));
    EXPECT_EQ(grid->GetRowCount(), 0);
    EXPECT_FALSE(grid->SeekRow(0));
}

}  // namespace
