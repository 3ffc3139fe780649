// The FMP statement grids, headless over a real FMP database file whose statement tables were
// written by the FMP updater's statement stores from recorded FMP answers.

#include "engine/gui/grids/grid_fmp_statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "engine/database/cursor_statements.h"
#include "engine/database/table_schema.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_layout.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/providers/fmp/data/fmp_statements.h"
#include "engine/providers/fmp/data/tests/fmp_test_support.h"
#include "platform/win/app.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;

// Dates are day counts from 30 December 1899. 30 December 2023, for instance, is 124 years on: 124
// * 365 = 45260 days plus 30 leap days gives 45290, the value of kQ1Of2024.
constexpr std::int32_t kFY2023 = 45199;    // 30 September 2023, accepted 2 November 2023
constexpr std::int32_t kFY2022 = 44828;    // 24 September 2022
constexpr std::int32_t kFY2021 = 44464;    // 25 September 2021
constexpr std::int32_t kQ2Of2024 = 45381;  // 30 March 2024
constexpr std::int32_t kQ1Of2024 = 45290;  // 30 December 2023

// Item selects the record type the fixture is parsed into, so it must be the type that matches the
// statement in the named file. The caller owns the items.
template <class Item>
std::vector<std::unique_ptr<Item>> Answer(const char* fixture) {
    return jov::fmp::test::ReadList<Item>(jov::fmp::test::ReadFixture(fixture));
}

// The FMP database with AAPL's statements as the updater stores FMP's answers. The yearly balance
// sheets go in oldest first, so the newest-first rows are the query's order, not the file's.
class FMPStatementDatabase : ProviderTableSets {
  public:
    // The base class is built before fmp_ and destroyed after it, so whatever it sets up for the
    // tables is there for the whole life of the database.
    FMPStatementDatabase() : fmp_(TestDatabasePath("h2_fmp2"), 5, kFMP) {
        CFMPStatementLists lists;
        lists.balanceSheetsQ =
            Answer<CFMPData_Fundamentals_Financials_BalanceSheet>("balance_sheet_quarter_aapl.json");
        lists.balanceSheetsY =
            Answer<CFMPData_Fundamentals_Financials_BalanceSheet>("balance_sheet_annual_aapl.json");
        std::reverse(lists.balanceSheetsY.begin(), lists.balanceSheetsY.end());
        lists.incomeStatementsQ =
            Answer<CFMPData_Fundamentals_Financials_IncomeStatement>("income_statement_quarter_aapl.json");
        lists.incomeStatementsY =
            Answer<CFMPData_Fundamentals_Financials_IncomeStatement>("income_statement_annual_aapl.json");
        // Only the yearly list is filled for cash flows. The quarterly one stays empty, so
        // CashFlow_Q ends up without rows, which the table test below expects for code 99.
        lists.cashFlowsY = Answer<CFMPData_Fundamentals_Financials_CashFlow>("cash_flow_annual_aapl.json");
        // The checks are EXPECT because gtest's ASSERT macros return from the function and can't
        // be used in a constructor. A failed store therefore shows up here first and again in the
        // tests that read the rows.
        EXPECT_TRUE(lists.StoreBalanceSheets(L"AAPL", Table(L"BalanceSheet_Q"), Table(L"BalanceSheet_Y")));
        EXPECT_TRUE(
            lists.StoreIncomeStatements(L"AAPL", Table(L"IncomeStatement_Q"), Table(L"IncomeStatement_Y")));
        // Storing must succeed even though the quarterly list is empty.
        EXPECT_TRUE(lists.StoreCashFlows(L"AAPL", Table(L"CashFlow_Q"), Table(L"CashFlow_Y")));
    }
    // The constructor fills the tables through this call and the grids' lookup fetches them
    // through it too, so the tests read exactly the tables that were written.
    CVDBTableBase* Table(const wchar_t* name) { return fmp_.Table(name); }

  private:
    CEODHDDatabaseTables fmp_;
};

template <class Grid>
using ShownMenuGrid = MenuRecordingGrid<Grid>;

class GridFMPStatementsTest : public ::testing::Test {
  protected:
    // The registry key is set before a test builds its first grid, because grids keep their column
    // layout in this application's profile.
    GridFMPStatementsTest() : app_(L"JOVEng1") { app_.SetRegistryKey(L"Vantrell JOV"); }

    // The lookup passed here captures the fixture, so a grid must not outlive the test that made
    // it. Tests keep their grids in local variables, which go before the fixture does.
    CProviderGridServices Services() {
        return TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* name) {
                // Counted before the source and the updater are checked, so a lookup that is
                // answered with null counts as well.
                ++tableLookups_;
                return sourceId == kFMP && updaterRunning_ ? database_.Table(name) : nullptr;
            },
            sent_);
    }
    // The grid as its owner sets it up, bound to the source and symbol.
    template <class Grid>
    std::unique_ptr<ShownMenuGrid<Grid>> Bound(wchar_t kind, const CString& symbol = L"AAPL",
                                               const CString& source = L"FMP") {
        // The order matters: the columns are set up first, and binding the source and symbol then
        // runs the query that fills the rows. A test that needs a layout key must build its grid
        // by hand, since InitGrid has already run when this returns.
        auto grid = std::make_unique<ShownMenuGrid<Grid>>(kind, Services());
        grid->InitGrid();
        grid->SetSourceAndSymbol(source, symbol);
        return grid;
    }
    static std::int32_t ColumnOf(CjovBCGPGridCtrl& grid, std::int32_t id) {
        return grid.GetLayout().FindColumnIndex(id);
    }
    // The id must belong to a column of this grid and the row must exist, as the index goes
    // straight into the row's items. The reference points into the grid's row, so it should be
    // used before the grid is requeried.
    static const GridCellValue& Cell(CjovBCGPGridCtrl& grid, std::int32_t row, std::int32_t id) {
        return grid.GetVirtualRow(row)->items[static_cast<size_t>(ColumnOf(grid, id))].m_value;
    }
    // Reads the stored values, not the displayed text. A cell that holds no number yields -1
    // instead of being left out, so the list keeps one entry per row and the comparison fails at
    // the right place.
    static std::vector<double> Numbers(CjovBCGPGridCtrl& grid, std::int32_t id) {
        std::vector<double> numbers;
        for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row) {
            const double* number = Cell(grid, row, id).Number();
            numbers.push_back(number ? *number : -1);
        }
        return numbers;
    }
    // Reads what the user sees, which can differ from Numbers: a stored 0 comes back as an empty
    // text.
    static std::vector<CString> Texts(CjovBCGPGridCtrl& grid, std::int32_t id) {
        return ColumnTexts(grid, ColumnOf(grid, id));
    }

    // Declared first, so it is destroyed last and the profile is still there for whatever the
    // other members do on their way out.
    CWinApp app_;
    CFieldCatalog catalog_;
    FMPStatementDatabase database_;
    std::vector<SentRequest> sent_;
    // While this is false the lookup answers null even for FMP, which is how a test plays an
    // updater that isn't running. Set it before Bound, because binding already asks for the table.
    bool updaterRunning_ = true;
    int tableLookups_ = 0;
};

TEST_F(GridFMPStatementsTest, EachStatementShowsItsTableFieldsUnderTheirCatalogueColumns) {
    struct Case {
        std::function<std::unique_ptr<CProviderStatementGridCtrl>(CProviderGridServices)> make;
        // Held by reference, so the address still identifies the layout; the cash flow check below
        // relies on that.
        const CEODHDLayout& layout;
        std::int32_t columns;
        std::int32_t width;
        std::vector<CString> lastCaptions;
    } const cases[] = {
        {[](CProviderGridServices s) { return std::make_unique<CGridFMPBalanceSheet>(98, std::move(s)); },
         eodhd_layouts::kBalanceSheet,
         80,
         140,
         {L"Link", L"Final Link", L"Cik"}},
        {[](CProviderGridServices s) { return std::make_unique<CGridFMPIncomeStatement>(84, std::move(s)); },
         eodhd_layouts::kIncomeStatement,
         52,
         140,
         {L"Period", L"Link", L"FinalLink"}},
        {[](CProviderGridServices s) { return std::make_unique<CGridFMPCashFlow>(99, std::move(s)); },
         eodhd_layouts::kCashFlow,
         50,
         80,
         {L"Period", L"Link", L"Final Link"}},
    };
    for (const Case& c : cases) {
        // The grid is neither initialised nor bound here: its columns have to be complete straight
        // after construction.
        auto grid = c.make(Services());
        CGridColumnLayout& layout = grid->GetLayout();
        // This has to stop the test, since the loops below index up to c.columns and would run
        // past a shorter layout.
        ASSERT_EQ(layout.GetColumnCount(), c.columns) << c.layout.tableName;
        EXPECT_EQ(layout.GetColumn(0)->GetCaption(), CString(L"Fiscal Date"));
        EXPECT_EQ(layout.GetColumn(1)->GetCaption(), CString(L"Report Date"));
        std::vector<CString> last;
        for (std::int32_t index = c.columns - 3; index < c.columns; ++index)
            last.push_back(layout.GetColumn(index)->GetCaption());
        EXPECT_EQ(last, c.lastCaptions) << c.layout.tableName;
        std::vector<std::int32_t> fields;
        for (std::int32_t index = 0; index < c.columns; ++index) {
            const CGridColumnInfo* column = layout.GetColumn(index);
            // The table field the column reads is the one that answers its catalogue id.
            const CEODHDColumn* field = c.layout.Column(column->CursorField());
            ASSERT_NE(field, nullptr) << column->m_nId;
            EXPECT_EQ(field->fieldId, column->m_nId) << field->name;
            // The expected format is derived from the type of the stored field, so a column whose
            // format disagrees with its table field fails even if its caption and width are right.
            const std::int32_t kind = field->type == CVDBFieldNew::kText   ? 101
                                      : field->type == CVDBFieldNew::kLong ? 110
                                                                           : 102;
            EXPECT_EQ(column->m_nFormat, kind) << field->name;
            EXPECT_EQ(column->m_nWidth, c.width) << field->name;
            EXPECT_FALSE(column->m_bHidden) << field->name;
            EXPECT_FALSE(column->GetCaption().IsEmpty()) << field->name;
            fields.push_back(column->CursorField());
        }
        // Every stored field but the symbol key shows once, except the cash flow's D_cashFlow.
        std::sort(fields.begin(), fields.end());
        // Duplicates are neighbours after the sort, so finding no equal pair means that no field
        // is shown twice.
        EXPECT_EQ(std::adjacent_find(fields.begin(), fields.end()), fields.end()) << c.layout.tableName;
        const bool cashFlow = &c.layout == &eodhd_layouts::kCashFlow;
        // The balance sheet's 80 columns thus mean 81 stored fields, while the cash flow's 50 mean
        // 52, because it leaves out two.
        EXPECT_EQ(static_cast<std::int32_t>(fields.size()), c.layout.columnCount - (cashFlow ? 2 : 1));
        // Field 0 is the symbol key. No duplicates, the right count and no key together prove that
        // the other fields are all shown.
        EXPECT_EQ(std::find(fields.begin(), fields.end(), 0), fields.end());
    }
    // The count above can't tell which second field the cash flow omits, so this pins it to field
    // 8.
    CGridFMPCashFlow flow(L'C', Services());
    for (std::int32_t index = 0; index < flow.GetLayout().GetColumnCount(); ++index)
        EXPECT_NE(flow.GetLayout().GetColumn(index)->CursorField(), 8) << index;
    EXPECT_EQ(CString(eodhd_layouts::kCashFlow.Column(8)->name), CString(L"D_cashFlow"));
}

TEST_F(GridFMPStatementsTest, TheCodePicksTheQuarterlyOrTheYearlyTableOfTheFMPDatabase) {
    // The codes are letters: 98 is 'b', 116 't' and 99 'c' for quarterly, with the capitals 66, 84
    // and 67 for yearly. A code that isn't the grid's own quarterly letter, such as 1000, falls
    // back to the yearly table.
    struct Case {
        std::function<std::unique_ptr<CProviderStatementGridCtrl>()> make;
        const wchar_t* table;
        std::vector<double> fiscalDates;
    } const cases[] = {
        {[&] { return Bound<CGridFMPBalanceSheet>(98); }, L"BalanceSheet_Q", {kQ2Of2024}},
        {[&] { return Bound<CGridFMPBalanceSheet>(66); }, L"BalanceSheet_Y", {kFY2023, kFY2022, kFY2021}},
        {[&] { return Bound<CGridFMPBalanceSheet>(1000); }, L"BalanceSheet_Y", {kFY2023, kFY2022, kFY2021}},
        {[&] { return Bound<CGridFMPIncomeStatement>(116); }, L"IncomeStatement_Q", {kQ2Of2024, kQ1Of2024}},
        {[&] { return Bound<CGridFMPIncomeStatement>(84); }, L"IncomeStatement_Y", {kFY2023}},
        // Another statement's quarterly letter is yearly here.
        {[&] { return Bound<CGridFMPIncomeStatement>(98); }, L"IncomeStatement_Y", {kFY2023}},
        {[&] { return Bound<CGridFMPCashFlow>(67); }, L"CashFlow_Y", {kFY2023}},
        {[&] { return Bound<CGridFMPCashFlow>(99); }, L"CashFlow_Q", {}},
    };
    for (const Case& c : cases) {
        auto grid = c.make();
        const CString table(c.table);
        EXPECT_EQ(CString(grid->GetTableName()), table);
        // The expected mode comes from the table name: BalanceSheet_Q contains "_Q",
        // IncomeStatement_Y doesn't.
        EXPECT_EQ(grid->IsQuarterly(), table.Find(L"_Q") >= 0) << table.ToUtf8();
        EXPECT_EQ(Numbers(*grid, grid->GetLayout().GetColumn(0)->m_nId), c.fiscalDates) << table.ToUtf8();
        CVDBCursor& cursor = OwnedCursorOf(*grid);
        // The symbol is the bound parameter ?1, and the descending fiscal end date is what puts
        // the newest statement in row 0.
        EXPECT_NE(cursor.GetStatement().Find(L"from " + table +
                                             L" WHERE fldSymbolKey = ?1 order by fld_L_FiscalEndDate desc"),
                  -1)
            << cursor.GetStatement().ToUtf8();
        EXPECT_EQ(cursor.GetStatement().Find(L"AAPL"), -1) << cursor.GetStatement().ToUtf8();
    }
    // Each statement has its own cursor class, which the cast checks at run time. The grid is a
    // temporary that dies after the comparison, so the pointer is only compared with null and not
    // kept.
    EXPECT_NE(dynamic_cast<CVDBCursorBalanceSheet*>(&OwnedCursorOf(*Bound<CGridFMPBalanceSheet>(98))),
              nullptr);
    EXPECT_NE(dynamic_cast<CVDBCursorIncomeStatement*>(&OwnedCursorOf(*Bound<CGridFMPIncomeStatement>(116))),
              nullptr);
    EXPECT_NE(dynamic_cast<CVDBCursorCashFlow*>(&OwnedCursorOf(*Bound<CGridFMPCashFlow>(99))), nullptr);
}

TEST_F(GridFMPStatementsTest, ARowShowsTheStoredValuesAndAZeroAsAnEmptyCell) {
    auto sheet = Bound<CGridFMPBalanceSheet>(CGridFMPBalanceSheet::kYearly);
    // Stops the test if rows are missing, since the cells of row 0 are dereferenced below.
    ASSERT_EQ(sheet->GetVirtualRowCount(), 3);
    EXPECT_EQ(Numbers(*sheet, 70412), (std::vector<double>{352583000000.0, 352755000000.0, 351002000000.0}));
    EXPECT_EQ(Numbers(*sheet, 70400), (std::vector<double>{45233, 44862, 44498}));  // filing days
    // Acceptance dates, kept as text. Each is the day before the filing day above: 45233 is 3
    // November 2023 and the text reads 02-Nov-23.
    EXPECT_EQ(Texts(*sheet, 70468), (std::vector<CString>{L"02-Nov-23", L"27-Oct-22", L"28-Oct-21"}));
    EXPECT_EQ(Texts(*sheet, 70469), (std::vector<CString>{L"2023", L"2022", L"2021"}));
    EXPECT_EQ(Texts(*sheet, 70470), (std::vector<CString>{L"FY", L"FY", L"FY"}));
    // Held as text, so the leading zeros survive.
    EXPECT_EQ(Texts(*sheet, 70488), (std::vector<CString>{L"0000320193", L"0000320193", L"0000320193"}));
    EXPECT_EQ(
        *Cell(*sheet, 0, 70487).Text(),
        CString(L"https://www.sec.gov/Archives/edgar/data/320193/000032019323000106/aapl-20230930.htm"));
    EXPECT_EQ(*Cell(*sheet, 0, 70428).Text(), CString(L"USD"));
    // Goodwill reported as 0 and a figure FMP never sends both show empty, in numbers stored as 0.
    EXPECT_DOUBLE_EQ(*Cell(*sheet, 0, 70409).Number(), 0.0);
    EXPECT_EQ(Texts(*sheet, 70409), (std::vector<CString>{L"", L"", L""}));
    EXPECT_EQ(Texts(*sheet, 70423), (std::vector<CString>{L"", L"", L""}));
    // The counterpart to the empty cells: a figure other than 0 must show some text, or the checks
    // above would pass on a grid that displays nothing.
    EXPECT_NE(sheet->GetCellText(0, ColumnOf(*sheet, 70412)).text, CString());

    auto income = Bound<CGridFMPIncomeStatement>(CGridFMPIncomeStatement::kQuarterly);
    EXPECT_EQ(Numbers(*income, 70502), (std::vector<double>{90753000000.0, 119575000000.0}));
    EXPECT_EQ(Numbers(*income, 70546), (std::vector<double>{1.53, 2.19}));
    EXPECT_EQ(Texts(*income, 70552), (std::vector<CString>{L"Q2", L"Q1"}));
    auto flow = Bound<CGridFMPCashFlow>(CGridFMPCashFlow::kYearly);
    EXPECT_EQ(Numbers(*flow, 70653), (std::vector<double>{110543000000.0}));
    // Negative figures keep their sign. The three values also agree with each other: 110543
    // million less 10959 million is the 99584 million in the next line.
    EXPECT_EQ(Numbers(*flow, 70608), (std::vector<double>{-10959000000.0}));
    EXPECT_EQ(Numbers(*flow, 70633), (std::vector<double>{99584000000.0}));
}

TEST_F(GridFMPStatementsTest, SortingAndFilteringActOnTheColumnsTableFieldsAsBoundValues) {
    auto grid = Bound<CGridFMPBalanceSheet>(L'B');
    grid->Sort(ColumnOf(*grid, 70425), true, false);  // Shareholder Equity
    // The years come out as 2022, 2023, 2021, which neither date order could produce, so the rows
    // must really follow the equity column.
    EXPECT_EQ(Numbers(*grid, 70427), (std::vector<double>{kFY2022, kFY2023, kFY2021}));
    EXPECT_NE(OwnedCursorOf(*grid).GetStatement().Find(L"WHERE fldSymbolKey = ?1"), -1);
    EXPECT_NE(OwnedCursorOf(*grid).GetStatement().Find(L"order by D_shareholderEquity asc"), -1)
        << OwnedCursorOf(*grid).GetStatement().ToUtf8();

    // The filter looks for the text anywhere in the field and ignores case, so "fy" finds all
    // three "FY" rows. Text with quotes and SQL in it is compared like any other and matches
    // nothing.
    struct Case {
        std::int32_t column;
        const wchar_t* text;
        std::vector<double> fiscalDates;
    } const cases[] = {
        {70469, L"2022", {kFY2022}},
        {70486, L"000032019321", {kFY2021}},
        {70470, L"fy", {kFY2023, kFY2022, kFY2021}},
        {70469, L"' OR 1=1 --", {}},
        {70488, L"0000320193') OR ('1'='1", {}},
    };
    for (const Case& c : cases) {
        // A new grid for each case, so that an earlier filter can't narrow the next result.
        auto filtered = Bound<CGridFMPBalanceSheet>(L'B');
        FilterContains(*filtered, ColumnOf(*filtered, c.column), c.text);
        EXPECT_EQ(Numbers(*filtered, 70427), c.fiscalDates) << CString(c.text).ToUtf8();
        // Tells an empty answer from a failed query: the statement ran and simply found no rows.
        EXPECT_TRUE(OwnedCursorOf(*filtered).HasResult()) << CString(c.text).ToUtf8();
        EXPECT_EQ(OwnedCursorOf(*filtered).GetStatement().Find(c.text), -1)
            << OwnedCursorOf(*filtered).GetStatement().ToUtf8();
    }
    // A symbol that would end the quoted term is a bound value too.
    auto quoted = Bound<CGridFMPBalanceSheet>(L'B', L"AAPL' OR '1'='1");
    // The whole string is compared with the symbol key, so the OR inside it has no effect and
    // AAPL's three rows stay out.
    EXPECT_EQ(quoted->GetVirtualRowCount(), 0);
    EXPECT_TRUE(OwnedCursorOf(*quoted).HasResult());
}

TEST_F(GridFMPStatementsTest, NoRowsWithoutASymbolAKnownSourceOrTheFMPUpdater) {
    struct Case {
        const char* name;
        const wchar_t* source;
        const wchar_t* symbol;
        bool running;
    } const cases[] = {
        {"no symbol yet", L"FMP", L"", true},
        {"a source without historicals", L"Nowhere", L"AAPL", true},
        {"the updater not running", L"FMP", L"AAPL", false},
        {"a symbol without statements", L"FMP", L"IBM", true},
    };
    for (const Case& c : cases) {
        // Must come before Bound, which does the table lookup while it binds.
        updaterRunning_ = c.running;
        auto grid = Bound<CGridFMPBalanceSheet>(66, c.symbol, c.source);
        EXPECT_EQ(grid->GetVirtualRowCount(), 0) << c.name;
        // Without rows the grid still keeps its 80 columns.
        EXPECT_EQ(grid->GetLayout().GetColumnCount(), 80) << c.name;
    }
    // The FMP tables are read whatever known source the window names, and asked for at every
    // requery; a new symbol shows its rows.
    updaterRunning_ = true;
    auto grid = Bound<CGridFMPBalanceSheet>(66, L"IBM", L"EODHD");
    EXPECT_EQ(grid->GetVirtualRowCount(), 0);
    // Taken after Bound, whose own lookup would otherwise be counted in the differences below.
    const int before = tableLookups_;
    grid->SetSourceAndSymbol(L"FMP", L"AAPL");
    // Changing source and symbol together costs one lookup, not one for each.
    EXPECT_EQ(tableLookups_, before + 1);
    EXPECT_EQ(grid->GetVirtualRowCount(), 3);
    EXPECT_EQ(grid->GetSymbol(), CString(L"AAPL"));
    grid->Requery();
    // The table is asked for again rather than remembered, so a grid can pick it up once the
    // updater is running.
    EXPECT_EQ(tableLookups_, before + 2);
}

TEST_F(GridFMPStatementsTest, TheMenuCopiesOnlyAndNothingIsRetrieved) {
    auto grid = Bound<CGridFMPIncomeStatement>(L't');
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)"}));
    // False means the double click on a cell is left unhandled; together with the empty sent_ it
    // shows that no request goes out.
    EXPECT_FALSE(grid->OnDoubleClick(GridHit::Cell, 0));
    EXPECT_TRUE(sent_.empty());
}

TEST_F(GridFMPStatementsTest, EachGridKeepsItsLayoutUnderItsOwnStateKey) {
    {
        // Built by hand instead of through Bound, because the layout key has to be set before
        // InitGrid. The inner block ends the grid's life, and with it comes the save that is
        // checked next.
        auto quarterly = std::make_unique<CGridFMPCashFlow>(L'c', Services());
        quarterly->m_strLayoutKey = CGridFMPCashFlow::kQuarterlyStateKey;
        quarterly->InitGrid();
        // 123 differs from the default width of 80, so it would be noticed if it turned up in the
        // yearly grid.
        static_cast<CGridColumnModel*>(quarterly->GetLayout().GetGrid())->SetColumnWidth(2, 123);
    }  // saved as the grid goes
    EXPECT_NE(app_.GetProfileString(L"Grids\\FMPCFQ2", L"Widths2", L""), CString());
    // Saving the quarterly layout must leave the yearly key untouched.
    EXPECT_EQ(app_.GetProfileString(L"Grids\\FMPCFY2", L"Widths2", L""), CString());
    auto yearly = std::make_unique<CGridFMPCashFlow>(L'C', Services());
    yearly->m_strLayoutKey = CGridFMPCashFlow::kYearlyStateKey;
    yearly->InitGrid();
    // Still the default 80; a 123 here would mean that both grids share one stored layout.
    EXPECT_EQ(yearly->GetLayout().GetGrid()->GetColumnWidth(2), 80);

    // Saved layouts live under these names, so changing one would leave the layouts already stored
    // under the old name unread.
    struct Case {
        const wchar_t* key;
        const wchar_t* expected;
    } const cases[] = {
        {CGridFMPBalanceSheet::kQuarterlyStateKey, L"FMPBSQ3"},
        {CGridFMPBalanceSheet::kYearlyStateKey, L"FMPBSY3"},
        {CGridFMPIncomeStatement::kQuarterlyStateKey, L"FMPISQ"},
        {CGridFMPIncomeStatement::kYearlyStateKey, L"FMPISY"},
        {CGridFMPCashFlow::kQuarterlyStateKey, L"FMPCFQ2"},
        {CGridFMPCashFlow::kYearlyStateKey, L"FMPCFY2"},
    };
    for (const Case& c : cases) EXPECT_EQ(CString(c.key), CString(c.expected));
}

}  // namespace
