// The FMP key metrics and ratios grids, headless over a real FMP database file whose tables were
// written by the FMP updater's period stores from recorded FMP answers.

#include "engine/gui/grids/grid_fmp_metrics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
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

constexpr std::int32_t kQ2Of2024 = 45381;  // 30 March 2024
constexpr std::int32_t kQ1Of2024 = 45290;  // 30 December 2023
// The fourth quarter and the financial year end on the same day, so this and kFY2023 share one
// number. The two names tell quarterly rows from yearly ones in the expectations.
constexpr std::int32_t kQ4Of2023 = 45199;  // 30 September 2023
constexpr std::int32_t kFY2023 = 45199;
// Counted back from 1 January 2023, which is 44927: 99 days earlier is 44828.
constexpr std::int32_t kFY2022 = 44828;  // 24 September 2022

// The FMP database with AAPL's quarterly and yearly key metrics and ratios as the updater stores
// FMP's answers.
class FMPMetricsDatabase : ProviderTableSets {
  public:
    // All four tables are filled, with different row counts: one quarter and two years of key
    // metrics, three quarters and one year of ratios. The tests below depend on these counts.
    FMPMetricsDatabase() : fmp_(TestDatabasePath("h2_fmp2"), 5, kFMP) {
        Store<fmp_layouts::kKeyMetrics, CFMPDData_KeyMetrics>(L"KeyMetrics_Q",
                                                              "key_metrics_quarter_aapl.json");
        Store<fmp_layouts::kKeyMetrics, CFMPDData_KeyMetrics>(L"KeyMetrics_Y",
                                                              "key_metrics_annual_aapl.json");
        Store<fmp_layouts::kRatios, CFMPDData_Ratios>(L"Ratios_Q", "ratios_quarter_aapl.json");
        Store<fmp_layouts::kRatios, CFMPDData_Ratios>(L"Ratios_Y", "ratios_annual_aapl.json");
    }
    CVDBTableBase* Table(const wchar_t* name) { return fmp_.Table(name); }

  private:
    template <const CEODHDLayout& kLayout, class Item>
    void Store(const wchar_t* table, const char* fixture) {
        // ASSERT_NE needs a function returning void, so it sits here and not in the constructor.
        // On failure it leaves this call alone and the constructor goes on to the next table, but
        // GoogleTest then skips the test body.
        ASSERT_NE(Table(table), nullptr);
        StoreFMPPeriodList<kLayout>(Table(table), L"AAPL",
                                    jov::fmp::test::ReadList<Item>(jov::fmp::test::ReadFixture(fixture)));
    }

    CEODHDDatabaseTables fmp_;
};

using MakeGrid = std::function<std::unique_ptr<CProviderStatementGridCtrl>(wchar_t, CProviderGridServices)>;

// Hides the grid type behind one function type, so that a single case table can hold both grids.
// The code and the services are supplied at the call, which lets one maker serve several codes.
template <class Grid>
MakeGrid Maker() {
    return [](wchar_t kind, CProviderGridServices services) {
        return std::make_unique<MenuRecordingGrid<Grid>>(kind, std::move(services));
    };
}

class GridFMPMetricsTest : public ::testing::Test {
  protected:
    GridFMPMetricsTest() : app_(L"JOVEng1") { app_.SetRegistryKey(L"Vantrell JOV"); }

    CProviderGridServices Services() {
        return TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* name) {
                // The flag is read at each lookup, so a test can stop and restart the updater
                // without rebuilding the database.
                return sourceId == kFMP && updaterRunning_ ? database_.Table(name) : nullptr;
            },
            sent_);
    }
    // Keeps the concrete grid type, which MenuTexts needs. Grid cannot be deduced from the
    // arguments, so this overload is chosen by naming the type, as in Bound<CGridFMPRatios>(L'r').
    template <class Grid>
    std::unique_ptr<MenuRecordingGrid<Grid>> Bound(wchar_t kind, const CString& symbol = L"AAPL") {
        auto grid = std::make_unique<MenuRecordingGrid<Grid>>(kind, Services());
        grid->InitGrid();
        grid->SetSourceAndSymbol(L"FMP", symbol);
        return grid;
    }
    // The counterpart for case tables: it takes the maker, is bound to AAPL in each case and
    // returns the base type, which is enough for reading rows and statements.
    std::unique_ptr<CProviderStatementGridCtrl> Bound(const MakeGrid& make, wchar_t kind) {
        auto grid = make(kind, Services());
        grid->InitGrid();
        grid->SetSourceAndSymbol(L"FMP", L"AAPL");
        return grid;
    }

    CWinApp app_;
    CFieldCatalog catalog_;
    FMPMetricsDatabase database_;
    std::vector<SentRequest> sent_;
    bool updaterRunning_ = true;
};

// For key metrics, the last column, 58, has id 100000 + 58 = 100058 and reads field 59,
// capexPerShare. For ratios, column 55 has id 100555 and reads field 56.
TEST_F(GridFMPMetricsTest, ColumnCShowsFieldCPlusOneUnderCatalogueIdBasePlusC) {
    struct Caption {
        std::int32_t column;
        const wchar_t* caption;
        // The layout's name for the field behind the column. Checking it beside the caption
        // catches a caption that has slipped onto a neighbouring field, which ids and indexes
        // alone would not show.
        const wchar_t* field;
    };
    struct Case {
        MakeGrid make;
        const CEODHDLayout& layout;
        // Written out as a number rather than taken from the layout, so a field added to or
        // dropped from the table fails here even if the grid changes with it.
        std::int32_t columns;
        std::int32_t firstId;
        std::vector<Caption> captions;
    } const cases[] = {
        {Maker<CGridFMPKeyMetrics>(),
         fmp_layouts::kKeyMetrics,
         59,
         100000,
         {{0, L"Date", L"L_Date"},
          {1, L"Period", L"period"},
          {2, L"Revenue Per Share", L"revenuePerShare"},
          {20, L"Enterprisemetricsqqqqqq Value Over EBITDA", L"enterpriseValueOverEBITDA"},
          {34, L"Research And Developement To Revenue", L"researchAndDdevelopementToRevenue"},
          {57, L"Roe", L"roe"},
          {58, L"Capex Per Share", L"capexPerShare"}}},
        {Maker<CGridFMPRatios>(),
         fmp_layouts::kRatios,
         56,
         100500,
         {{0, L"Date", L"L_Date"},
          {2, L"Current Ratio", L"currentRatio"},
          {9, L"CashC onversion Cycle", L"cashConversionCycle"},
          {52, L"Price Sale sRatio", L"priceSalesRatio"},
          {55, L"Price Fair Value", L"priceFairValue"}}},
    };
    for (const Case& c : cases) {
        // The same code serves both grids, though it means quarterly for key metrics and yearly
        // for ratios. The columns are thus checked under one code per grid.
        auto grid = c.make(L'u', Services());
        CGridColumnLayout& layout = grid->GetLayout();
        // Every field but the symbol, and nothing past the table's last field.
        ASSERT_EQ(layout.GetColumnCount(), c.columns) << c.layout.tableName;
        ASSERT_EQ(c.layout.columnCount, c.columns + 1) << c.layout.tableName;
        for (std::int32_t index = 0; index < layout.GetColumnCount(); ++index) {
            const CGridColumnInfo* column = layout.GetColumn(index);
            EXPECT_EQ(column->m_nId, c.firstId + index);
            EXPECT_EQ(column->CursorField(), index + 1);
            EXPECT_EQ(column->m_nWidth, 130);
            EXPECT_EQ(column->m_nFormat, index == 0 ? 110 : index == 1 ? 101 : 102) << column->m_nId;
            if (index > 1) {
                EXPECT_EQ(column->m_nDecimals, 3) << column->m_nId;
            }
        }
        for (const Caption& caption : c.captions) {
            EXPECT_EQ(layout.GetColumn(caption.column)->GetCaption(), CString(caption.caption));
            // The + 1 skips the symbol in field 0: column 2 of the ratios is field 3,
            // currentRatio. The pointer is asserted because its name is read next.
            const CEODHDColumn* field = c.layout.Column(caption.column + 1);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(CString(field->name), CString(caption.field));
        }
    }
}

// 117 is 'u' and 114 is 'r'. Each is the quarterly code of one grid and an unknown code for the
// other, so swapping them must give yearly tables, just as the capitals 85 and 82 and the value 0
// do.
TEST_F(GridFMPMetricsTest, TheQuarterlyCodesReadTheQuarterlyTablesAndAnyOtherTheYearlyOnes) {
    struct Case {
        MakeGrid make;
        wchar_t code;
        const wchar_t* table;
        std::vector<double> dates;
    } const cases[] = {
        {Maker<CGridFMPKeyMetrics>(), 117, L"KeyMetrics_Q", {kQ2Of2024}},
        {Maker<CGridFMPKeyMetrics>(), 85, L"KeyMetrics_Y", {kFY2023, kFY2022}},
        {Maker<CGridFMPKeyMetrics>(), 114, L"KeyMetrics_Y", {kFY2023, kFY2022}},
        {Maker<CGridFMPKeyMetrics>(), 0, L"KeyMetrics_Y", {kFY2023, kFY2022}},
        {Maker<CGridFMPRatios>(), 114, L"Ratios_Q", {kQ2Of2024, kQ1Of2024, kQ4Of2023}},
        {Maker<CGridFMPRatios>(), 82, L"Ratios_Y", {kFY2023}},
        {Maker<CGridFMPRatios>(), 117, L"Ratios_Y", {kFY2023}},
    };
    for (const Case& c : cases) {
        auto grid = Bound(c.make, c.code);
        const CString table(c.table);
        EXPECT_EQ(CString(grid->GetTableName()), table);
        // The expected answer is derived from the table name, so IsQuarterly and the table
        // actually read cannot drift apart unnoticed.
        EXPECT_EQ(grid->IsQuarterly(), table.Find(L"_Q") != -1);
        EXPECT_EQ(ColumnNumbers(*grid, 0), c.dates) << table.ToUtf8();
        const CString statement = OwnedCursorOf(*grid).GetStatement();
        // This is the order before any sort: date descending, with the symbol left as a parameter.
        EXPECT_NE(statement.Find(L"from " + table + L" WHERE Symbol = ?1 order by L_Date desc"), -1)
            << statement.ToUtf8();
        EXPECT_EQ(statement.Find(L"AAPL"), -1) << statement.ToUtf8();
    }
    EXPECT_NE(dynamic_cast<CVDBCursorHistKeyMetrics*>(&OwnedCursorOf(*Bound<CGridFMPKeyMetrics>(L'u'))),
              nullptr);
    // The ratios cursor is checked on the yearly table and the key metrics one above on the
    // quarterly, both through the base reference.
    EXPECT_NE(dynamic_cast<CVDBCursorHistRatios*>(&OwnedCursorOf(*Bound<CGridFMPRatios>(L'R'))), nullptr);
}

TEST_F(GridFMPMetricsTest, EveryRatioColumnShowsItsOwnStoredField) {
    // FMP's answer gives each ratio its own value: 1.50 for the first, one hundredth more for
    // each next one, in the table's field order.
    auto grid = Bound<CGridFMPRatios>(CGridFMPRatios::kQuarterly);
    // Asserted, because the loop below reads row 0 again and again and would otherwise report one
    // failure per column.
    ASSERT_EQ(grid->GetVirtualRowCount(), 3);
    EXPECT_EQ(grid->GetCellText(0, 0).text, CString(L"30-Mar-24"));
    // Newest first: the quarters end in March, December and September, and the financial year
    // starts after September, so Q1 follows Q4 of the year before.
    EXPECT_EQ(ColumnTexts(*grid, 1), (std::vector<CString>{L"Q2", L"Q1", L"Q4"}));
    for (std::int32_t column = 2; column < grid->GetLayout().GetColumnCount(); ++column) {
        CString expected;
        // Column 2 gives 1.500 and the last one, column 55, gives 1.5 + 0.01 * 53 = 2.030.
        // Neighbours differ by 0.010, which three decimals still show, so a column shifted by one
        // field fails.
        expected.Format(L"%.3f", 1.5 + 0.01 * (column - 2));
        EXPECT_EQ(grid->GetCellText(0, column).text, expected) << column;
    }
}

TEST_F(GridFMPMetricsTest, AMetricShowsAsStoredWithANormalColouredMinusAndZeroEmpty) {
    auto grid = Bound<CGridFMPKeyMetrics>(CGridFMPKeyMetrics::kYearly);
    // Column indexes again, one below the field index; capexPerShare at 58 is the last column, so
    // the far end of the row is read too.
    const std::int32_t period = 1, marketCap = 11, dividendYield = 31, grahamNetNet = 43, capexPerShare = 58;
    EXPECT_EQ(ColumnTexts(*grid, period), (std::vector<CString>{L"FY", L"FY"}));
    const GridCellText negative = grid->GetCellText(0, grahamNetNet);
    EXPECT_EQ(negative.text, CString(L"-0.250"));
    EXPECT_FALSE(negative.red);
    EXPECT_EQ(grid->GetCellText(0, capexPerShare).text, CString(L"-0.699"));
    // Unscaled: the full amount, and a yield of 0.58 % as its stored fraction.
    EXPECT_EQ(ColumnNumbers(*grid, marketCap), (std::vector<double>{2676736000000, 2439367314090}));
    // The newer year has a zero yield and shows nothing. The older one, 0.0058, is rounded to
    // three decimals and shows 0.006.
    EXPECT_EQ(ColumnTexts(*grid, dividendYield), (std::vector<CString>{L"", L"0.006"}));

    // Sorting sorts the query on the column's table field.
    grid->Sort(grahamNetNet, true, false);
    // Before sorting, the newer year's -0.25 came first, so ascending order has to swap the rows.
    // It also proves a numeric sort: as text, "-0.250" would come before "-6.100".
    EXPECT_EQ(ColumnNumbers(*grid, grahamNetNet), (std::vector<double>{-6.1, -0.25}));
    EXPECT_NE(OwnedCursorOf(*grid).GetStatement().Find(L"order by grahamNetNet asc"), -1)
        << OwnedCursorOf(*grid).GetStatement().ToUtf8();
    grid->Sort(grahamNetNet, false, false);
    // Descending brings back the order the dates gave at first, so this line proves something only
    // because the ascending sort came before it.
    EXPECT_EQ(ColumnNumbers(*grid, grahamNetNet), (std::vector<double>{-0.25, -6.1}));
}

TEST_F(GridFMPMetricsTest, NoRowsWithoutASymbolStoredRowsOrTheUpdaterAndOnlyCopyInTheMenu) {
    EXPECT_EQ(Bound<CGridFMPKeyMetrics>(L'u', L"")->GetVirtualRowCount(), 0);
    EXPECT_EQ(Bound<CGridFMPRatios>(L'r', L"IBM")->GetVirtualRowCount(), 0);
    updaterRunning_ = false;
    // Both grids have stored rows for AAPL under these codes, two years and three quarters, so a
    // count of 0 can come only from the null table.
    EXPECT_EQ(Bound<CGridFMPKeyMetrics>(L'U')->GetVirtualRowCount(), 0);
    EXPECT_EQ(Bound<CGridFMPRatios>(L'r')->GetVirtualRowCount(), 0);
    updaterRunning_ = true;
    // A new grid is bound after the restart; the ones above were temporaries that ended with their
    // statements.
    auto grid = Bound<CGridFMPRatios>(L'r');
    EXPECT_EQ(grid->GetVirtualRowCount(), 3);
    // The whole list is compared, so an extra menu entry fails the test as surely as a missing
    // one.
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)"}));
    EXPECT_FALSE(grid->OnDoubleClick(GridHit::Cell, 0));
    EXPECT_TRUE(sent_.empty());

    struct Case {
        const wchar_t* key;
        const wchar_t* expected;
    } const cases[] = {
        {CGridFMPKeyMetrics::kQuarterlyStateKey, L"FMPKEYMETRICSQ"},
        {CGridFMPKeyMetrics::kYearlyStateKey, L"FMPKEYMETRICSY"},
        {CGridFMPRatios::kQuarterlyStateKey, L"FMPRATIOSQ"},
        {CGridFMPRatios::kYearlyStateKey, L"FMPRATIOSY"},
    };
    // The keys are compared as text with literals, so renaming one in the grid class fails here
    // instead of passing unnoticed.
    for (const Case& c : cases) EXPECT_EQ(CString(c.key), CString(c.expected));
}

}  // namespace
