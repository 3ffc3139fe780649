// The earnings grids, headless over real databases: an EODHD database file written through the
// fundamentals and the earnings-calendar stores, and an FMP database through its earnings store.

#include "engine/gui/grids/grid_eodhd_earnings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "engine/core/json_item.h"
#include "engine/database/cursor_earnings.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/database/kit/kit_database.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_fundamentals_sections.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/rec_eodhd_layout.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "engine/gui/grids/grid_eodhd_earnings_period.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/providers/fmp/data/fmp_event_items.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/data/tests/fmp_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;

// Dates are day numbers, so they can be compared and subtracted: 45366 is 14 days after 45352, and
// 45382 is 30 days after it, which makes March 31 days long with both ends counted.
constexpr std::int32_t kMar15 = 45366;  // 15 March 2024
constexpr std::int32_t kMar1 = 45352;
constexpr std::int32_t kMar31 = 45382;

// The stored earnings of both providers, as their updaters store them.
class EarningsSources : ProviderTableSets {
  public:
    // Fundamentals and calendar entries go into the same EODHD earnings table, so the symbol grids
    // and the period grids read one set of rows. Replacing a report date by null gives a quarter
    // with no date to show.
    EarningsSources()
        : eodhd_(TestDatabasePath("h2_eodhd2"), 4, kEODHD), fmp_(TestDatabasePath("h2_fmp2"), 5, kFMP) {
        // The oldest quarter is announced without its report date.
        StoreFundamentals(EditedText(ReadFixture("fundamentals_aapl.json"), R"("reportDate": "2023-11-02")",
                                     R"("reportDate": null)"));
        StoreCalendar(ReadFixture("calendar_earnings_2024q1.json"));
        // ADBE, CTAS and HPE have March reports but no row here, which tests the join for unknown
        // symbols. AVGO has a row with an empty status, so it is named in the list but dropped
        // when retrieved symbols are asked for.
        CVDBTableBase* symbols = eodhd_.Table(L"EODHDSymbols");
        AddEODHDSymbol(symbols, L"ORCL.US", L"Oracle Corporation", L"USA", L"NYSE", L"Retrieved");
        AddEODHDSymbol(symbols, L"AVGO.US", L"Broadcom Inc", L"USA", L"NASDAQ", L"");
        AddEODHDSymbol(symbols, L"KMX.US", L"CarMax Inc", L"USA", L"NYSE", L"Retrieved");

        // The two statuses differ on purpose: the historic window must keep AAPL, which is
        // Retrieved, and leave out MSFT, which is Listed.
        fmp_.Database().Kit()->Execute(
            "INSERT INTO FMPSymbols (fldSymbolKey, fldName, fldExchange, fldCountry, fldStatus) VALUES "
            "('AAPL', 'Apple Inc.', 'NASDAQ', 'US', 'Retrieved'), "
            "('MSFT', 'Microsoft Corporation', 'NASDAQ', 'US', 'Listed')");
        // MSFT's reports are AAPL's with the symbol replaced, so both fall on the same days and a
        // month that lists one lists the other unless the status removes it.
        const std::string fmpEarnings = jov::fmp::test::ReadFixture("earnings_aapl.json");
        StoreFMPEarnings(fmp_.Table(L"EODHDEarnings"), fmpEarnings, L"AAPL");
        StoreFMPEarnings(fmp_.Table(L"EODHDEarnings"),
                         EditedText(fmpEarnings, R"("symbol": "AAPL")", R"("symbol": "MSFT")"), L"MSFT");
    }

    // What the engine's updaters hand out; Schwab's database holds an earnings table too.
    CVDBTableBase* Table(std::int32_t sourceId, const wchar_t* name) {
        // A stopped updater is imitated by handing out no table for any source, which the grids
        // must turn into an empty list.
        if (!running) return nullptr;
        // Schwab is given the EODHD tables, rows included. An empty grid for Schwab therefore
        // proves that the grid refuses the source, not that there was nothing to read.
        if (sourceId == kEODHD || sourceId == kSchwab) return eodhd_.Table(name);
        if (sourceId == kFMP) return fmp_.Table(name);
        return nullptr;
    }

    // Tests set this before they make a grid, because the grid looks up its tables when its source
    // is set.
    bool running = true;

  private:
    // One Earnings section fills three tables: the quarters, the years and the trend estimates.
    // The parsed answer stays in scope until the store is done, as the section is read from it.
    void StoreFundamentals(const std::string& text) {
        ParsedAnswer answer(text);
        CEODHDData_Fundamentals_Earnings earnings(answer.Section("Earnings"));
        earnings.Store(L"AAPL.US", eodhd_.Table(L"EODHDEarnings"), eodhd_.Table(L"EODHDEarnings_Y"),
                       eodhd_.Table(L"EODHDEarnings_Trend"));
    }

    // Each report of the calendar answer stored as the updater's calendar job stores it.
    void StoreCalendar(const std::string& text) {
        ParsedAnswer answer(text);
        for (auto& element : answer.document["earnings"].GetArray()) {
            const CEODHDData_Fundamentals_Earnings_History entry(std::make_unique<CJsonItem>(&element));
            // A new record for each report keeps fields of the previous one from carrying over.
            // The store runs while the table is locked, and the entry's code serves as the symbol
            // key.
            CVDBRecEODHDEarnings record;
            record.SetTable(eodhd_.Table(L"EODHDEarnings"));
            record.LockTable();
            bool added = false;
            ASSERT_TRUE(record.StoreCalendarEntry(entry.Text(L"code"), entry, added));
            record.UnlockTable();
        }
    }

    CEODHDDatabaseTables eodhd_;
    CEODHDDatabaseTables fmp_;
};

// The period grid with its context menu kept as it was shown.
using ShownMenuPeriodGrid = MenuRecordingGrid<CGridEODHDEarningsPeriod>;

// The fixture holds what the grids refer to through their services: the catalogue, the sources and
// the list of sent requests. The grids are locals of the tests, so they are destroyed first.
class GridEODHDEarningsTest : public ::testing::Test {
  protected:
    CProviderGridServices Services() {
        // Schwab's updater and the historic database answer too; every source but one has historicals.
        CProviderGridServices services = TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* table) { return sources_.Table(sourceId, table); },
            sent_, {{L"SCHWAB", kSchwab}, {L"Yahoo", 1005}});
        // Having historicals is a condition apart from having a table, so one name, Nowhere, is
        // refused here to test it.
        services.hasHistoricals = [](const CString& name) { return name != L"Nowhere"; };
        return services;
    }
    template <class Grid>
    std::unique_ptr<Grid> MakeSymbolGrid(const CString& source, const CString& symbol) {
        // The columns are set up by InitGrid before the source and symbol are given, and the grid
        // comes back with its rows ready to read.
        auto grid = std::make_unique<Grid>(Services());
        grid->InitGrid();
        grid->SetSourceAndSymbol(source, symbol);
        return grid;
    }
    std::unique_ptr<ShownMenuPeriodGrid> MakePeriodGrid(std::int32_t builtFor, bool historicWindow,
                                                        const CString& source, std::int32_t date) {
        // builtFor and historicWindow are separate inputs: the first goes to the constructor, the
        // second to InitGrid, which decides whether the list is limited to retrieved symbols.
        auto grid = std::make_unique<ShownMenuPeriodGrid>(builtFor, Services());
        grid->InitGrid(historicWindow);
        grid->SetSourceAndMonth(source, date);
        return grid;
    }

    // The texts and the numbers of one grid column, row by row.
    static std::vector<CString> Texts(CjovBCGPGridCtrl& grid, std::int32_t column) {
        return ColumnTexts(grid, column);
    }
    static std::vector<double> Numbers(CjovBCGPGridCtrl& grid, std::int32_t column) {
        std::vector<double> numbers;
        for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row) {
            // A cell without a number becomes -1, which keeps it apart from a stored 0 such as the
            // missing report date.
            const double* number =
                grid.GetVirtualRow(row)->items[static_cast<size_t>(column)].m_value.Number();
            numbers.push_back(number ? *number : -1.0);
        }
        return numbers;
    }
    static void FilterText(CjovBCGPGridCtrl& grid, std::int32_t column, const CString& text) {
        FilterContains(grid, column, text);
    }
    static CVDBCursor& CursorOf(CProviderGridCtrl& grid) { return OwnedCursorOf(grid); }

    CFieldCatalog catalog_;
    EarningsSources sources_;
    std::vector<SentRequest> sent_;
};

// Without a sort the rows run from the newest fiscal end back: 45382, 45291 and 45199 are 31 March
// 2024, 31 December 2023 and 30 September 2023.
TEST_F(GridEODHDEarningsTest, QuarterlyEarningsListTheNewestFiscalEndDateFirst) {
    auto grid = MakeSymbolGrid<CGridEODHDEarnings>(L"EODHD", L"AAPL.US");
    CGridColumnLayout& layout = grid->GetLayout();
    ASSERT_EQ(layout.GetColumnCount(), 8);
    // The ids do not rise with the position: 70201 stands before 70200. The list fixes the order
    // of the columns, so it has to change together with the layout.
    const std::int32_t ids[] = {70201, 70200, 70202, 70204, 70205, 70211, 70208, 70212};
    for (std::int32_t n = 0; n < 8; ++n) {
        EXPECT_EQ(layout.GetColumn(n)->m_nId, ids[n]);
        EXPECT_EQ(layout.GetColumn(n)->m_nWidth, 130);
    }
    EXPECT_EQ(layout.GetColumn(0)->GetCaption(), CString(L"Fiscal End Date"));
    EXPECT_EQ(layout.GetColumn(4)->GetCaption(), CString(L"EPS Surprise"));

    ASSERT_EQ(grid->GetVirtualRowCount(), 3);
    EXPECT_EQ(Numbers(*grid, grid->ColumnIndex(CGridEODHDEarnings::kFiscalEndDate)),
              (std::vector<double>{45382, 45291, 45199}));
    // The 0 in the last row is the quarter whose report date was replaced by null in the stored
    // text.
    EXPECT_EQ(Numbers(*grid, grid->ColumnIndex(CGridEODHDEarnings::kReportDate)),
              (std::vector<double>{45414, 45323, 0}));
    EXPECT_EQ(Numbers(*grid, grid->ColumnIndex(CGridEODHDEarnings::kEPSActual)),
              (std::vector<double>{1.53, 2.18, 1.46}));
    EXPECT_EQ(Texts(*grid, grid->ColumnIndex(CGridEODHDEarnings::kAnnounceTime)),
              (std::vector<CString>{L"AfterMarket", L"AfterMarket", L"AfterMarket"}));
    EXPECT_EQ(Texts(*grid, grid->ColumnIndex(CGridEODHDEarnings::kCurrency)),
              (std::vector<CString>{L"USD", L"USD", L"USD"}));
    // The symbol is a bound value, ?1, and the newest-first order is part of the statement, so the
    // database sorts and not the grid.
    EXPECT_NE(
        CursorOf(*grid).GetStatement().Find(L"WHERE fldSymbolKey = ?1 order by fld_L_FiscalEndDate desc"), -1)
        << CursorOf(*grid).GetStatement().ToUtf8();
}

TEST_F(GridEODHDEarningsTest, SortingByEPSSurpriseOrdersByTheSurpriseColumn) {
    auto grid = MakeSymbolGrid<CGridEODHDEarnings>(L"EODHD", L"AAPL.US");
    const std::int32_t surprise = grid->ColumnIndex(CGridEODHDEarnings::kEPSSurprise);
    grid->Sort(surprise, true, false);
    EXPECT_EQ(Numbers(*grid, surprise), (std::vector<double>{0.03, 0.07, 0.08}));
    // The fiscal dates come out neither rising nor falling, which shows that whole rows moved with
    // their surprise: 0.03 belongs to 45382, 0.07 to 45199 and 0.08 to 45291.
    EXPECT_EQ(Numbers(*grid, grid->ColumnIndex(CGridEODHDEarnings::kFiscalEndDate)),
              (std::vector<double>{45382, 45199, 45291}));
    EXPECT_NE(CursorOf(*grid).GetStatement().Find(L"order by D_EPSSurpriseDollar asc"), -1)
        << CursorOf(*grid).GetStatement().ToUtf8();
    grid->Sort(surprise, false, false);
    EXPECT_EQ(Numbers(*grid, surprise), (std::vector<double>{0.08, 0.07, 0.03}));
}

// A source gives rows when its name is accepted, it has historicals, its table is found and the
// symbol matches in that source's own spelling: AAPL.US finds nothing in the FMP database, where
// the key is AAPL.
TEST_F(GridEODHDEarningsTest, TheSourcePicksTheDatabaseAndOnlyEODHDAndFMPHaveEarnings) {
    struct Case {
        const wchar_t* source;
        const wchar_t* symbol;
        bool running;
        std::vector<double> fiscalEnds;
    } const cases[] = {
        {L"EODHD", L"AAPL.US", true, {45382, 45291, 45199}},
        {L"FMP", L"AAPL", true, {45381, 45290}},  // FMP's fiscal period ends
        {L"FMP", L"AAPL.US", true, {}},
        {L"SCHWAB", L"AAPL.US", true, {}},  // its database holds earnings, the grid shows none
        {L"Yahoo", L"AAPL.US", true, {}},
        {L"Nowhere", L"AAPL.US", true, {}},  // no historicals
        {L"EODHD", L"", true, {}},
        {L"EODHD", L"AAPL.US", false, {}},  // the updater is not running
    };
    for (const Case& c : cases) {
        sources_.running = c.running;
        auto grid = MakeSymbolGrid<CGridEODHDEarnings>(c.source, c.symbol);
        EXPECT_EQ(Numbers(*grid, grid->ColumnIndex(CGridEODHDEarnings::kFiscalEndDate)), c.fiscalEnds)
            << CString(c.source).ToUtf8() << " " << CString(c.symbol).ToUtf8() << " " << c.running;
    }
    // The last case left the updater stopped, and without this line the FMP grid below would have
    // no rows.
    sources_.running = true;
    auto fmp = MakeSymbolGrid<CGridEODHDEarnings>(L"FMP", L"AAPL");
    // The announce time is shown as the provider wrote it, amc here against AfterMarket from
    // EODHD; the grid does not translate it.
    EXPECT_EQ(Texts(*fmp, fmp->ColumnIndex(CGridEODHDEarnings::kAnnounceTime)),
              (std::vector<CString>{L"amc", L"amc"}));
    EXPECT_EQ(Texts(*fmp, fmp->ColumnIndex(CGridEODHDEarnings::kCurrency)), (std::vector<CString>{L"", L""}));
    // FMP sends no surprise: its store works it out.
    const std::vector<double> surprises = Numbers(*fmp, fmp->ColumnIndex(CGridEODHDEarnings::kEPSSurprise));
    ASSERT_EQ(surprises.size(), 2u);
    // These values result from a subtraction of doubles, which need not give exactly 0.03, so they
    // are compared with a tolerance, unlike the stored EODHD surprises.
    EXPECT_NEAR(surprises[0], 0.03, 1e-9);
    EXPECT_NEAR(surprises[1], 0.08, 1e-9);
}

TEST_F(GridEODHDEarningsTest, AReportDateOfZeroShowsEmpty) {
    auto grid = MakeSymbolGrid<CGridEODHDEarnings>(L"EODHD", L"AAPL.US");
    ASSERT_EQ(grid->GetVirtualRowCount(), 3);
    const std::int32_t report = grid->ColumnIndex(CGridEODHDEarnings::kReportDate);
    // Row 2 is the quarter without a report date. Its fiscal end date and the report date of row 1
    // must have text, so the blank is tied to this one value.
    EXPECT_EQ(grid->GetCellText(2, report).text, CString());
    EXPECT_NE(grid->GetCellText(2, grid->ColumnIndex(CGridEODHDEarnings::kFiscalEndDate)).text, CString());
    EXPECT_NE(grid->GetCellText(1, report).text, CString());
}

TEST_F(GridEODHDEarningsTest, TheYearlyGridHasTwoColumnsBothSortableAndFilterable) {
    auto grid = MakeSymbolGrid<CGridEODHDEarningsY>(L"EODHD", L"AAPL.US");
    CGridColumnLayout& layout = grid->GetLayout();
    ASSERT_EQ(layout.GetColumnCount(), 2);
    EXPECT_EQ(layout.GetColumn(0)->m_nId, 71201);
    EXPECT_EQ(layout.GetColumn(1)->m_nId, 71202);
    const std::int32_t fiscal = grid->ColumnIndex(CGridEODHDEarningsY::kFiscalEndDate);
    const std::int32_t eps = grid->ColumnIndex(CGridEODHDEarningsY::kEPSActual);
    EXPECT_EQ(fiscal, 0);
    EXPECT_EQ(eps, 1);
    // The newest year comes first here too: 45199 and 44834 are 30 September of 2023 and of 2022,
    // 365 days apart.
    EXPECT_EQ(Numbers(*grid, fiscal), (std::vector<double>{45199, 44834}));
    EXPECT_EQ(Numbers(*grid, eps), (std::vector<double>{6.13, 6.11}));

    grid->Sort(fiscal, true, false);
    EXPECT_EQ(Numbers(*grid, fiscal), (std::vector<double>{44834, 45199}));
    grid->Sort(eps, false, false);
    EXPECT_EQ(Numbers(*grid, eps), (std::vector<double>{6.13, 6.11}));

    // The limit 6.12 lies between the two stored values, so 6.11 stays and 6.13 goes, leaving the
    // older year.
    FilterNumber(*grid, eps, 6.12, CGridColumnFilterInfo::kLess);
    EXPECT_EQ(Numbers(*grid, fiscal), std::vector<double>{44834});
    // Filters on different columns add up, so this one has to be lifted before the date is
    // filtered. Were 0 taken as a real limit, no row would be left below.
    FilterNumber(*grid, eps, 0, CGridColumnFilterInfo::kLess);  // no filter
    FilterNumber(*grid, fiscal, 45199, CGridColumnFilterInfo::kEqual);
    EXPECT_EQ(Numbers(*grid, eps), std::vector<double>{6.13});
}

TEST_F(GridEODHDEarningsTest, TheTrendGridShowsEveryEstimateOfAPeriod) {
    auto grid = MakeSymbolGrid<CGridEODHDEarningsTrend>(L"EODHD", L"AAPL.US");
    CGridColumnLayout& layout = grid->GetLayout();
    ASSERT_EQ(layout.GetColumnCount(), 24);
    for (std::int32_t n = 0; n < 24; ++n) {
        // The ids are consecutive from 71220 to 71243, so a column's id gives its position: 71232
        // is column 12.
        EXPECT_EQ(layout.GetColumn(n)->m_nId, 71220 + n);
        EXPECT_EQ(layout.GetColumn(n)->m_nWidth, 130);
    }
    ASSERT_EQ(grid->GetVirtualRowCount(), 1);
    EXPECT_EQ(Numbers(*grid, grid->ColumnIndex(CGridEODHDEarningsTrend::kFiscalEndDate)),
              std::vector<double>{45473});  // 30 June 2024
    EXPECT_EQ(Texts(*grid, grid->ColumnIndex(CGridEODHDEarningsTrend::kPeriod)), std::vector<CString>{L"0q"});
    EXPECT_EQ(Numbers(*grid, grid->ColumnIndex(CGridEODHDEarningsTrend::kGrowth)),
              std::vector<double>{0.071});
    // Revenue Est. Avg, Revenue Est. Year Ago EPS (null), EPS Revisions Down Last 30 Days.
    EXPECT_EQ(Numbers(*grid, 9), std::vector<double>{84296600000.0});
    // A null estimate must show as blank, so that it cannot be mistaken for an estimate of zero.
    EXPECT_EQ(grid->GetCellText(0, 12).text, CString());
    EXPECT_EQ(Numbers(*grid, 22), std::vector<double>{3.0});

    // The symbol is given in EODHD's spelling although the source says FMP. The quarterly grid
    // finds nothing for the same pair.
    auto fmp = MakeSymbolGrid<CGridEODHDEarningsTrend>(L"FMP", L"AAPL.US");
    EXPECT_EQ(fmp->GetVirtualRowCount(), 1);  // always the EODHD database
}

TEST_F(GridEODHDEarningsTest, TheMarchGridListsTheReportsOfMarchWhateverTheirFiscalEnd) {
    auto grid = MakePeriodGrid(kEODHD, false, L"EODHD", kMar15);
    EXPECT_EQ(grid->GetFirstDay(), kMar1);
    EXPECT_EQ(grid->GetLastDay(), kMar31);
    CGridColumnLayout& layout = grid->GetLayout();
    ASSERT_EQ(layout.GetColumnCount(), 12);
    EXPECT_EQ(layout.GetColumn(0)->GetCaption(), CString(L"Symbol"));
    EXPECT_EQ(layout.GetColumn(0)->m_nId, 300605);
    EXPECT_EQ(layout.GetColumn(1)->m_nWidth, 140);

    EXPECT_EQ(Texts(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kSymbol)),
              (std::vector<CString>{L"ADBE.US", L"AVGO.US", L"CTAS.US", L"HPE.US", L"KMX.US", L"ORCL.US"}));
    // HPE reports on 1 March and KMX on 31 March, so both ends of the month are inclusive. The
    // fiscal ends below range from November to March, which shows that the report date selects the
    // rows.
    EXPECT_EQ(Numbers(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kReportDate)),
              (std::vector<double>{45365, 45358, 45378, kMar1, kMar31, 45362}));
    // Fiscal ends in January, February, November of the year before and March.
    EXPECT_EQ(Numbers(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kFiscalEndDate)),
              (std::vector<double>{45351, 45322, 45260, 45322, kMar31, 45351}));
    // The symbols table's columns; a symbol it does not hold shows them empty.
    EXPECT_EQ(Texts(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kName)),
              (std::vector<CString>{L"", L"Broadcom Inc", L"", L"", L"CarMax Inc", L"Oracle Corporation"}));
    EXPECT_EQ(Texts(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kExchange))[5], CString(L"NYSE"));
    EXPECT_EQ(Texts(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kCountry))[5], CString(L"USA"));
    // Row 4 is KMX, the last report of the month, whose surprise is negative: the sign must
    // survive the way through the table to the cell.
    EXPECT_EQ(Numbers(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kEPSSurprise))[4], -0.06);
    EXPECT_EQ(Texts(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kAnnounceTime))[4],
              CString(L"BeforeMarket"));
    EXPECT_EQ(Texts(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kCurrency))[4], CString(L"USD"));
    // A report not yet published shows no actual and no surprise.
    EXPECT_EQ(grid->GetCellText(0, grid->ColumnIndex(CGridEODHDEarningsPeriod::kEPSActual)).text, CString());
    EXPECT_EQ(grid->GetCellText(0, grid->ColumnIndex(CGridEODHDEarningsPeriod::kEPSSurprise)).text,
              CString());
    EXPECT_NE(grid->GetCellText(0, grid->ColumnIndex(CGridEODHDEarningsPeriod::kEPSEstimated)).text,
              CString());

    // The same grid is given another month and must replace its rows: none of the six March
    // symbols may remain.
    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    EXPECT_EQ(Texts(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kSymbol)),
              (std::vector<CString>{L"AAPL.US", L"COST.US"}));
}

TEST_F(GridEODHDEarningsTest, ThePeriodGridSortsByItsOwnAndItsJoinedColumns) {
    auto grid = MakePeriodGrid(kEODHD, false, L"EODHD", kMar15);
    const std::int32_t symbol = grid->ColumnIndex(CGridEODHDEarningsPeriod::kSymbol);
    grid->Sort(symbol, false, false);
    EXPECT_EQ(Texts(*grid, symbol),
              (std::vector<CString>{L"ORCL.US", L"KMX.US", L"HPE.US", L"CTAS.US", L"AVGO.US", L"ADBE.US"}));
    // In ascending order the report dates run 45352, 45358, 45362, 45365, 45378 and 45382, an
    // order that differs from the symbols' in both directions.
    grid->Sort(grid->ColumnIndex(CGridEODHDEarningsPeriod::kReportDate), true, false);
    EXPECT_EQ(Texts(*grid, symbol),
              (std::vector<CString>{L"HPE.US", L"AVGO.US", L"ORCL.US", L"ADBE.US", L"CTAS.US", L"KMX.US"}));
    // The name comes from the joined symbols table. Three symbols have no row there and tie on an
    // empty name, so only the first two places, Oracle and CarMax, have an order to rely on.
    grid->Sort(grid->ColumnIndex(CGridEODHDEarningsPeriod::kName), false, false);
    EXPECT_EQ(Texts(*grid, symbol)[0], CString(L"ORCL.US"));
    EXPECT_EQ(Texts(*grid, symbol)[1], CString(L"KMX.US"));
}

// A retrieval from this grid is addressed to EODHD even when the rows come from FMP, and the
// historic window keeps its Retrieve entry, unlike that of the dividends grid.
TEST_F(GridEODHDEarningsTest, TheHistoricWindowKeepsRetrievedSymbolsAndStillAsksEODHD) {
    struct Case {
        const wchar_t* source;
        std::int32_t date;
        std::vector<CString> symbols;
    } const cases[] = {
        {L"FMP", kFeb15, {L"AAPL"}},
        {L"EODHD", kMar15, {L"KMX.US", L"ORCL.US"}},
    };
    for (const Case& c : cases) {
        // The list is shared by the cases, so it is emptied to let the count of two below cover
        // one case: one request from the double click and one from the menu.
        sent_.clear();
        auto grid = MakePeriodGrid(0, true, c.source, c.date);
        const std::int32_t symbol = grid->ColumnIndex(CGridEODHDEarningsPeriod::kSymbol);
        EXPECT_EQ(Texts(*grid, symbol), c.symbols) << CString(c.source).ToUtf8();
        EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)", L"Retrieve"}));
        EXPECT_TRUE(grid->OnDoubleClick(GridHit::Cell, 0));
        grid->SetSelection({{0, 0, 0, 0}});
        grid->OnContextCommand(CProviderGridCtrl::kRetrieve);
        ASSERT_EQ(sent_.size(), 2u);
        for (const SentRequest& request : sent_) {
            EXPECT_EQ(request.symbol, c.symbols[0]);
            EXPECT_EQ(request.source, kEODHD);
            EXPECT_EQ(request.field, 10000);
            EXPECT_EQ(request.code, 1000);
            EXPECT_EQ(request.date, -1);
        }
    }
    // Outside the historic window FMP lists every symbol of the month.
    auto all = MakePeriodGrid(kEODHD, false, L"FMP", kFeb15);
    EXPECT_EQ(Texts(*all, all->ColumnIndex(CGridEODHDEarningsPeriod::kSymbol)),
              (std::vector<CString>{L"AAPL", L"MSFT"}));
    EXPECT_EQ(Texts(*all, all->ColumnIndex(CGridEODHDEarningsPeriod::kName)),
              (std::vector<CString>{L"Apple Inc.", L"Microsoft Corporation"}));
}

TEST_F(GridEODHDEarningsTest, ADoubleClickOffTheRowsSendsNothing) {
    auto grid = MakePeriodGrid(kEODHD, false, L"EODHD", kMar15);
    EXPECT_FALSE(grid->OnDoubleClick(GridHit::Nothing, -1));
    // The return value tells whether the click was taken, not whether a request went out: the
    // corner and row 99, beyond the six rows, both return true and send nothing.
    EXPECT_TRUE(grid->OnDoubleClick(GridHit::SelectAllCorner, -1));
    EXPECT_TRUE(grid->OnDoubleClick(GridHit::Cell, 99));
    EXPECT_TRUE(sent_.empty());
    grid->OnContextCommand(CProviderGridCtrl::kRetrieve);  // nothing selected
    EXPECT_TRUE(sent_.empty());
}

// The name is compared with its case, so eodhd gives no rows. Six is the number of March reports,
// and a stopped updater must lead to zero rows rather than a failure.
TEST_F(GridEODHDEarningsTest, OnlySourcesNamedEODHDOrFMPGiveRows) {
    struct Case {
        const wchar_t* source;
        bool running;
        std::int32_t rows;
    } const cases[] = {
        {L"EODHD", true, 6}, {L"SCHWAB", true, 0},  {L"Yahoo", true, 0},
        {L"eodhd", true, 0}, {L"Nowhere", true, 0}, {L"EODHD", false, 0},
    };
    for (const Case& c : cases) {
        sources_.running = c.running;
        auto grid = MakePeriodGrid(kEODHD, false, c.source, kMar15);
        EXPECT_EQ(grid->GetVirtualRowCount(), c.rows) << CString(c.source).ToUtf8() << " " << c.running;
    }
}

// Each grid here is the historic window, so even the empty filter leaves just KMX and ORCL. The
// case orcl shows that letter case does not matter in a filter, in contrast to the source's name.
TEST_F(GridEODHDEarningsTest, FiltersPeriodAndStatusReachTheStatementAsBoundValues) {
    struct Case {
        const wchar_t* text;
        std::vector<CString> symbols;
    } const cases[] = {
        {L"orcl", {L"ORCL.US"}}, {L"' OR 1=1 --", {}}, {L"o'neil", {}}, {L"", {L"KMX.US", L"ORCL.US"}}};
    for (const Case& c : cases) {
        auto grid = MakePeriodGrid(0, true, L"EODHD", kMar15);
        // The symbol key is a column of both joined tables.
        FilterText(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kSymbol), c.text);
        EXPECT_EQ(Texts(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kSymbol)), c.symbols)
            << CString(c.text).ToUtf8();
    }
    auto grid = MakePeriodGrid(0, true, L"EODHD", kMar15);
    FilterText(*grid, grid->ColumnIndex(CGridEODHDEarningsPeriod::kName), L"O'Neil");
    const CString& statement = CursorOf(*grid).GetStatement();
    EXPECT_EQ(statement.Find(L"Neil"), -1) << statement.ToUtf8();
    EXPECT_EQ(statement.Find(L"Retrieved"), -1) << statement.ToUtf8();
    // The outer join keeps a report whose symbol is unknown, with empty symbol columns. The status
    // condition then removes it in this window, because a missing status does not equal the bound
    // value: ADBE is in the full March list but not here.
    EXPECT_NE(statement.Find(
                  L" left outer join EODHDSymbols on EODHDEarnings.fldSymbolKey =EODHDSymbols.fldSymbolKey "
                  L"WHERE EODHDEarnings.L_EPSReportDate >= 45352 and EODHDEarnings.L_EPSReportDate <= "
                  L"45382 and  EODHDSymbols.fldStatus = ?1"),
              -1)
        << statement.ToUtf8();
    EXPECT_NE(statement.Find(L"order by fldSymbolKey asc"), -1) << statement.ToUtf8();
    std::vector<std::string> bound;
    for (const auto& value : CursorOf(*grid).GetParameters()) bound.push_back(value.AsText());
    // The order matters, as values are matched to placeholders by position: the status is ?1 and
    // the filter's text comes after it, in lower case and between percent signs.
    EXPECT_EQ(bound, (std::vector<std::string>{"Retrieved", "%o'neil%"}));
}

TEST_F(GridEODHDEarningsTest, ThePeriodCursorNeedsBothTablesAndTakesTheStatusColumnOfItsSymbolsTable) {
    // In the FMP database the earnings table has the same name as in the EODHD one, but the
    // symbols table is called FMPSymbols, so the status column must be prefixed with the name of
    // the table passed in.
    CVDBCursorEODHDEarningsPeriod fmp(sources_.Table(kFMP, L"EODHDEarnings"),
                                      sources_.Table(kFMP, L"FMPSymbols"));
    fmp.SetPeriodFilter(kMar1, kMar31, true);
    EXPECT_NE(fmp.GetKeyTerm().Find(L"EODHDEarnings.L_EPSReportDate >= 45352"), -1)
        << fmp.GetKeyTerm().ToUtf8();
    EXPECT_NE(fmp.GetKeyTerm().Find(L"FMPSymbols.fldStatus = ?1"), -1) << fmp.GetKeyTerm().ToUtf8();
    // A first day of 0 clears the term of the call above, status condition included.
    fmp.SetPeriodFilter(0, kMar31, true);
    EXPECT_TRUE(fmp.GetKeyTerm().IsEmpty());

    // Without the symbols table nothing is listed, rather than every report of every month.
    auto alone =
        MakeEarningsPeriodGridCursor(sources_.Table(kEODHD, L"EODHDEarnings"), nullptr, kMar1, kMar31, false);
    // Empty filter and sort lists ask for everything the cursor can give, so zero rows cannot be
    // put down to a filter.
    alone->Requery({}, {});
    EXPECT_EQ(alone->GetRowCount(), 0);
    // Even with no table at all a cursor object is returned, so Requery and GetRowCount can be
    // called on it without a null test.
    auto none = MakeEarningsPeriodGridCursor(nullptr, nullptr, kMar1, kMar31, false);
    none->Requery({}, {});
    EXPECT_EQ(none->GetRowCount(), 0);
}

}  // namespace
