// The per-symbol insider transactions and market capitalisation grids and the splits-of-a-month
// grid, headless over a real EODHD and a real FMP database written by the providers' stores from
// their recorded answers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/database/cursor_corporate.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_fundamentals_sections.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_readers.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/gui/grids/grid_insiders.h"
#include "engine/gui/grids/grid_market_cap.h"
#include "engine/gui/grids/grid_splits_period.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/providers/eodhd/eodhd_history_items.h"
#include "engine/providers/fmp/data/fmp_corporate_action_items.h"
#include "engine/providers/fmp/data/fmp_event_items.h"
#include "engine/providers/fmp/data/fmp_symbols.h"
#include "engine/providers/fmp/data/tests/fmp_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;

// Days of March 2024, and the days of AAPL's stored trades and market caps.
constexpr std::int32_t kMar1 = 45352;
// Days are counted as whole numbers from one fixed start, so 15 March is kMar1 + 14 = 45366 and 31
// March is kMar1 + 30 = 45382. The splits test looks for the two outer numbers in the text of its
// query.
constexpr std::int32_t kMar15 = 45366;
constexpr std::int32_t kMar26 = 45377;
constexpr std::int32_t kMar27 = 45378;
constexpr std::int32_t kMar28 = 45379;
constexpr std::int32_t kMar31 = 45382;
constexpr std::int32_t kApr1 = 45383;
constexpr std::int32_t kApr2 = 45384;
constexpr std::int32_t kApr10 = 45392;
// Far from the spring 2024 days on purpose: the split grid is moved here to show the split that
// came in through AAPL's own list and not through the quarter's calendar.
constexpr std::int32_t kAug31_2020 = 44074;

// A later trade of AAPL, stored after the recorded ones, in the section's shape.
constexpr const char* kLaterApple = R"({"InsiderTransactions": {
    "0": {"date": "2024-04-10", "ownerCik": "0001051401", "ownerName": "Timothy Cook", "transactionDate": "2024-04-08",
          "transactionCode": "S", "transactionAmount": 0, "transactionPrice": 169.0,
          "transactionAcquiredDisposed": "D", "postTransactionAmount": 3280000, "secLink": "http://www.sec.gov/d"}}})";

// gtest builds a new object of this class for each test, so the stores in the constructor run
// again every time and no test sees the filters, sorts or sent requests of another.
// ProviderTableSets is a base and not a member because bases are constructed before the members
// and destroyed after them, so it is in place for the whole life of the two databases below.
class GridInsidersMarketCapSplitsTest : public ::testing::Test, ProviderTableSets {
  protected:
    // The stores are void helpers because a fatal gtest assertion returns from its function and
    // can't stand in a constructor. When one fails, that helper stops and the constructor still
    // goes on to the next.
    GridInsidersMarketCapSplitsTest() {
        StoreEODHDTrades(jov::eodhd::test::ReadFixture("fundamentals_aapl.json"));
        // A second store to the same symbol, AAPL.US, which adds to the recorded trades: the tests
        // count three afterwards. The newest trade goes in last, so a grid that showed rows in
        // stored order would fail the newest-first check.
        StoreEODHDTrades(kLaterApple);
        StoreFMPTrades();
        StoreEODHDMarketCaps();
        StoreFMPMarketCaps();
        StoreFMPSplits();
    }

    // Args are what the grid's constructor takes before the services: a source id for the insider
    // grid, nothing for the other two. The lookup captures this fixture, so a grid must not be
    // used after the fixture is gone. InitGrid has run by the time the grid is returned, so tests
    // can go straight to columns and rows.
    template <class Grid, class... Args>
    std::unique_ptr<MenuRecordingGrid<Grid>> MakeGrid(Args... args) {
        auto grid = std::make_unique<MenuRecordingGrid<Grid>>(
            args..., TestServices(
                         catalog_,
                         [this](std::int32_t sourceId, const wchar_t* table) -> CVDBTableBase* {
                             if (sourceId == kEODHD) return eodhd_.Table(table);
                             if (sourceId == kFMP) return fmp_.Table(table);
                             // Ids other than these two, such as the 0 a market cap grid starts
                             // with, have no database. The null table leads to a null cursor and
                             // so to a grid without rows, as the last test shows for the cursor
                             // makers.
                             return nullptr;
                         },
                         sent_));
        grid->InitGrid();
        return grid;
    }
    // Tests name a column by its enum value and ColumnIndex turns that into its place in the
    // layout, so these checks don't depend on the order on screen. The grid type is deduced
    // because each grid class has its own Column enum.
    template <class Grid, class Column>
    static std::vector<CString> Texts(Grid& grid, Column column) {
        return ColumnTexts(grid, grid.ColumnIndex(column));
    }
    // Gives -1.0 when the row can't be had or the cell holds no number. That keeps a missing value
    // apart from a stored 0, which comes back as 0 even where the cell's text is empty.
    template <class Grid, class Column>
    static double Number(Grid& grid, std::int32_t row, Column column) {
        const auto* filled = grid.GetVirtualRow(row);
        if (!filled) return -1.0;
        const GridCellValue& value = filled->items[static_cast<size_t>(grid.ColumnIndex(column))].m_value;
        return value.Number() ? *value.Number() : -1.0;
    }
    // Reads from the top row down, so the result also checks the order of the rows. A grid without
    // rows gives an empty vector and not a failure.
    template <class Grid, class Column>
    static std::vector<double> Numbers(Grid& grid, Column column) {
        std::vector<double> numbers;
        for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row)
            numbers.push_back(Number(grid, row, column));
        return numbers;
    }

    CFieldCatalog catalog_;
    // Each database carries the source id that MakeGrid's lookup compares. Both have tables named
    // InsiderTransactions and MarketCap, so the id decides which one is read. The symbol keys
    // differ as well: the same share is AAPL.US here and AAPL in the FMP database.
    CEODHDDatabaseTables eodhd_{TestDatabasePath("h2_eodhd2"), 4, kEODHD};
    CEODHDDatabaseTables fmp_{TestDatabasePath("h2_fmp2"), 5, kFMP};
    // Collects what the grids ask to retrieve, so a test can compare it with the expected list. It
    // grows until the test clears it.
    std::vector<SentRequest> sent_;

  private:
    // The fundamentals' insider section stored as the EODHD updater stores it.
    void StoreEODHDTrades(const std::string& answerText) {
        ParsedAnswer answer(answerText);
        CEODHDList<CEODHDData_Fundamentals_InsiderTransactions_Transaction> trades;
        ParseInsiderTransactionList(answer.Section("InsiderTransactions"), trades);
        // Stops before anything is stored when the section gave no trades. Otherwise an answer
        // without the section would show up much later, as wrong row counts in the tests.
        ASSERT_FALSE(trades.empty());
        bool found = false;
        auto record = LoadInsiderTransactionsRecord(eodhd_.Table(L"InsiderTransactions"), L"AAPL.US", found);
        // The lock is held across the whole list, and the FMP helper below likewise takes it once
        // around its loop and not for each trade.
        record->LockTable();
        record->StoreEODHDList(EntryPointers(trades));
        record->UnlockTable();
    }
    // One page of FMP's insider trades, stored trade by trade as the FMP updater stores them.
    void StoreFMPTrades() {
        bool found = false;
        auto record = LoadInsiderTransactionsRecord(fmp_.Table(L"InsiderTransactions"), L"AAPL", found);
        record->LockTable();
        for (const auto& trade : jov::fmp::test::ReadList<CFMPData_InsiderTrading>(
                 jov::fmp::test::ReadFixture("insider_trading_aapl.json"))) {
            bool added = false;
            // A non-fatal check on purpose: a fatal one would return from the helper at the first
            // failed trade and leave the table locked, as UnlockTable comes after the loop.
            EXPECT_TRUE(record->StoreFMPItem(*trade, added));
        }
        record->UnlockTable();
    }
    // EODHD's answer (oldest first) with one more day whose value is 0, stored as a retrieval
    // stores its extras.
    void StoreEODHDMarketCaps() {
        // The edit matches the end of the last recorded entry, 28 March, and puts a third entry
        // "2" behind it. The new day, 26 March, is older than both recorded ones, so the list is
        // no longer in date order and the grid's newest-first order can't come from the order of
        // the answer.
        const std::string answer =
            EditedText(jov::eodhd::test::ReadFixture("market_cap_aapl_us.json"), R"("value":2647982000000})",
                       R"("value":2647982000000},"2":{"date":"2024-03-26","value":0})");
        CEODHDHistoricExtras extras;
        AppendEODHDMarketCaps(extras, answer);
        // Two recorded days plus the one edited in. This proves that the edit found its place and
        // that a day with the value 0 is not dropped in parsing.
        ASSERT_EQ(extras.marketCap.size(), 3u);
        std::int32_t last = 0;
        // The result is the number of days stored, here 3 with the zero day among them.
        // ReplaceDatedHistory serves both providers, and the lambda chooses the append that fits
        // the item type: AppendEODHD here, AppendFMP in the next helper.
        EXPECT_EQ(ReplaceDatedHistory<CVDBRecMarketCap>(
                      eodhd_.Table(L"MarketCap"), L"AAPL.US", extras.marketCap, last,
                      [](CVDBRecMarketCap& record, const auto& items, std::int32_t& lastDate) {
                          return record.AppendEODHD(items, lastDate);
                      }),
                  3);
    }
    // FMP's recorded page needs no edit, as it already holds three days with a 0 on the oldest.
    // Both databases end up with the same days and values, which lets one test check the two
    // sources with the same expected rows.
    void StoreFMPMarketCaps() {
        const auto caps =
            jov::fmp::test::ReadList<CFMPData_MarketCap>(jov::fmp::test::ReadFixture("market_cap_aapl.json"));
        std::int32_t last = 0;
        EXPECT_EQ(ReplaceDatedHistory<CVDBRecMarketCap>(
                      fmp_.Table(L"MarketCap"), L"AAPL", caps, last,
                      [](CVDBRecMarketCap& record, const auto& items, std::int32_t& lastDate) {
                          return record.AppendFMP(items, lastDate);
                      }),
                  3);
    }
    // The split calendar stored split by split as the bulk job stores it, AAPL's own splits as a
    // retrieval stores them, and the symbol rows of all but ZZZQ.
    void StoreFMPSplits() {
        // One table takes both kinds of split, so the grid finds them with the same query
        // whichever way they came in.
        CVDBTableBase* splits = fmp_.Table(L"BulkSplits");
        for (const auto& split : jov::fmp::test::ReadList<CFMPData_Splits>(
                 jov::fmp::test::ReadFixture("stock_split_calendar_2024q1.json"))) {
            bool added = false;
            EXPECT_TRUE(StoreBulkSplit(splits, *split, added));
        }
        // The per-symbol answer's "historical" list, the only array of it.
        const std::string apple = jov::fmp::test::ReadFixture("stock_split_aapl.json");
        // Cuts from the first '[' to the last ']'. The + 1 keeps the closing bracket: with the
        // brackets at 10 and 50 the length is 41. A second array in the answer would make the cut
        // span both and break the parsing.
        const auto appleSplits = jov::fmp::test::ReadList<CFMPData_Splits>(
            apple.substr(apple.find('['), apple.rfind(']') - apple.find('[') + 1));
        std::int32_t last = 0;
        // Stored after the calendar and for AAPL alone. The March splits of the other symbols must
        // survive this replace, and the month test finds them still there.
        EXPECT_EQ(ReplaceDatedHistory<CVDBRecBulkSplits>(
                      splits, L"AAPL", appleSplits, last,
                      [](CVDBRecBulkSplits& record, const auto& items, std::int32_t& lastDay) {
                          return record.StoreSplitList(items, lastDay);
                      }),
                  2);
        // Name, exchange and country slots of FMPSymbols.
        struct Row {
            const wchar_t* symbol;
            const wchar_t* name;
            const wchar_t* exchange;
            const wchar_t* country;
        } const rows[] = {{L"AAPL", L"Apple Inc.", L"NASDAQ", L"US"},
                          {L"NVDA", L"NVIDIA Corporation", L"NASDAQ", L"US"},
                          {L"AVGO", L"Broadcom Inc.", L"NASDAQ", L"US"},
                          {L"TM", L"Toyota Motor Corporation", L"NYSE", L"JP"},
                          {L"CMG", L"Chipotle Mexican Grill, Inc.", L"NYSE", L"US"}};
        // ZZZQ has a split but gets no row here. That gives the tests a split without a partner in
        // the join, which must stay in the grid with an empty name, exchange and country.
        for (const Row& row : rows) {
            bool found = false;
            StoreSymbolTexts(LoadFMPSymbolRecord(fmp_.Table(L"FMPSymbols"), row.symbol, true, found),
                             {{1, row.name}, {2, row.exchange}, {16, row.country}});
        }
    }
};

using Insider = CGridInsiderTransactions::Column;
using Cap = CGridMarketCap::Column;
using Split = CGridSplitsPeriod::Column;

// One loop checks three grids against parallel lists, where entry n of each list belongs to column
// n. The insider ids are not in rising order, as 72013 and 72014 follow 72002, so a column's place
// can't be worked out from its id.
TEST_F(GridInsidersMarketCapSplitsTest, TheGridsBuildTheirColumnsInOrder) {
    struct Case {
        std::unique_ptr<CProviderGridCtrl> grid;
        std::vector<CString> captions;
        std::vector<std::int32_t> ids;
        std::vector<std::int32_t> widths;
    };
    Case cases[3];
    // The widths are built with round brackets, which make 13 entries of 180. Braces would make a
    // list of two entries, 13 and 180.
    cases[0] = {
        MakeGrid<CGridInsiderTransactions>(kEODHD),
        {L"Date", L"Owner CIK", L"Owner Name", L"Owner Relationship", L"Owner Title", L"Transaction Date",
         L"Report Date", L"Transaction Code", L"Transaction Amount", L"Transaction Price",
         L"Transaction Acquired Disposed", L"Post Transaction Amount", L"SEC link"},
        {72000, 72001, 72002, 72013, 72014, 72003, 72012, 72004, 72005, 72006, 72007, 72008, 72009},
        std::vector<std::int32_t>(13, 180)};
    cases[1] = {MakeGrid<CGridMarketCap>(), {L"Market Cap Date", L"Market Cap"}, {70160, 70161}, {180, 180}};
    cases[2] = {
        MakeGrid<CGridSplitsPeriod>(),
        {L"Symbol", L"Name", L"Exchange", L"Country", L"Split Date", L"Split Factor", L"Split Reason"},
        {300605, 300606, 300607, 300702, 70100, 70101, 70102},
        {80, 80, 80, 100, 80, 80, 80}};
    for (const Case& c : cases) {
        CGridColumnLayout& layout = c.grid->GetLayout();
        // Fatal because the loop below takes its count from the layout and uses it to index the
        // expected lists. A layout with a column too many would read past their ends.
        ASSERT_EQ(layout.GetColumnCount(), static_cast<std::int32_t>(c.captions.size()));
        for (std::int32_t n = 0; n < layout.GetColumnCount(); ++n) {
            const size_t at = static_cast<size_t>(n);
            EXPECT_EQ(layout.GetColumn(n)->GetCaption(), c.captions[at]) << n;
            EXPECT_EQ(layout.GetColumn(n)->m_nId, c.ids[at]) << n;
            EXPECT_EQ(layout.GetColumn(n)->m_nWidth, c.widths[at]) << n;
        }
    }
    // The casts give back the type each grid was made with above, which is needed because the
    // ColumnIndex of a grid class takes that class's own enum.
    auto& insiders = static_cast<CGridInsiderTransactions&>(*cases[0].grid);
    EXPECT_EQ(insiders.GetLayout().GetColumn(insiders.ColumnIndex(Insider::kDate))->m_nFormat, 110);
    EXPECT_EQ(insiders.GetLayout().GetColumn(insiders.ColumnIndex(Insider::kTransactionAmount))->m_nDecimals,
              3);
    // The owner title is the fifth column on screen but field 13 of the cursor. Place on screen
    // and cursor field are separate numbers and must not be swapped for each other.
    EXPECT_EQ(insiders.GetLayout().GetColumn(insiders.ColumnIndex(Insider::kOwnerTitle))->CursorField(), 13);
    auto& caps = static_cast<CGridMarketCap&>(*cases[1].grid);
    EXPECT_EQ(caps.GetLayout().GetColumn(caps.ColumnIndex(Cap::kDate))->m_nFormat, 110);
    EXPECT_EQ(caps.GetLayout().GetColumn(caps.ColumnIndex(Cap::kMarketCap))->m_nDecimals, 0);
    auto& splits = static_cast<CGridSplitsPeriod&>(*cases[2].grid);
    EXPECT_EQ(splits.GetLayout().GetColumn(splits.ColumnIndex(Split::kName))->CursorField(), 6);
    EXPECT_EQ(splits.GetLayout().GetColumn(splits.ColumnIndex(Split::kCountry))->CursorField(), 8);
    EXPECT_EQ(splits.GetLayout().GetColumn(splits.ColumnIndex(Split::kSplitFactor))->m_nDecimals, 3);
    // The splits grid has its source from the start. The market cap grid has source 0 until
    // SetSourceAndSymbol names one.
    EXPECT_EQ(splits.GetSourceId(), kFMP);
    EXPECT_EQ(caps.GetSourceId(), 0);
}

// The source given to the constructor is only a starting value. One grid is switched to FMP and
// back to EODHD to show that the last name decides both the id and the table that is read.
TEST_F(GridInsidersMarketCapSplitsTest, AnInsiderGridReadsTheTableOfTheLastSourceName) {
    auto grid = MakeGrid<CGridInsiderTransactions>(kEODHD);
    EXPECT_EQ(grid->GetSourceId(), kEODHD);
    EXPECT_EQ(grid->GetVirtualRowCount(), 0);

    // Built for EODHD, handed FMP: FMP's trade of its own recorded page.
    grid->SetSourceAndSymbol(L"FMP", L"AAPL");
    EXPECT_EQ(grid->GetSourceId(), kFMP);
    ASSERT_EQ(grid->GetVirtualRowCount(), 1);
    EXPECT_EQ(Texts(*grid, Insider::kOwnerName), std::vector<CString>{L"Kondo Chris"});
    EXPECT_EQ(Texts(*grid, Insider::kOwnerRelationship),
              std::vector<CString>{L"officer: Principal Accounting Officer"});
    // FMP's Date is the day of the trade itself. The report date is another column and lies two
    // days later: 45383 + 2 = 45385.
    EXPECT_EQ(Number(*grid, 0, Insider::kDate), kApr1);
    EXPECT_EQ(Number(*grid, 0, Insider::kReportDate), 45385);  // filed 3 April
    EXPECT_EQ(Number(*grid, 0, Insider::kTransactionAmount), 8055);
    EXPECT_EQ(Number(*grid, 0, Insider::kTransactionPrice), 168.75);

    // Back to EODHD: its trades, the newest Date first whatever order they were stored in.
    grid->SetSourceAndSymbol(L"EODHD", L"AAPL.US");
    EXPECT_EQ(grid->GetSourceId(), kEODHD);
    EXPECT_EQ(Texts(*grid, Insider::kOwnerName),
              (std::vector<CString>{L"Timothy Cook", L"Chris Kondo", L"Deirdre O'Brien"}));
    EXPECT_EQ(Numbers(*grid, Insider::kDate), (std::vector<double>{kApr10, kApr2, kMar15}));
    EXPECT_EQ(Texts(*grid, Insider::kOwnerCik)[0], CString(L"0001051401"));
    // The trade of 10 April was stored with an amount of 0 and shows an empty text. Other amounts
    // show three decimals, so 8055 becomes 8055.000.
    EXPECT_EQ(Texts(*grid, Insider::kTransactionAmount)[0], CString());  // an amount of 0
    EXPECT_EQ(Texts(*grid, Insider::kTransactionAmount)[1], CString(L"8055.000"));
    EXPECT_EQ(Texts(*grid, Insider::kReportDate)[0], CString());  // EODHD sends no report date
    // Read after the last change of source, so this is the query behind the rows just checked.
    // Find gives -1 for text that is not there: EXPECT_NE asks for a piece to be present,
    // EXPECT_EQ for it to be absent.
    const CString& statement = OwnedCursorOf(*grid).GetStatement();
    EXPECT_NE(statement.Find(L"order by fld_L_dDate desc"), -1) << statement.ToUtf8();
    EXPECT_EQ(statement.Find(L"AAPL"), -1) << statement.ToUtf8();  // the symbol is bound

    // No Retrieve here, unlike the menu of the splits grid.
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)"}));
}

// Source and symbol must fit together exactly. AAPL.US exists under EODHD alone, so asking FMP for
// it finds nothing, and the source name is compared with its case, so "fmp" is no source.
TEST_F(GridInsidersMarketCapSplitsTest, PerSymbolGridsShowNoRowsWithoutTheirSourceOrSymbol) {
    struct Case {
        const wchar_t* source;
        const wchar_t* symbol;
        std::int32_t insiderRows;
        std::int32_t capRows;
    } const cases[] = {{L"EODHD", L"AAPL.US", 3, 3}, {L"FMP", L"AAPL", 1, 3},     {L"FMP", L"AAPL.US", 0, 0},
                       {L"EODHD", L"", 0, 0},        {L"Nowhere", L"AAPL", 0, 0}, {L"fmp", L"AAPL", 0, 0}};
    for (const Case& c : cases) {
        const std::string what = CString(c.source).ToUtf8() + " " + CString(c.symbol).ToUtf8();
        // Built for FMP on purpose. "Nowhere" with the symbol AAPL, which FMP does hold, must
        // still give 0 rows, so an unknown name may not fall back to the source the grid was built
        // with.
        auto insiders = MakeGrid<CGridInsiderTransactions>(kFMP);
        insiders->SetSourceAndSymbol(c.source, c.symbol);
        EXPECT_EQ(insiders->GetVirtualRowCount(), c.insiderRows) << what;
        auto caps = MakeGrid<CGridMarketCap>();
        caps->SetSourceAndSymbol(c.source, c.symbol);
        EXPECT_EQ(caps->GetVirtualRowCount(), c.capRows) << what;
    }
}

TEST_F(GridInsidersMarketCapSplitsTest, MarketCapsComeNewestFirstAndZeroShowsEmpty) {
    auto grid = MakeGrid<CGridMarketCap>();
    for (const wchar_t* source : {L"EODHD", L"FMP"}) {
        // The CString makes this a comparison of text. Two plain wide pointers would be compared
        // by address.
        grid->SetSourceAndSymbol(source, CString(source) == L"EODHD" ? L"AAPL.US" : L"AAPL");
        const std::string what = CString(source).ToUtf8();
        EXPECT_EQ(Numbers(*grid, Cap::kDate), (std::vector<double>{kMar28, kMar27, kMar26})) << what;
        EXPECT_EQ(Texts(*grid, Cap::kDate), (std::vector<CString>{L"28-Mar-24", L"27-Mar-24", L"26-Mar-24"}))
            << what;
        // Exact comparison is fine here, as a double holds whole numbers of this size without
        // rounding. The 0 is still there as a number while its text, checked below, is empty.
        EXPECT_EQ(Numbers(*grid, Cap::kMarketCap), (std::vector<double>{2647982000000, 2676255000000, 0}))
            << what;
        const std::vector<CString> caps = Texts(*grid, Cap::kMarketCap);
        // Fatal, because the next lines index the first and third entries.
        ASSERT_EQ(caps.size(), 3u);
        EXPECT_NE(caps[0], CString()) << what;
        EXPECT_EQ(caps[2], CString()) << what;
    }
    // A sort by the value runs in the query.
    grid->Sort(grid->ColumnIndex(Cap::kMarketCap), true, false);
    // The loop left the grid on FMP. Rising by value gives 0 on 26 March, then 2647982000000 on 28
    // March, then 2676255000000 on 27 March, which is neither order of the dates, so the sort
    // can't be mistaken for one by day.
    EXPECT_EQ(Numbers(*grid, Cap::kDate), (std::vector<double>{kMar26, kMar28, kMar27}));
}

// The first, a middle and the last day are tried because the grid must widen whatever day it is
// handed to the whole month, both ends included.
TEST_F(GridInsidersMarketCapSplitsTest, AnyDayOfMarchGivesTheSplitsOfFirstToLastOfMarch) {
    auto grid = MakeGrid<CGridSplitsPeriod>();
    EXPECT_EQ(grid->GetVirtualRowCount(), 0);
    for (const std::int32_t day : {kMar1, kMar15, kMar31}) {
        grid->SetSourceAndMonth(L"FMP", day);
        EXPECT_EQ(grid->GetFirstDay(), kMar1) << day;
        EXPECT_EQ(grid->GetLastDay(), kMar31) << day;
        // 29 February and 1 April stay out; ordered by symbol.
        EXPECT_EQ(Texts(*grid, Split::kSymbol), (std::vector<CString>{L"AVGO", L"NVDA", L"TM", L"ZZZQ"}))
            << day;
    }
    // In the order of the symbols above: AVGO on the 15th, NVDA on the 1st, TM on the 20th (45352
    // + 19 = 45371) and ZZZQ on the 31st. NVDA and ZZZQ sit on the two edges of the month and
    // prove that both bounds count as inside.
    EXPECT_EQ(Numbers(*grid, Split::kSplitDate), (std::vector<double>{kMar15, kMar1, 45371, kMar31}));
    EXPECT_EQ(Texts(*grid, Split::kSplitDate)[0], CString(L"15-Mar-24"));
    // The factor is the first number of the reason divided by the second. ZZZQ's "1.000 : 5.000"
    // gives 1 / 5 = 0.2, a split that lowers the number of shares.
    EXPECT_EQ(Numbers(*grid, Split::kSplitFactor), (std::vector<double>{10, 10, 2, 0.2}));
    EXPECT_EQ(Texts(*grid, Split::kSplitReason)[3], CString(L"1.000 : 5.000"));
    EXPECT_EQ(Texts(*grid, Split::kName), (std::vector<CString>{L"Broadcom Inc.", L"NVIDIA Corporation",
                                                                L"Toyota Motor Corporation", L""}));
    EXPECT_EQ(Texts(*grid, Split::kExchange), (std::vector<CString>{L"NASDAQ", L"NASDAQ", L"NYSE", L""}));
    EXPECT_EQ(Texts(*grid, Split::kCountry), (std::vector<CString>{L"US", L"US", L"JP", L""}));
    const CString& statement = OwnedCursorOf(*grid).GetStatement();
    // The outer join is what keeps ZZZQ in the list. An inner join would drop splits whose symbol
    // has no row in FMPSymbols.
    EXPECT_NE(
        statement.Find(L"left outer join FMPSymbols on BulkSplits.fld_Symbol = FMPSymbols.fldSymbolKey"), -1)
        << statement.ToUtf8();
    EXPECT_NE(statement.Find(L"BulkSplits.fld_Date >= 45352 and BulkSplits.fld_Date <= 45382"), -1)
        << statement.ToUtf8();
    EXPECT_NE(statement.Find(L" order by fld_Symbol asc"), -1) << statement.ToUtf8();

    // AAPL's own splits, stored by its retrieval, show in their month.
    grid->SetSourceAndMonth(L"FMP", kAug31_2020);
    EXPECT_EQ(Texts(*grid, Split::kSymbol), std::vector<CString>{L"AAPL"});
    EXPECT_EQ(Texts(*grid, Split::kName), std::vector<CString>{L"Apple Inc."});
    EXPECT_EQ(Numbers(*grid, Split::kSplitFactor), std::vector<double>{4});
}

// Name and country come from the joined table, so sorting and filtering on them works only if the
// query itself does it. ZZZQ has no name and therefore comes first in rising order and last in
// falling order.
TEST_F(GridInsidersMarketCapSplitsTest, SplitsSortAndFilterOnTheJoinedSymbolColumns) {
    auto grid = MakeGrid<CGridSplitsPeriod>();
    grid->SetSourceAndMonth(L"FMP", kMar15);
    grid->Sort(grid->ColumnIndex(Split::kName), true, false);
    EXPECT_NE(OwnedCursorOf(*grid).GetStatement().Find(L"order by fldName asc"), -1);
    EXPECT_EQ(Texts(*grid, Split::kSymbol), (std::vector<CString>{L"ZZZQ", L"AVGO", L"NVDA", L"TM"}));
    grid->Sort(grid->ColumnIndex(Split::kName), false, false);
    EXPECT_EQ(Texts(*grid, Split::kSymbol), (std::vector<CString>{L"TM", L"NVDA", L"AVGO", L"ZZZQ"}));

    // "jp" finds JP and "corporation" finds two names written with a capital C, so case doesn't
    // count. ZZZQ has no country and is missing from the US rows. The text with the quote is
    // looked for as it stands and matches no country.
    struct Case {
        Split column;
        const wchar_t* text;
        std::vector<CString> symbols;
    } const cases[] = {{Split::kCountry, L"jp", {L"TM"}},
                       {Split::kCountry, L"US", {L"AVGO", L"NVDA"}},
                       {Split::kCountry, L"' OR 1=1 --", {}},
                       {Split::kName, L"corporation", {L"NVDA", L"TM"}},
                       {Split::kSymbol, L"zz", {L"ZZZQ"}}};
    for (const Case& c : cases) {
        // A new grid for each case, so that the filter of one can't narrow the rows of the next.
        auto filtered = MakeGrid<CGridSplitsPeriod>();
        filtered->SetSourceAndMonth(L"FMP", kMar15);
        FilterContains(*filtered, filtered->ColumnIndex(c.column), c.text);
        EXPECT_EQ(Texts(*filtered, Split::kSymbol), c.symbols) << CString(c.text).ToUtf8();
        const CString& statement = OwnedCursorOf(*filtered).GetStatement();
        EXPECT_EQ(statement.Find(c.text), -1) << statement.ToUtf8();  // the text is bound
        if (c.column == Split::kCountry) {
            EXPECT_NE(statement.Find(L"lower(fldCountry) LIKE ?"), -1) << statement.ToUtf8();
        }
    }
}

TEST_F(GridInsidersMarketCapSplitsTest, TheSplitsGridShowsNothingForAnotherSource) {
    for (const wchar_t* source : {L"EODHD", L"Nowhere", L"fmp"}) {
        auto grid = MakeGrid<CGridSplitsPeriod>();
        grid->SetSourceAndMonth(source, kMar15);
        EXPECT_EQ(grid->GetVirtualRowCount(), 0) << CString(source).ToUtf8();
        // For a foreign source there is no cursor at all, which is stricter than a cursor without
        // rows.
        EXPECT_EQ(grid->GetCursor(), nullptr) << CString(source).ToUtf8();
    }
    // Handed FMP again, it reads the FMP tables.
    auto grid = MakeGrid<CGridSplitsPeriod>();
    // The order matters: the foreign source comes first, to show that the grid is not stuck on
    // nothing once it has refused a name.
    grid->SetSourceAndMonth(L"EODHD", kMar15);
    grid->SetSourceAndMonth(L"FMP", kMar15);
    EXPECT_EQ(grid->GetVirtualRowCount(), 4);
}

TEST_F(GridInsidersMarketCapSplitsTest, SplitsRetrieveAndDoubleClickAskForTheRowsSymbolFromFMP) {
    auto grid = MakeGrid<CGridSplitsPeriod>();
    grid->SetSourceAndMonth(L"FMP", kMar15);
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)", L"Retrieve"}));
    // Two blocks of one cell, in rows 1 and 2 counted from 0. With the rows ordered AVGO, NVDA,
    // TM, ZZZQ, these are NVDA and TM, and the requests follow in that order.
    grid->SetSelection({{1, 0, 1, 0}, {2, 0, 2, 0}});
    grid->OnContextCommand(CProviderGridCtrl::kRetrieve);
    EXPECT_EQ(sent_,
              (std::vector<SentRequest>{{L"NVDA", kFMP, 10000, 1000, -1}, {L"TM", kFMP, 10000, 1000, -1}}));

    // Without this the two requests from the menu would still stand in front of the one from the
    // double click.
    sent_.clear();
    EXPECT_TRUE(grid->OnDoubleClick(GridHit::Cell, 0));
    // A click outside the cells is refused and sends nothing, which the list below confirms by
    // holding just AVGO's request.
    EXPECT_FALSE(grid->OnDoubleClick(GridHit::Nothing, -1));
    EXPECT_EQ(sent_, (std::vector<SentRequest>{{L"AVGO", kFMP, 10000, 1000, -1}}));
}

TEST_F(GridInsidersMarketCapSplitsTest, CursorsWithoutTheirTablesHaveNoRows) {
    // These two makers give no cursor for a missing table. The splits maker below does give one
    // when just the symbols table is missing, so there the row count is what has to be checked,
    // after a Requery.
    EXPECT_EQ(MakeInsiderTransactionsGridCursor(nullptr, L"AAPL"), nullptr);
    EXPECT_EQ(MakeMarketCapGridCursor(nullptr, L"AAPL"), nullptr);
    // Splits without the symbols table would lose their period: no rows rather than all.
    auto splits = MakeBulkSplitsPeriodGridCursor(fmp_.Table(L"BulkSplits"), nullptr, kMar1, kMar31, false);
    ASSERT_NE(splits, nullptr);
    splits->Requery({}, {});
    EXPECT_EQ(splits->GetRowCount(), 0);

    // With the FMP tables closed the splits grid has no rows.
    auto grid = std::make_unique<CGridSplitsPeriod>(TestServices(
        catalog_, [](std::int32_t, const wchar_t*) -> CVDBTableBase* { return nullptr; }, sent_));
    // This grid is made without MakeGrid because it needs a lookup that finds no table, so
    // InitGrid has to be called by hand.
    grid->InitGrid();
    grid->SetSourceAndMonth(L"FMP", kMar15);
    EXPECT_EQ(grid->GetVirtualRowCount(), 0);
}

}  // namespace
