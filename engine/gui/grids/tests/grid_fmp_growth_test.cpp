// The FMP growth grids, headless over a real FMP database file whose growth tables were written
// by the FMP updater's period stores from recorded FMP answers.

#include "engine/gui/grids/grid_fmp_growth.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "engine/database/cursor_statements.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/data/tests/fmp_test_support.h"
#include "platform/win/app.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;

// Dates are day serials in which 1 January 2024 is 45292, so 30 March, 89 days later, is 45381.
// The tests compare these numbers directly with what column 0 returns.
constexpr std::int32_t kQ2Of2024 = 45381;  // 30 March 2024
constexpr std::int32_t kQ1Of2024 = 45290;  // 30 December 2023

// The FMP database with AAPL's quarterly growth of the balance sheet, the income statement and
// the financials as the updater stores FMP's answers, and a yearly financial growth.
class FMPGrowthDatabase : ProviderTableSets {
  public:
    // The first three tables are filled from fixtures and the yearly financials from inline text.
    // No cash flow table is filled, nor the yearly balance sheet or income statement, and the
    // table test below relies on those being empty. ProviderTableSets is a base class, so it is
    // constructed before fmp_ and destroyed after it.
    FMPGrowthDatabase() : fmp_(TestDatabasePath("h2_fmp2"), 5, kFMP) {
        Store<fmp_layouts::kGrowthBalanceSheet, CFMPDData_GrowthBalanceSheet>(
            L"GrowthBalanceSheet_Q", "balance_sheet_growth_quarter_aapl.json");
        Store<fmp_layouts::kGrowthIncomeStatement, CFMPDData_GrowthIncomeStatement>(
            L"GrowthIncomeStatement_Q", "income_statement_growth_quarter_aapl.json");
        Store<fmp_layouts::kGrowthFinancials, CFMPDData_GrowthFinancials>(
            L"GrowthFinancials_Q", "financial_growth_quarter_aapl.json");
        // One inline row is enough here: its date, 30 September 2023, becomes day 45199, which the
        // yearly financials cases expect as their single date.
        StoreFMPPeriodList<fmp_layouts::kGrowthFinancials>(
            Table(L"GrowthFinancials_Y"), L"AAPL",
            jov::fmp::test::ReadList<CFMPDData_GrowthFinancials>(
                R"([{"symbol":"AAPL","date":"2023-09-30","period":"FY","revenueGrowth":-0.028}])"));
    }
    CVDBTableBase* Table(const wchar_t* name) { return fmp_.Table(name); }

  private:
    // Neither template argument can be deduced from the call, so the caller names both, and the
    // layout must belong to the same table as the item type the JSON is read into.
    template <const CEODHDLayout& kLayout, class Item>
    void Store(const wchar_t* table, const char* fixture) {
        StoreFMPPeriodList<kLayout>(Table(table), L"AAPL",
                                    jov::fmp::test::ReadList<Item>(jov::fmp::test::ReadFixture(fixture)));
    }

    CEODHDDatabaseTables fmp_;
};

template <class Grid>
using ShownMenuGrid = MenuRecordingGrid<Grid>;

class GridFMPGrowthTest : public ::testing::Test {
  protected:
    // The body runs after the members are constructed, so the registry key is set once database_
    // is already filled, but before a test body creates its first grid.
    GridFMPGrowthTest() : app_(L"JOVEng1") { app_.SetRegistryKey(L"Vantrell JOV"); }

    // The lookup captures this and reads updaterRunning_ when it is called, not when the services
    // are built. Flipping the flag therefore affects later lookups, and a grid holding these
    // services must not outlive the fixture.
    CProviderGridServices Services() {
        return TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* name) {
                // The && binds tighter than the ?:, so a source other than FMP and a stopped
                // updater both end in a null table.
                return sourceId == kFMP && updaterRunning_ ? database_.Table(name) : nullptr;
            },
            sent_);
    }
    // Returns a grid ready to be read: constructed, initialised, then pointed at FMP and the
    // symbol. An empty symbol is passed on as it is, which is how the last test gets a grid
    // without one.
    template <class Grid>
    std::unique_ptr<ShownMenuGrid<Grid>> Bound(wchar_t kind, const CString& symbol = L"AAPL") {
        auto grid = std::make_unique<ShownMenuGrid<Grid>>(kind, Services());
        grid->InitGrid();
        grid->SetSourceAndSymbol(L"FMP", symbol);
        return grid;
    }

    // Members are destroyed in reverse order, so app_ goes last, after the database and the
    // catalogue.
    CWinApp app_;
    CFieldCatalog catalog_;
    FMPGrowthDatabase database_;
    std::vector<SentRequest> sent_;
    bool updaterRunning_ = true;
};

// Column c reads cursor field c + 1 because field 0, the symbol, is not shown. For the balance
// sheet, column 2 is "Cash And Cash Equivalents" with id 101500 + 2 = 101502 and cursor field 3.
TEST_F(GridFMPGrowthTest, ColumnCShowsFieldCPlusOneUnderCatalogueIdBasePlusC) {
    struct Case {
        std::function<std::unique_ptr<CProviderStatementGridCtrl>(CProviderGridServices)> make;
        const CEODHDLayout& layout;
        std::int32_t firstId;
        std::vector<CString> firstFigures;
    } const cases[] = {
        {[](CProviderGridServices s) { return std::make_unique<CGridFMPGrowthBS>(L'g', std::move(s)); },
         fmp_layouts::kGrowthBalanceSheet,
         101500,
         {L"Cash And Cash Equivalents", L"Short Term Investments"}},
        {[](CProviderGridServices s) { return std::make_unique<CGridFMPGrowthIS>(L'J', std::move(s)); },
         fmp_layouts::kGrowthIncomeStatement,
         101000,
         {L"Revenue", L"Cost Of Revenue"}},
        {[](CProviderGridServices s) { return std::make_unique<CGridFMPGrowthCF>(L'h', std::move(s)); },
         fmp_layouts::kGrowthCashFlow,
         102000,
         {L"Net Income", L"Depreciation And Amortization"}},
        {[](CProviderGridServices s) {
             return std::make_unique<CGridFMPGrowthFinancials>(L'K', std::move(s));
         },
         fmp_layouts::kGrowthFinancials,
         102500,
         {L"Revenue", L"Gross Profit"}},
    };
    for (const Case& c : cases) {
        auto grid = c.make(Services());
        // The count is asserted, not just expected, because the lines after it dereference columns
        // 0 to 3 without a check.
        CGridColumnLayout& layout = grid->GetLayout();
        // Every field but the symbol.
        ASSERT_EQ(layout.GetColumnCount(), c.layout.columnCount - 1) << c.layout.tableName;
        EXPECT_EQ(layout.GetColumn(0)->GetCaption(), CString(L"Date"));
        EXPECT_EQ(layout.GetColumn(1)->GetCaption(), CString(L"Period"));
        EXPECT_EQ(layout.GetColumn(2)->GetCaption(), c.firstFigures[0]);
        EXPECT_EQ(layout.GetColumn(3)->GetCaption(), c.firstFigures[1]);
        for (std::int32_t index = 0; index < layout.GetColumnCount(); ++index) {
            const CGridColumnInfo* column = layout.GetColumn(index);
            EXPECT_EQ(column->m_nId, c.firstId + index);
            EXPECT_EQ(column->CursorField(), index + 1);
            EXPECT_EQ(column->m_nWidth, 130);
            // Column 0, the date, has format 110, column 1, the period, has 101, and the figures
            // from column 2 on have 102. Decimals are checked for the figures alone.
            EXPECT_EQ(column->m_nFormat, index == 0 ? 110 : index == 1 ? 101 : 102) << column->m_nId;
            if (index > 1) {
                EXPECT_EQ(column->m_nDecimals, 3) << column->m_nId;
            }
        }
        // Index 1 is a field number here, not a column number: it is the field behind column 0,
        // which ties the cursor numbering checked above to the table layout.
        const CEODHDColumn* date = c.layout.Column(1);
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(CString(date->name), CString(L"L_Date"));
    }
}

// The codes are character values: 103 is 'g', 71 is 'G'. A grid accepts just its own quarterly
// code, so 103 selects the quarterly balance sheet but the yearly income statement, and 0 falls
// back to yearly as well.
TEST_F(GridFMPGrowthTest, TheQuarterlyCodesReadTheQuarterlyTablesAndAnyOtherTheYearlyOnes) {
    struct Case {
        std::function<std::unique_ptr<CProviderStatementGridCtrl>()> make;
        const wchar_t* table;
        // The day constants are integers inside a braced list of doubles. That compiles because
        // they are constant expressions; a plain int variable here would be a narrowing error.
        std::vector<double> dates;
    } const cases[] = {
        {[&] { return Bound<CGridFMPGrowthBS>(103); }, L"GrowthBalanceSheet_Q", {kQ2Of2024, kQ1Of2024}},
        {[&] { return Bound<CGridFMPGrowthBS>(71); }, L"GrowthBalanceSheet_Y", {}},
        {[&] { return Bound<CGridFMPGrowthIS>(106); }, L"GrowthIncomeStatement_Q", {kQ2Of2024}},
        {[&] { return Bound<CGridFMPGrowthIS>(103); }, L"GrowthIncomeStatement_Y", {}},
        {[&] { return Bound<CGridFMPGrowthCF>(104); }, L"GrowthCashFlow_Q", {}},
        {[&] { return Bound<CGridFMPGrowthCF>(72); }, L"GrowthCashFlow_Y", {}},
        {[&] { return Bound<CGridFMPGrowthFinancials>(107); }, L"GrowthFinancials_Q", {kQ2Of2024}},
        {[&] { return Bound<CGridFMPGrowthFinancials>(75); }, L"GrowthFinancials_Y", {45199}},
        {[&] { return Bound<CGridFMPGrowthFinancials>(0); }, L"GrowthFinancials_Y", {45199}},
    };
    for (const Case& c : cases) {
        auto grid = c.make();
        const CString table(c.table);
        EXPECT_EQ(CString(grid->GetTableName()), table);
        // Whole vectors are compared, so this checks the row count and the newest-first order
        // together. An empty list means the table exists but holds no rows for AAPL.
        EXPECT_EQ(ColumnNumbers(*grid, 0), c.dates) << table.ToUtf8();
        const CString statement = OwnedCursorOf(*grid).GetStatement();
        // The spaces around the table name make the match exact, so a _Y table cannot pass for its
        // _Q counterpart.
        EXPECT_NE(statement.Find(L"from " + table + L" WHERE Symbol = ?1 order by L_Date desc"), -1)
            << statement.ToUtf8();
        // Find returns -1 when the text is absent: the symbol has to reach the query as parameter
        // ?1 and not be pasted into the SQL.
        EXPECT_EQ(statement.Find(L"AAPL"), -1) << statement.ToUtf8();
    }
    // The temporary grid lives until the end of the full expression, so the cursor reference is
    // still valid while the cast result is compared.
    EXPECT_NE(dynamic_cast<CVDBCursorGrowthBalanceSheet*>(&OwnedCursorOf(*Bound<CGridFMPGrowthBS>(103))),
              nullptr);
    EXPECT_NE(dynamic_cast<CVDBCursorGrowthIncomeStatement*>(&OwnedCursorOf(*Bound<CGridFMPGrowthIS>(106))),
              nullptr);
    EXPECT_NE(dynamic_cast<CVDBCursorGrowthCashFlow*>(&OwnedCursorOf(*Bound<CGridFMPGrowthCF>(104))),
              nullptr);
    EXPECT_NE(
        dynamic_cast<CVDBCursorGrowthFinancials*>(&OwnedCursorOf(*Bound<CGridFMPGrowthFinancials>(107))),
        nullptr);
}

TEST_F(GridFMPGrowthTest, AGrowthShowsWithThreeDecimalsInTheNormalColourAndZeroEmpty) {
    auto grid = Bound<CGridFMPGrowthBS>(CGridFMPGrowthBS::kQuarterly);
    // These are column indexes, one less than the table's field index: total assets in column 18
    // is field 19.
    const std::int32_t totalAssets = 18, goodwill = 10, netDebt = 40, period = 1;
    EXPECT_EQ(ColumnTexts(*grid, period), (std::vector<CString>{L"Q2", L"Q1"}));
    EXPECT_EQ(ColumnNumbers(*grid, totalAssets), (std::vector<double>{-0.25, 0.0026}));
    // Row 0 is the newest quarter, Q2. Its -0.25 is padded to three decimals, and the minus sign
    // must not turn the cell red.
    const GridCellText shrink = grid->GetCellText(0, totalAssets);
    EXPECT_EQ(shrink.text, CString(L"-0.250"));
    EXPECT_FALSE(shrink.red);
    // Stored unscaled: 0.125 is not 12.5 %.
    EXPECT_EQ(grid->GetCellText(0, netDebt).text, CString(L"0.125"));
    EXPECT_EQ(ColumnTexts(*grid, goodwill), (std::vector<CString>{L"", L""}));
    EXPECT_EQ(grid->GetCellText(0, 0).text, CString(L"30-Mar-24"));

    // Sorting sorts the query on the column's table field.
    grid->Sort(totalAssets, true, false);
    EXPECT_EQ(ColumnNumbers(*grid, totalAssets), (std::vector<double>{-0.25, 0.0026}));
    // The ascending result equals the original date order, -0.25 before 0.0026, so it could not
    // reveal a sort that did nothing. The descending one swaps the rows and does.
    grid->Sort(totalAssets, false, false);
    EXPECT_EQ(ColumnNumbers(*grid, totalAssets), (std::vector<double>{0.0026, -0.25}));
    EXPECT_NE(OwnedCursorOf(*grid).GetStatement().Find(L"order by growthTotalAssets desc"), -1)
        << OwnedCursorOf(*grid).GetStatement().ToUtf8();
}

// Three causes of an empty grid are taken one by one: no symbol, a symbol without stored rows, and
// a null table from the lookup.
TEST_F(GridFMPGrowthTest, NoRowsWithoutASymbolStoredRowsOrTheUpdaterAndOnlyCopyInTheMenu) {
    EXPECT_EQ(Bound<CGridFMPGrowthIS>(L'j', L"")->GetVirtualRowCount(), 0);
    EXPECT_EQ(Bound<CGridFMPGrowthIS>(L'j', L"IBM")->GetVirtualRowCount(), 0);
    updaterRunning_ = false;
    EXPECT_EQ(Bound<CGridFMPGrowthIS>(L'j')->GetVirtualRowCount(), 0);
    // With the flag back on, the same code and symbol give the one stored quarter, which shows
    // that the zero before it came from the stopped updater.
    updaterRunning_ = true;
    auto grid = Bound<CGridFMPGrowthIS>(L'j');
    EXPECT_EQ(grid->GetVirtualRowCount(), 1);
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)"}));
    // A double click on a cell is reported as not handled, and sent_, shared by all grids of this
    // test, must still be empty afterwards.
    EXPECT_FALSE(grid->OnDoubleClick(GridHit::Cell, 0));
    EXPECT_TRUE(sent_.empty());

    struct Case {
        const wchar_t* key;
        const wchar_t* expected;
    } const cases[] = {
        {CGridFMPGrowthBS::kQuarterlyStateKey, L"FMPGROWTHBSQ"},
        {CGridFMPGrowthBS::kYearlyStateKey, L"FMPGROWTHBSY"},
        {CGridFMPGrowthIS::kQuarterlyStateKey, L"FMPGROWTHISQ"},
        {CGridFMPGrowthIS::kYearlyStateKey, L"FMPGROWTHISY"},
        {CGridFMPGrowthCF::kQuarterlyStateKey, L"FMPGROWTHCFQ"},
        {CGridFMPGrowthCF::kYearlyStateKey, L"FMPGROWTHCFY"},
        {CGridFMPGrowthFinancials::kQuarterlyStateKey, L"FMPGROWTHFINQ"},
        {CGridFMPGrowthFinancials::kYearlyStateKey, L"FMPGROWTHFINY"},
    };
    // Wrapping both sides in CString compares the characters; bare wchar_t pointers would be
    // compared by address.
    for (const Case& c : cases) EXPECT_EQ(CString(c.key), CString(c.expected));
}

}  // namespace
