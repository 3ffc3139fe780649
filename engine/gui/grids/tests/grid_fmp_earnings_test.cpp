// The FMP earnings, estimates and analyst ratings grids and the FMP earnings-period grid,
// headless over a real FMP database file written by the FMP updater's stores from recorded FMP
// answers.

#include "engine/gui/grids/grid_fmp_earnings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "engine/database/cursor_earnings.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/gui/grids/grid_fmp_earnings_period.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/data/fmp_symbols.h"
#include "engine/providers/fmp/data/tests/fmp_test_support.h"
#include "platform/win/app.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;

// The day numbers count from 30 December 1899, the form in which the grids' date cells hold them.
// 45352 is 1 March 2024, so 45322 lies 30 days earlier, on 31 January, with the 29 days of a leap
// February between them.
constexpr std::int32_t kMar1 = 45352;
constexpr std::int32_t kJan31 = 45322;
constexpr std::int32_t kFeb2 = 45324;
constexpr std::int32_t kSep28 = 45563;  // 28 September 2024
constexpr std::int32_t kJun29 = 45472;  // 29 June 2024

// The FMP database as the updater leaves it: AAPL's estimates, analyst ratings and earnings as
// its symbol jobs store them, the earnings calendar of late January to 1 March 2024 as its bulk
// job stores it, and the symbol rows of all but ZS.
class FMPEarningsDatabase : ProviderTableSets {
  public:
    // The stores run in the constructor body, after the base class and fmp_ are built, so Table()
    // can already be used here. The rows are written through the updater's own store functions,
    // which keeps the tests tied to the schema and conversions those functions apply.
    FMPEarningsDatabase() : fmp_(TestDatabasePath("h2_fmp2"), 5, kFMP) {
        StoreFMPPeriodList<fmp_layouts::kEstimates>(
            Table(L"Estimates"), L"AAPL",
            jov::fmp::test::ReadList<CFMPDData_Estimates>(
                jov::fmp::test::ReadFixture("analyst_estimates_quarters_aapl.json")));
        StoreFMPPeriodList<fmp_layouts::kAnalystRatings>(
            Table(L"AnalystRatings"), L"AAPL",
            jov::fmp::test::ReadList<CFMPDData_AnalystRatings>(
                jov::fmp::test::ReadFixture("analyst_recommendations_aapl_2024q1.json")));
        // Given a symbol, the store takes one symbol's answer; without one it takes the calendar,
        // whose rows carry their own symbols. Both go into the same table, so the per-symbol grid
        // and the period grid read from one set of rows.
        StoreFMPEarnings(Table(L"EODHDEarnings"), jov::fmp::test::ReadFixture("earnings_aapl.json"), L"AAPL");
        StoreFMPEarnings(Table(L"EODHDEarnings"),
                         jov::fmp::test::ReadFixture("earning_calendar_2024feb.json"));
        // The statuses are mixed on purpose of the period test: DELL is Retrieved while HPQ is
        // Listed, and both must be shown, so a filter on status would drop rows there.
        struct Row {
            const wchar_t* symbol;
            const wchar_t* name;
            const wchar_t* exchange;
            const wchar_t* country;
            const wchar_t* status;
        } const rows[] = {{L"AAPL", L"Apple Inc.", L"NASDAQ", L"US", L"Retrieved"},
                          {L"DELL", L"Dell Technologies Inc.", L"NYSE", L"US", L"Retrieved"},
                          {L"HPQ", L"HP Inc.", L"NYSE", L"US", L"Listed"},
                          {L"MRVL", L"Marvell Technology, Inc.", L"NASDAQ", L"US", L"Listed"},
                          {L"MSFT", L"Microsoft Corporation", L"NASDAQ", L"US", L"Listed"}};
        for (const Row& row : rows) {
            bool found = false;
            // Name, exchange, country and status slots of FMPSymbols.
            StoreSymbolTexts(LoadFMPSymbolRecord(Table(L"FMPSymbols"), row.symbol, true, found),
                             {{1, row.name}, {2, row.exchange}, {16, row.country}, {17, row.status}});
        }
    }
    CVDBTableBase* Table(const wchar_t* name) { return fmp_.Table(name); }

  private:
    CEODHDDatabaseTables fmp_;
};

// One table asked of the engine.
struct Lookup {
    std::int32_t sourceId;
    CString table;
    // Lets a test compare the whole list of lookups with an expected one, which checks the source
    // ids, the table names, their number and their order together.
    bool operator==(const Lookup&) const = default;
};

// The fixture records both ways a grid reaches the engine: lookups_ holds every table asked for
// and sent_ every retrieve request. Tests can so check what a grid did not ask, not only what it
// shows. The callbacks refer to these members, so grids have to be gone before the fixture is.
class GridFMPEarningsTest : public ::testing::Test {
  protected:
    GridFMPEarningsTest() : app_(L"JOVEng1") { app_.SetRegistryKey(L"Vantrell JOV"); }

    // Only the FMP updater runs; every source name but "Yahoo" has historicals, also one the
    // source list lacks.
    CProviderGridServices Services() {
        CProviderGridServices services = TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* name) {
                // Recorded before the answer is chosen, so a request that is refused still leaves
                // its trace. That is how a test tells a grid that asked and got null from one that
                // never asked.
                lookups_.push_back({sourceId, name});
                return sourceId == kFMP && updaterRunning_ ? database_.Table(name) : nullptr;
            },
            sent_);
        // Replaces whatever TestServices set. \"Nowhere\" passes this check and fails only for
        // want of a source id, while \"Yahoo\" fails here already, so the two names exercise
        // different ways to an empty grid.
        services.hasHistoricals = [](const CString& name) { return name != L"Yahoo"; };
        return services;
    }
    // Binding comes last because it looks up the table and runs the query; the grid returned
    // already holds its rows. Set updaterRunning_ and clear lookups_ before calling this.
    template <class Grid>
    std::unique_ptr<MenuRecordingGrid<Grid>> Bound(const CString& source = L"FMP",
                                                   const CString& symbol = L"AAPL") {
        auto grid = std::make_unique<MenuRecordingGrid<Grid>>(Services());
        grid->InitGrid();
        grid->SetSourceAndSymbol(source, symbol);
        return grid;
    }
    // The date may be any day of the wanted month, as the grid widens it to the whole month. As in
    // Bound, the last call does the lookups and the query.
    std::unique_ptr<MenuRecordingGrid<CGridFMPEarningsPeriod>> Period(const CString& source,
                                                                      std::int32_t date,
                                                                      bool historicWindow = false) {
        auto grid = std::make_unique<MenuRecordingGrid<CGridFMPEarningsPeriod>>(Services());
        grid->InitGrid(historicWindow);
        grid->SetSourceAndMonth(source, date);
        return grid;
    }

    CWinApp app_;
    CFieldCatalog catalog_;
    FMPEarningsDatabase database_;
    std::vector<SentRequest> sent_;
    std::vector<Lookup> lookups_;
    // Read at every lookup, so a change takes effect for the next query. A test that turns it off
    // has to turn it on again before it expects rows.
    bool updaterRunning_ = true;
};

// Captions, ids, table fields and widths are listed side by side in display order. In the ratings,
// Strong Buy reads field 6 and Strong Sell field 5, so the two are crossed against the table. In
// the period grid, the name, exchange and country read fields 16, 14 and 15, past the earnings
// fields, because they come from the joined symbols table.
TEST_F(GridFMPEarningsTest, EachGridBuildsItsCatalogueColumnsOverItsTableFields) {
    struct Case {
        std::function<std::unique_ptr<CProviderGridCtrl>(CProviderGridServices)> make;
        std::vector<CString> captions;
        std::vector<std::int32_t> ids;
        std::vector<std::int32_t> fields;
        std::vector<std::int32_t> widths;
    } const cases[] = {
        {[](CProviderGridServices s) { return std::make_unique<CGridFMPAnalystRatings>(std::move(s)); },
         {L"Date", L"Buy", L"Hold", L"Sell", L"Strong Buy", L"Strong Sell"},
         {72200, 72201, 72202, 72203, 72204, 72205},
         {1, 2, 3, 4, 6, 5},
         std::vector<std::int32_t>(6, 130)},
        {[](CProviderGridServices s) { return std::make_unique<CGridFMPEarnings>(std::move(s)); },
         {L"Fiscal End Date", L"Report Date", L"EPS Actual", L"EPS Estimated", L"EPS Surprise",
          L"Estimated Change Percent", L"Announce Time", L"Earnings Revenue", L"Earnings Revenue Estimated"},
         {70201, 70200, 70202, 70204, 70205, 70211, 70208, 70215, 70216},
         {1, 2, 3, 4, 5, 6, 7, 9, 10},
         std::vector<std::int32_t>(9, 130)},
        {[](CProviderGridServices s) { return std::make_unique<CGridFMPEarningsPeriod>(std::move(s)); },
         {L"Symbol", L"Name", L"Exchange", L"Country", L"Report Date", L"Fiscal End Date", L"EPS Actual",
          L"EPS Estimated", L"EPS Surprise", L"Estimated Change Percent", L"Announce Time",
          L"Earnings Revenue", L"Earnings Revenue Estimated"},
         {300605, 300606, 300607, 300702, 70200, 70201, 70202, 70204, 70205, 70211, 70208, 70215, 70216},
         {0, 16, 14, 15, 2, 1, 3, 4, 5, 6, 7, 9, 10},
         {100, 140, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        auto grid = c.make(Services());
        CGridColumnLayout& layout = grid->GetLayout();
        // The values are collected first and compared as whole lists, so a wrong column count
        // fails as a difference in length and no index can run past the expected lists.
        std::vector<CString> captions;
        std::vector<std::int32_t> ids, fields, widths;
        for (std::int32_t index = 0; index < layout.GetColumnCount(); ++index) {
            const CGridColumnInfo* column = layout.GetColumn(index);
            captions.push_back(column->GetCaption());
            ids.push_back(column->m_nId);
            fields.push_back(column->CursorField());
            widths.push_back(column->m_nWidth);
            // The integer division picks out the symbol columns: 300605 and 300702 both give 300.
            // With the announce time they are the text columns; what is neither text nor date is a
            // number with format 102.
            const bool text = column->m_nId == 70208 || column->m_nId / 1000 == 300;
            const bool date = column->m_nId == 70200 || column->m_nId == 70201 || column->m_nId == 72200;
            EXPECT_EQ(column->m_nFormat, text ? 101 : date ? 110 : 102) << column->m_nId;
            if (!text && !date) {
                // Ratings are counts and show no decimals, while the earnings amounts show three.
                // The test on the id is enough because the symbol ids, which are larger still,
                // were taken out as text above.
                EXPECT_EQ(column->m_nDecimals, column->m_nId >= 72200 ? 0 : 3) << column->m_nId;
            }
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(widths, c.widths);
    }
    // The period grid's symbol stays in its place.
    CGridFMPEarningsPeriod period(Services());
    // Checked on a grid that has only been constructed: it starts with FMP as its source and with
    // no month, so its first day is 0 until SetSourceAndMonth is called.
    EXPECT_TRUE(period.GetLayout().GetColumn(period.ColumnIndex(CGridFMPEarningsPeriod::kSymbol))->m_bFixed);
    EXPECT_FALSE(period.GetLayout().GetColumn(period.ColumnIndex(CGridFMPEarningsPeriod::kName))->m_bFixed);
    EXPECT_EQ(period.GetSourceId(), kFMP);
    EXPECT_EQ(period.GetFirstDay(), 0);
}

// The 21 columns follow the table in step: column 0 has id 72100 and field 1, column 20 has id
// 72120 and field 21. Field 0 has no column. This lets the test derive ids and fields from the
// index, which the other grids' layouts don't allow.
TEST_F(GridFMPEarningsTest, EstimatesListNewestFirstWithTheAnalystCountsAsWholeNumbers) {
    CGridFMPEstimates built(Services());
    CGridColumnLayout& layout = built.GetLayout();
    ASSERT_EQ(layout.GetColumnCount(), 21);
    for (std::int32_t index = 0; index < layout.GetColumnCount(); ++index) {
        const CGridColumnInfo* column = layout.GetColumn(index);
        EXPECT_EQ(column->m_nId, 72100 + index);
        EXPECT_EQ(column->CursorField(), index + 1);
        EXPECT_EQ(column->m_nWidth, 130);
        EXPECT_EQ(column->m_nFormat, index == 0 ? 110 : 102) << column->m_nId;
        if (index > 0) {
            // Columns 19 and 20 are the two analyst counts and show whole numbers, the figures
            // before them three decimals. The date in column 0 is left out of this check.
            EXPECT_EQ(column->m_nDecimals, index >= 19 ? 0 : 3) << column->m_nId;
        }
    }
    EXPECT_EQ(layout.GetColumn(18)->GetCaption(), CString(L"Estimated EpsLow"));
    EXPECT_EQ(layout.GetColumn(19)->GetCaption(), CString(L"Number of Analyst Estimated Revenue"));
    EXPECT_EQ(layout.GetColumn(20)->GetCaption(), CString(L"Number of Analysts Estimated Eps"));

    auto grid = Bound<CGridFMPEstimates>();
    // Plain column indices, valid because the ids run without a gap: 72118 minus 72100 gives 18,
    // the low EPS estimate.
    const std::int32_t sgaLow = 13, epsAvg = 16, epsLow = 18, revenueAnalysts = 19, epsAnalysts = 20;
    EXPECT_EQ(ColumnNumbers(*grid, 0), (std::vector<double>{kSep28, kJun29}));
    EXPECT_EQ(ColumnTexts(*grid, 0), (std::vector<CString>{L"28-Sep-24", L"29-Jun-24"}));
    EXPECT_EQ(ColumnTexts(*grid, revenueAnalysts), (std::vector<CString>{L"24", L"25"}));
    EXPECT_EQ(ColumnTexts(*grid, epsAnalysts), (std::vector<CString>{L"27", L"26"}));
    EXPECT_EQ(ColumnTexts(*grid, epsAvg), (std::vector<CString>{L"1.600", L"1.340"}));
    // The June quarter has no figure here, and it must show as empty, not as 0.000, which would
    // read as an estimate of zero.
    EXPECT_EQ(ColumnTexts(*grid, sgaLow)[1], CString());
    // A negative estimate keeps its minus sign and its three decimals but isn't marked red.
    const GridCellText negative = grid->GetCellText(1, epsLow);
    EXPECT_EQ(negative.text, CString(L"-0.250"));
    EXPECT_FALSE(negative.red);
    EXPECT_EQ(grid->GetCellText(0, epsLow).text, CString(L"1.513"));

    const CString statement = OwnedCursorOf(*grid).GetStatement();
    // The symbol is bound to ?1, so the text holds the placeholder and the next check makes sure
    // AAPL itself isn't in it.
    EXPECT_NE(statement.Find(L"from Estimates WHERE Symbol = ?1 order by L_FiscalEndDate desc"), -1)
        << statement.ToUtf8();
    EXPECT_EQ(statement.Find(L"AAPL"), -1) << statement.ToUtf8();
    EXPECT_NE(dynamic_cast<CVDBCursorHistEstimates*>(&OwnedCursorOf(*grid)), nullptr);
}

// Strong Buy and Strong Sell lie in the table in the opposite order to the screen, so sorting or
// filtering by position would use the wrong one. The expected dates tell them apart: ascending
// strong buys start with January, ascending strong sells with March, whose empty value comes
// before 1 and 2.
TEST_F(GridFMPEarningsTest, RatingsSortOnTheTableFieldOfEachColumn) {
    auto grid = Bound<CGridFMPAnalystRatings>();
    const auto column = [&](CGridFMPAnalystRatings::Column c) { return grid->ColumnIndex(c); };
    EXPECT_EQ(ColumnTexts(*grid, column(CGridFMPAnalystRatings::kDate)),
              (std::vector<CString>{L"01-Mar-24", L"01-Feb-24", L"01-Jan-24"}));
    EXPECT_EQ(ColumnTexts(*grid, column(CGridFMPAnalystRatings::kBuy)),
              (std::vector<CString>{L"22", L"21", L"20"}));
    EXPECT_EQ(ColumnTexts(*grid, column(CGridFMPAnalystRatings::kStrongSell)),
              (std::vector<CString>{L"", L"2", L"1"}));
    EXPECT_NE(dynamic_cast<CVDBCursorHistAnalystRatings*>(&OwnedCursorOf(*grid)), nullptr);

    struct Case {
        CGridFMPAnalystRatings::Column sorted;
        bool ascending;
        const wchar_t* order;
        std::vector<double> dates;
    } const cases[] = {
        {CGridFMPAnalystRatings::kStrongBuy,
         true,
         L"order by analystRatingsStrongBuy asc",
         {45292, kMar1, 45323}},
        {CGridFMPAnalystRatings::kStrongBuy,
         false,
         L"order by analystRatingsStrongBuy desc",
         {45323, kMar1, 45292}},
        {CGridFMPAnalystRatings::kStrongSell,
         true,
         L"order by analystRatingsStrongSell asc",
         {kMar1, 45292, 45323}},
        {CGridFMPAnalystRatings::kHold, true, L"order by analystRatingsHold asc", {kMar1, 45323, 45292}},
    };
    for (const Case& c : cases) {
        // The same grid is sorted again in each round, so each sort must replace the one before.
        // The text looked for begins with \"order by\", which makes the chosen field the first
        // sort term.
        grid->Sort(column(c.sorted), c.ascending, false);
        EXPECT_EQ(ColumnNumbers(*grid, column(CGridFMPAnalystRatings::kDate)), c.dates)
            << CString(c.order).ToUtf8();
        const CString statement = OwnedCursorOf(*grid).GetStatement();
        EXPECT_NE(statement.Find(c.order), -1) << statement.ToUtf8();
    }

    // A header filter on "Strong Buy" filters the strong buys.
    FilterNumber(*grid, column(CGridFMPAnalystRatings::kStrongBuy), 10, CGridColumnFilterInfo::kGreater);
    EXPECT_EQ(ColumnNumbers(*grid, column(CGridFMPAnalystRatings::kDate)),
              (std::vector<double>{kMar1, 45323}));
    const CString filtered = OwnedCursorOf(*grid).GetStatement();
    EXPECT_NE(filtered.Find(L"analystRatingsStrongBuy >"), -1) << filtered.ToUtf8();
}

// Which database is read follows from the source name alone: the table name stays EODHDEarnings
// even for FMP, and only the source id in the lookup changes. A grid with no source yet reports
// the id 0.
TEST_F(GridFMPEarningsTest, EarningsReadTheEarningsTableOfTheNamedSourcesDatabase) {
    CGridFMPEarnings unset(Services());
    EXPECT_EQ(unset.GetSourceId(), 0);

    auto grid = Bound<CGridFMPEarnings>(L"FMP");
    EXPECT_EQ(grid->GetSourceId(), kFMP);
    // One single entry shows that neither constructing a grid nor InitGrid asks for a table; only
    // binding the source and symbol does.
    EXPECT_EQ(lookups_, (std::vector<Lookup>{{kFMP, L"EODHDEarnings"}}));
    const auto column = [&](CGridFMPEarnings::Column c) { return grid->ColumnIndex(c); };
    EXPECT_EQ(ColumnNumbers(*grid, column(CGridFMPEarnings::kFiscalEndDate)),
              (std::vector<double>{45381, 45290}));
    EXPECT_EQ(ColumnTexts(*grid, column(CGridFMPEarnings::kReportDate)),
              (std::vector<CString>{L"02-May-24", L"01-Feb-24"}));
    EXPECT_EQ(ColumnTexts(*grid, column(CGridFMPEarnings::kAnnounceTime)),
              (std::vector<CString>{L"amc", L"amc"}));
    EXPECT_EQ(ColumnNumbers(*grid, column(CGridFMPEarnings::kRevenue)),
              (std::vector<double>{90753000000, 119575000000}));
    EXPECT_EQ(ColumnNumbers(*grid, column(CGridFMPEarnings::kRevenueEstimated)),
              (std::vector<double>{90010000000, 117910000000}));
    // The store works the surprise out from the actual and the estimate.
    EXPECT_EQ(grid->GetCellText(0, column(CGridFMPEarnings::kEPSSurprise)).text, CString(L"0.030"));
    EXPECT_NE(OwnedCursorOf(*grid).GetStatement().Find(L"order by fld_L_FiscalEndDate desc"), -1);
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)"}));
    EXPECT_FALSE(grid->OnDoubleClick(GridHit::Cell, 0));
    // The double click above was left unhandled and sent nothing, unlike the one in the period
    // grid, which requests the row's symbol.
    EXPECT_TRUE(sent_.empty());

    // All three give no rows, each for its own reason. EODHD is asked under its own id and gets
    // null, since only FMP runs here. Nowhere has no source id and Yahoo has no historicals, and
    // for both the grid stops before any lookup.
    struct Case {
        const wchar_t* source;
        std::vector<Lookup> asked;
    } const cases[] = {
        {L"EODHD", {{kEODHD, L"EODHDEarnings"}}},
        {L"Nowhere", {}},
        {L"Yahoo", {}},
    };
    for (const Case& c : cases) {
        // Cleared before the grid is made, so the list holds this source's lookups alone.
        lookups_.clear();
        auto other = Bound<CGridFMPEarnings>(c.source);
        EXPECT_EQ(other->GetVirtualRowCount(), 0) << CString(c.source).ToUtf8();
        EXPECT_EQ(lookups_, c.asked) << CString(c.source).ToUtf8();
    }
}

// Every grid is first shown to have rows, so the zero after the updater stops can't come from
// missing data. make builds a fresh grid on each call, and the flag is set back for the next case.
TEST_F(GridFMPEarningsTest, ThePerSymbolGridsShowNothingWithoutASymbolStoredRowsOrTheUpdater) {
    struct Case {
        std::function<std::unique_ptr<CProviderGridCtrl>()> make;
        std::int32_t rows;
    } const cases[] = {
        {[&] { return Bound<CGridFMPEstimates>(); }, 2},
        {[&] { return Bound<CGridFMPAnalystRatings>(); }, 3},
        {[&] { return Bound<CGridFMPEarnings>(); }, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.make()->GetVirtualRowCount(), c.rows);
        updaterRunning_ = false;
        EXPECT_EQ(c.make()->GetVirtualRowCount(), 0);
        updaterRunning_ = true;
    }
    // The remaining ways to an empty grid: no symbol, a symbol with no stored rows, and a source
    // without historicals.
    EXPECT_EQ(Bound<CGridFMPEstimates>(L"FMP", L"")->GetVirtualRowCount(), 0);
    EXPECT_EQ(Bound<CGridFMPAnalystRatings>(L"FMP", L"IBM")->GetVirtualRowCount(), 0);
    EXPECT_EQ(Bound<CGridFMPEstimates>(L"Yahoo")->GetVirtualRowCount(), 0);
    EXPECT_EQ(Bound<CGridFMPAnalystRatings>()->MenuTexts(),
              (std::vector<CString>{L"Copy", L"Copy (with headers)"}));

    struct Key {
        const wchar_t* key;
        const wchar_t* expected;
    } const keys[] = {
        {CGridFMPEarnings::kStateKey, L"FMPEARNQ"},
        {CGridFMPEstimates::kStateKey, L"FMPESTIMATES"},
        {CGridFMPAnalystRatings::kStateKey, L"FMPANALYSTRATINGS"},
    };
    // The layout of each grid is kept under its key, so a changed string would no longer find the
    // layout saved before.
    for (const Key& k : keys) EXPECT_EQ(CString(k.key), CString(k.expected));
}

// Any day leads to the same month: 1, 15 and 29 February all give 1 to 29 February. The neighbours
// prove the bounds, as MRVL reports on 1 March and MSFT on 31 January, and each appears only in
// its own month. 45382 is 31 March and 45292 is 1 January. With no sort chosen, the rows come by
// symbol.
TEST_F(GridFMPEarningsTest, ThePeriodIsTheWholeMonthOfTheDateAndListsEverySymbolOfIt) {
    struct Case {
        std::int32_t date;
        std::int32_t first;
        std::int32_t last;
        std::vector<CString> symbols;
    } const cases[] = {
        // 29 February reported, 1 March and 31 January not.
        {kFeb15, kFeb1, kFeb29, {L"AAPL", L"DELL", L"HPQ", L"ZS"}},
        {kFeb1, kFeb1, kFeb29, {L"AAPL", L"DELL", L"HPQ", L"ZS"}},
        {kFeb29, kFeb1, kFeb29, {L"AAPL", L"DELL", L"HPQ", L"ZS"}},
        {kMar1, kMar1, 45382, {L"MRVL"}},
        {kJan31, 45292, kJan31, {L"MSFT"}},
    };
    for (const Case& c : cases) {
        // The historic window changes nothing: every symbol, whatever its status.
        for (const bool historicWindow : {false, true}) {
            auto grid = Period(L"FMP", c.date, historicWindow);
            EXPECT_EQ(grid->GetFirstDay(), c.first) << c.date;
            EXPECT_EQ(grid->GetLastDay(), c.last) << c.date;
            EXPECT_EQ(ColumnTexts(*grid, grid->ColumnIndex(CGridFMPEarningsPeriod::kSymbol)), c.symbols)
                << c.date << " " << historicWindow;
            const CString statement = OwnedCursorOf(*grid).GetStatement();
            // The status column must not even be named in the statement, so no window setting can
            // narrow the list by it.
            EXPECT_EQ(statement.Find(L"fldStatus"), -1) << statement.ToUtf8();
        }
    }

    auto grid = Period(L"FMP", kFeb15);
    // Reads the grid afresh at each call, so the same helper serves before and after the sort
    // below.
    const auto texts = [&](CGridFMPEarningsPeriod::Column column) {
        return ColumnTexts(*grid, grid->ColumnIndex(column));
    };
    // ZS has no FMPSymbols row.
    EXPECT_EQ(texts(CGridFMPEarningsPeriod::kName),
              (std::vector<CString>{L"Apple Inc.", L"Dell Technologies Inc.", L"HP Inc.", L""}));
    EXPECT_EQ(texts(CGridFMPEarningsPeriod::kExchange),
              (std::vector<CString>{L"NASDAQ", L"NYSE", L"NYSE", L""}));
    EXPECT_EQ(texts(CGridFMPEarningsPeriod::kCountry), (std::vector<CString>{L"US", L"US", L"US", L""}));
    // The rows stand in the order AAPL, DELL, HPQ, ZS. DELL and ZS both report on the last day of
    // the month, and 45349 is 27 February, so the list is plainly not ordered by report date.
    EXPECT_EQ(ColumnNumbers(*grid, grid->ColumnIndex(CGridFMPEarningsPeriod::kReportDate)),
              (std::vector<double>{kFeb1, kFeb29, 45349, kFeb29}));
    EXPECT_EQ(ColumnNumbers(*grid, grid->ColumnIndex(CGridFMPEarningsPeriod::kFiscalEndDate)),
              (std::vector<double>{45290, kFeb2, kJan31, kJan31}));
    EXPECT_EQ(texts(CGridFMPEarningsPeriod::kReportDate)[1], CString(L"29-Feb-24"));
    EXPECT_EQ(ColumnNumbers(*grid, grid->ColumnIndex(CGridFMPEarningsPeriod::kRevenue))[1], 22318000000);
    EXPECT_EQ(ColumnNumbers(*grid, grid->ColumnIndex(CGridFMPEarningsPeriod::kRevenueEstimated))[3],
              505000000);
    EXPECT_EQ(texts(CGridFMPEarningsPeriod::kEPSActual)[1], CString(L"2.200"));
    EXPECT_EQ(texts(CGridFMPEarningsPeriod::kAnnounceTime)[3], CString(L"amc"));

    // Sorting on a joined column orders by the symbols table's field.
    grid->Sort(grid->ColumnIndex(CGridFMPEarningsPeriod::kName), false, false);
    EXPECT_EQ(texts(CGridFMPEarningsPeriod::kSymbol),
              (std::vector<CString>{L"HPQ", L"DELL", L"AAPL", L"ZS"}));
}

// The grid shows FMP data, yet both ways to retrieve send the symbol to EODHD. This is the one
// grid here whose menu has a Retrieve entry.
TEST_F(GridFMPEarningsTest, ADoubleClickAndRetrieveAskEODHDForTheRowsSymbol) {
    auto grid = Period(L"FMP", kFeb15);
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)", L"Retrieve"}));
    EXPECT_TRUE(grid->OnDoubleClick(GridHit::Cell, 1));
    EXPECT_EQ(sent_, (std::vector<SentRequest>{{L"DELL", kEODHD, 10000, 1000, -1}}));
    // A hit outside the cells has no row; it is left unhandled and the list of requests stays at
    // one.
    EXPECT_FALSE(grid->OnDoubleClick(GridHit::Nothing, -1));
    EXPECT_EQ(sent_.size(), 1u);

    sent_.clear();
    // Two separate ranges, row 3 and then row 0. One request goes out per selected row, in the
    // order of the ranges and not of the rows, so ZS is asked for before AAPL.
    grid->SetSelection({{3, 0, 3, 0}, {0, 0, 0, 0}});
    grid->OnContextCommand(CProviderGridCtrl::kRetrieve);
    EXPECT_EQ(sent_, (std::vector<SentRequest>{{L"ZS", kEODHD, 10000, 1000, -1},
                                               {L"AAPL", kEODHD, 10000, 1000, -1}}));
}

// The period grid joins two tables and asks for both, the earnings first. With the updater stopped
// it still asks for the symbols table after the earnings table came back null. The symbols table
// has a name per provider, FMPSymbols or EODHDSymbols, while the earnings table has the same name
// in both.
TEST_F(GridFMPEarningsTest, OnlyTheSourcesNamedFMPOrEODHDGiveRowsFromTheirOwnDatabases) {
    struct Case {
        const wchar_t* source;
        bool running;
        std::int32_t rows;
        std::vector<Lookup> asked;
    } const cases[] = {
        {L"FMP", true, 4, {{kFMP, L"EODHDEarnings"}, {kFMP, L"FMPSymbols"}}},
        {L"FMP", false, 0, {{kFMP, L"EODHDEarnings"}, {kFMP, L"FMPSymbols"}}},
        {L"EODHD", true, 0, {{kEODHD, L"EODHDEarnings"}, {kEODHD, L"EODHDSymbols"}}},
        {L"Nowhere", true, 0, {}},
        {L"Yahoo", true, 0, {}},
    };
    for (const Case& c : cases) {
        // Both lines must come before Period(), which runs the lookups: the flag decides their
        // answers, and the cleared list keeps earlier cases out of the comparison.
        updaterRunning_ = c.running;
        lookups_.clear();
        auto grid = Period(c.source, kFeb15);
        EXPECT_EQ(grid->GetVirtualRowCount(), c.rows) << CString(c.source).ToUtf8();
        EXPECT_EQ(lookups_, c.asked) << CString(c.source).ToUtf8();
    }
}

}  // namespace
