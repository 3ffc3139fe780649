// A symbol's dividends and splits grids, headless over real databases: an EODHD and an FMP
// provider database written through the providers' stores from their recorded answers, and the
// historic databases of EODHD and Tradier written through the historic store with a retrieval's
// dividends and splits.

#include "engine/gui/localviews/grid_historic_divsplits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "common/grid/grid_column_layout.h"
#include "engine/core/json_item.h"
#include "engine/database/cursor.h"
#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/table_hist_dividends.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_readers.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/rec_eodhd_dividends.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/gui/localviews/tests/yahoo_historic_store.h"
#include "engine/historic/dbmanager/hist_data_tables.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/providers/fmp/data/fmp_corporate_action_items.h"
#include "engine/providers/fmp/data/fmp_symbols.h"
#include "engine/providers/fmp/data/tests/fmp_test_support.h"
#include "engine/settings/global_options.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

namespace {

using namespace jov::grids::test;

// The id ties three places together: Services() maps the name YAHOO to it, historicDatabase
// returns yahoo_ for it, and SetUp stores under it. A different value in one of them would give
// the YAHOO case its zero rows for the wrong reason.
constexpr std::int32_t kYahoo = 1001;

// OLE day numbers: the historic rows of 2024, and the recorded answers' days.
constexpr std::int32_t kJan19 = 45310;
// The four days of the historic rows lie ten apart, so 45320 is at once a split's day, the paid
// date of the Jan 19 dividend and the declared date of the Feb 8 one.
constexpr std::int32_t kJan29 = 45320;
constexpr std::int32_t kFeb8 = 45330;
constexpr std::int32_t kFeb18 = 45340;
constexpr std::int32_t kNov10_2023 = 45240;
// One day after kFeb8, so the provider's newest dividend and Tradier's never share an ex date, and
// rows read from the wrong database fail the comparison.
constexpr std::int32_t kFeb9_2024 = 45331;
constexpr std::int32_t kJun9_2014 = 41799;
constexpr std::int32_t kAug31_2020 = 44074;

// One stored dividend of a historic database.
CDividendItem HistoricDividend(std::int32_t exDate, double amount, double franked, const wchar_t* type) {
    // Each date gets its own distance from exDate, so a grid that reads one date column for
    // another shows a wrong day. For exDate 45330 and amount 1.67 the row holds paid 45340, record
    // 45331, declared 45320 and an adjusted amount of 0.835. No currency is set here; SetUp writes
    // one into the table afterwards.
    CDividendItem item;
    item.exDate = exDate;
    item.paidDate = exDate + 10;
    item.recordDate = exDate + 1;
    item.declaredDate = exDate - 10;
    item.amount = amount;
    item.adjustedAmount = amount / 2;
    item.frankedPercent = franked;
    item.type = type;
    return item;
}

CSplitItem HistoricSplit(std::int32_t date, double factor, const wchar_t* reason) {
    CSplitItem item;
    item.date = date;
    item.factor = factor;
    item.reason = reason;
    return item;
}

// Day numbers reach the grid as doubles; the cast keeps the whole day, so 45330.75 would count as
// 45330.
std::vector<std::int32_t> Days(CjovBCGPGridCtrl& grid, std::int32_t column) {
    std::vector<std::int32_t> days;
    for (const double day : ColumnNumbers(grid, column)) days.push_back(static_cast<std::int32_t>(day));
    return days;
}

// GoogleTest builds a new fixture object for each test, so the two flags and the two logs start
// afresh every time. The tests change gridsReady_ and updatersRunning_ and the service callbacks
// read them when called, which is how one set of stored databases serves both the filled and the
// empty cases.
class DividendsAndSplitsGridTest : public ::testing::Test, ProviderTableSets {
  protected:
    // Both provider databases are of one class, told apart by their file and source id. They exist
    // before SetUp runs, which only fills their tables.
    DividendsAndSplitsGridTest()
        : eodhd_(TestDatabasePath("h2_eodhd2"), 4, kEODHD), fmp_(TestDatabasePath("h2_fmp2"), 5, kFMP) {}

    // The order matters: the global options and the callbacks of settings_ are in place before the
    // first MakeHistoric, which hands settings_ to a manager and initialises it.
    void SetUp() override {
        options_.Initialize();
        SetGlobalOptions(&options_);
        const std::filesystem::path home = jov::test::TestHome();
        std::filesystem::create_directories(home / "legacy");
        dataFolder_ = CString((home / "data").string() + "/");
        legacyFolder_ = CString((home / "legacy").string() + "/");
        settings_.getString = [this](std::int32_t id) {
            return id == 22 ? dataFolder_ : id == 23 ? legacyFolder_ : CString();
        };
        // The callback captures this and reads gridsReady_ at each call, so a test can turn
        // readiness off after the databases were built and filled. Any other option reads as 0.
        settings_.getLong = [this](std::int32_t id) {
            return id == CHistDBManager::kGridsReadyOption ? gridsReady_ : 0;
        };
        // Tradier's IBM: two dividends and two splits. EODHD's AAPL.US in its historic database:
        // a dividend the grid must not show (the provider table's are shown) and one split.
        tradier_ = MakeHistoric(kTradier);
        // Rows go in oldest first while the tests expect Feb 8 before Jan 19, so the order they
        // see must come from the grid's selection and not from the order of storing.
        jov::localviews::test::StoreCorporateActions(
            *tradier_, kTradier, L"IBM",
            {HistoricDividend(kJan19, 1.66, 12.5, L"Cash"), HistoricDividend(kFeb8, 1.67, 0, L"Special")},
            {HistoricSplit(kJan29, 2.0, L"Forward"), HistoricSplit(kFeb18, 0.5, L"Reverse")});
        eodhdHistoric_ = MakeHistoric(kEODHD);
        // The amount 9.99 and the day Jan 19 occur in none of the rows expected for EODHD, so a
        // dividend taken from this database instead of the provider's table shows up at once.
        jov::localviews::test::StoreCorporateActions(*eodhdHistoric_, kEODHD, L"AAPL.US",
                                                     {HistoricDividend(kJan19, 9.99, 0, L"Cash")},
                                                     {HistoricSplit(kJan29, 4.0, L"Forward")});
        yahoo_ = MakeHistoric(kYahoo);
        // Two empty lists: Yahoo gets a real database that was handed IBM without a dividend or
        // split, which is what the YAHOO case of no rows relies on.
        jov::localviews::test::StoreCorporateActions(*yahoo_, kYahoo, L"IBM", {}, {});
        // A historic row may hold a currency; the grid shows none.
        CVDBTableHistDividends* dividends = tradier_->GetDataTables()->GetDividendsTable();
        // Guards the dereference below. A fatal failure in SetUp also keeps the test body from
        // running, while TearDown still runs.
        ASSERT_NE(dividends, nullptr);
        // The statement has no condition, so both Tradier dividends get the currency. The empty
        // Currency cells expected later therefore show that the grid leaves the value out, not
        // that none was stored.
        dividends->GetOwner()->Kit()->Execute("UPDATE Dividends SET fld_String_Currency = 'USD'");

        // A failed ASSERT inside either helper returns only from that helper, so SetUp goes on;
        // GoogleTest still skips the test body because the failure is recorded as fatal.
        StoreEODHDDividends();
        StoreFMPDividendsAndSplits();
    }
    // The managers go first, while the global options are still set. The global pointer must then
    // be cleared because it points at options_, a member that dies with the fixture.
    void TearDown() override {
        tradier_.reset();
        eodhdHistoric_.reset();
        yahoo_.reset();
        SetGlobalOptions(nullptr);
    }

    // The caller owns the manager and must pass the same source id when it stores rows into it.
    // The callbacks of settings_ have to be assigned beforehand.
    std::unique_ptr<CHistDBManager> MakeHistoric(std::int32_t sourceId) {
        auto database = std::make_unique<CHistDBManager>(settings_);
        database->Init(sourceId);
        return database;
    }

    // EODHD's dividends answer for AAPL.US, stored as a retrieval stores it.
    void StoreEODHDDividends() {
        // Each list entry is built from the address of an element inside answer.document.
        // Declaring answer before list means it is destroyed after it, so those addresses stay
        // valid as long as the entries exist.
        ParsedAnswer answer(ReadFixture("dividends_aapl_us.json"));
        CEODHDList<CEODHDData_Dividends> list;
        for (auto& element : answer.document.GetArray())
            list.push_back(std::make_unique<CEODHDData_Dividends>(std::make_unique<CJsonItem>(&element)));
        std::int32_t lastDay = 0;
        // Only asks that something was stored; the tests that read the grid check for exactly two
        // rows.
        ASSERT_GT(ReplaceEODHDDividends(eodhd_.Table(L"Dividends"), L"AAPL.US", EntryPointers(list), lastDay),
                  0);
    }

    // FMP's dividends and splits answers for AAPL (their "historical" lists), stored as a
    // retrieval stores them, and the split calendar stored as the bulk job stores it.
    void StoreFMPDividendsAndSplits() {
        const auto dividends = jov::fmp::test::ReadList<CFMPData_Dividends>(
            HistoricalList(jov::fmp::test::ReadFixture("dividends_aapl.json")));
        std::int32_t lastDay = 0;
        ASSERT_GT(ReplaceFMPDividends(fmp_.Table(L"Dividends"), L"AAPL", EntryPointers(dividends), lastDay),
                  0);

        // The calendar's splits and AAPL's own go into the same table, so the FMP splits grid has
        // to select by symbol: rows of other symbols would break the expected list of two.
        CVDBTableBase* splits = fmp_.Table(L"BulkSplits");
        for (const auto& split : jov::fmp::test::ReadList<CFMPData_Splits>(
                 jov::fmp::test::ReadFixture("stock_split_calendar_2024q1.json"))) {
            // EXPECT instead of ASSERT, so one split that fails to store is reported and the loop
            // still handles the rest.
            bool added = false;
            EXPECT_TRUE(StoreBulkSplit(splits, *split, added));
        }
        const auto appleSplits = jov::fmp::test::ReadList<CFMPData_Splits>(
            HistoricalList(jov::fmp::test::ReadFixture("stock_split_aapl.json")));
        // The two rows are the splits of 2014 and 2020 that the FMP tests list. ASSERT ends the
        // helper if the count differs, since those expectations would then mean nothing.
        ASSERT_EQ(ReplaceDatedHistory<CVDBRecBulkSplits>(
                      splits, L"AAPL", appleSplits, lastDay,
                      [](CVDBRecBulkSplits& record, const auto& items, std::int32_t& last) {
                          // StoreSplitList fills the bulk table's record from a single symbol's
                          // list, which lets both kinds of answer end up in one table with the
                          // same columns.
                          return record.StoreSplitList(items, last);
                      }),
                  2);
    }
    // Cuts from the first '[' to the last ']', both included: in {"a":[1,2]} they stand at 5 and
    // 9, so five characters, [1,2], remain. The wanted list must hold the first bracket of the
    // answer; without any '[' substr throws std::out_of_range.
    static std::string HistoricalList(const std::string& answer) {
        return answer.substr(answer.find('['), answer.rfind(']') - answer.find('[') + 1);
    }

    // The callbacks capture this and the logs belong to the fixture, so a grid made with these
    // services must not outlive it. In the tests the grids are locals and are gone before
    // TearDown.
    CProviderGridServices Services() {
        CProviderGridServices services =
            TestServices(catalog_,
                         [this](std::int32_t sourceId, const wchar_t* table) -> CVDBTableBase* {
                             // Logged before the updater check, so a request that gets null still
                             // counts. An empty log thus proves that no grid even asked for a
                             // provider table.
                             askedTables_.push_back(sourceId);
                             // Stands for a provider whose updater is not running: the stored rows
                             // are still there, but the grid gets no table to read them from.
                             if (!updatersRunning_) return nullptr;
                             return sourceId == kEODHD ? eodhd_.Table(table)
                                    : sourceId == kFMP ? fmp_.Table(table)
                                                       : nullptr;
                         },
                         sent_, {{L"TRADIER", kTradier}, {L"YAHOO", kYahoo}});
        // This lookup ignores updatersRunning_, which is why EODHD's splits stay visible with the
        // updaters off. FMP has no historic database here and gets null, so its splits can come
        // only from the bulk table. The fixture keeps ownership of the managers.
        services.historicDatabase = [this](std::int32_t id) -> CHistDBManager* {
            return id == kTradier ? tradier_.get()
                   : id == kEODHD ? eodhdHistoric_.get()
                   : id == kYahoo ? yahoo_.get()
                                  : nullptr;
        };
        return services;
    }

    // Serves both grid classes. The row check between InitGrid and SetSourceAndSymbol shows that a
    // grid without a source selects nothing. It is an EXPECT because the ASSERT macros return
    // without a value and cannot be used in a function that returns one.
    template <class Grid>
    std::unique_ptr<Grid> MakeGrid(const CString& source, const CString& symbol) {
        auto grid = std::make_unique<Grid>(Services());
        grid->InitGrid();
        EXPECT_EQ(grid->GetVirtualRowCount(), 0);
        grid->SetSourceAndSymbol(source, symbol);
        return grid;
    }

    // As the first member it is constructed before the databases below and destroyed after them.
    jov::historic::test::FakeHistoricSettings historic_;
    CGlobalOptions options_;
    CHistDBManagerSettings settings_;
    // Answer to kGridsReadyOption; 0 means the historic databases are not ready for the grids.
    std::int32_t gridsReady_ = 1;
    bool updatersRunning_ = true;
    CString dataFolder_;
    CString legacyFolder_;
    // Declared after settings_, whose callbacks the managers were built with, so even without
    // TearDown they would be destroyed before it.
    std::unique_ptr<CHistDBManager> tradier_;
    std::unique_ptr<CHistDBManager> eodhdHistoric_;
    std::unique_ptr<CHistDBManager> yahoo_;
    CEODHDDatabaseTables eodhd_;
    CEODHDDatabaseTables fmp_;
    CFieldCatalog catalog_;
    // Source ids in the order in which grids asked for a provider table. Nothing clears the log
    // within a test, so an expectation covers all grids made so far.
    std::vector<std::int32_t> askedTables_;
    std::vector<SentRequest> sent_;
};

using Div = CGridDividends::Column;
using Split = CGridSplits::Column;

// Nine catalogue columns of width 140 (Franked% hidden) and three of width 80, each sorting and
// filtering on the historic table's column.
TEST_F(DividendsAndSplitsGridTest, TheGridsBuildTheirCatalogueColumns) {
    CGridDividends dividends(Services());
    struct Expected {
        std::int32_t id;
        std::int32_t field;
        std::int32_t kind;
    };
    // The rows follow the order of the Column enum, because the loop turns n into Div(n); the ids
    // are not in ascending order and cannot serve as a guide. The loop runs to kColumnCount, so a
    // new column needs its row here or the index passes the end of the array.
    const Expected dividendColumns[] = {{70000, 2, 110},  {70001, 3, 110},  {70002, 7, 102},
                                        {70009, 12, 102}, {70004, 6, 101},  {70005, 4, 110},
                                        {70006, 5, 110},  {70010, 14, 101}, {70003, 8, 102}};
    ASSERT_EQ(dividends.GetLayout().GetColumnCount(), CGridDividends::kColumnCount);
    for (std::int32_t n = 0; n < CGridDividends::kColumnCount; ++n) {
        SCOPED_TRACE(n);
        const CGridColumnInfo& column = *dividends.GetLayout().GetColumn(dividends.ColumnIndex(Div(n)));
        EXPECT_EQ(column.m_nId, dividendColumns[n].id);
        EXPECT_EQ(column.CursorField(), dividendColumns[n].field);
        EXPECT_EQ(column.m_nFormat, dividendColumns[n].kind);
        EXPECT_EQ(column.m_nWidth, 140);
        // One comparison checks both directions: Franked% is hidden and the other columns are not.
        EXPECT_EQ(column.m_bHidden, n == Div::kFranked);
    }
    EXPECT_EQ(dividends.GetLayout().GetColumn(dividends.ColumnIndex(Div::kExDate))->GetCaption(),
              CString(L"Ex Dividend Date"));

    CGridSplits splits(Services());
    // The fields are positions in the historic splits table, although the same grid also reads
    // FMP's bulk table. A sort or filter over FMP therefore has to be translated, which the later
    // tests check through fld_SplitRatio.
    const Expected splitColumns[] = {{70100, 2, 110}, {70101, 4, 102}, {70102, 5, 101}};
    ASSERT_EQ(splits.GetLayout().GetColumnCount(), CGridSplits::kColumnCount);
    for (std::int32_t n = 0; n < CGridSplits::kColumnCount; ++n) {
        SCOPED_TRACE(n);
        const CGridColumnInfo& column = *splits.GetLayout().GetColumn(splits.ColumnIndex(Split(n)));
        EXPECT_EQ(column.m_nId, splitColumns[n].id);
        EXPECT_EQ(column.CursorField(), splitColumns[n].field);
        EXPECT_EQ(column.m_nFormat, splitColumns[n].kind);
        EXPECT_EQ(column.m_nWidth, 80);
        EXPECT_FALSE(column.m_bHidden);
    }
}

// The Tradier window's grids read the historic database of TRADIER, never a provider table:
// newest first, every column from its stored column, and no currency though the row holds one.
TEST_F(DividendsAndSplitsGridTest, HistoricRowsComeNewestFirstWithAnEmptyCurrency) {
    auto dividends = MakeGrid<CGridDividends>(L"TRADIER", L"IBM");
    // MakeGrid never sets a period, so the letter comes from the grid class itself: V for
    // dividends, S for splits.
    EXPECT_EQ(dividends->GetPeriod(), L'V');
    ASSERT_EQ(dividends->GetVirtualRowCount(), 2);
    EXPECT_EQ(Days(*dividends, dividends->ColumnIndex(Div::kExDate)),
              (std::vector<std::int32_t>{kFeb8, kJan19}));
    // The three derived dates differ on purpose: for the Feb 8 row, 45330, they are 45340, 45331
    // and 45320, so swapped columns cannot pass.
    EXPECT_EQ(Days(*dividends, dividends->ColumnIndex(Div::kPaidDate)),
              (std::vector<std::int32_t>{kFeb8 + 10, kJan19 + 10}));
    EXPECT_EQ(Days(*dividends, dividends->ColumnIndex(Div::kRecordDate)),
              (std::vector<std::int32_t>{kFeb8 + 1, kJan19 + 1}));
    EXPECT_EQ(Days(*dividends, dividends->ColumnIndex(Div::kDeclaredDate)),
              (std::vector<std::int32_t>{kFeb8 - 10, kJan19 - 10}));
    EXPECT_EQ(ColumnNumbers(*dividends, dividends->ColumnIndex(Div::kAmount)),
              (std::vector<double>{1.67, 1.66}));
    // Comparing doubles exactly works because the expected value is computed by the same halving
    // that HistoricDividend applied before storing.
    EXPECT_EQ(ColumnNumbers(*dividends, dividends->ColumnIndex(Div::kAdjusted)),
              (std::vector<double>{1.67 / 2, 1.66 / 2}));
    EXPECT_EQ(ColumnNumbers(*dividends, dividends->ColumnIndex(Div::kFranked)),
              (std::vector<double>{0, 12.5}));
    EXPECT_EQ(ColumnTexts(*dividends, dividends->ColumnIndex(Div::kType)),
              (std::vector<CString>{L"Special", L"Cash"}));
    EXPECT_EQ(ColumnTexts(*dividends, dividends->ColumnIndex(Div::kCurrency)),
              (std::vector<CString>{L"", L""}));
    // Find returns -1 for no match. The historic table is ordered by fldAB, whereas the provider
    // tables are ordered by fld_Date.
    EXPECT_NE(OwnedCursorOf(*dividends).GetStatement().Find(L"order by fldAB desc"), -1)
        << OwnedCursorOf(*dividends).GetStatement().ToUtf8();

    auto splits = MakeGrid<CGridSplits>(L"TRADIER", L"IBM");
    EXPECT_EQ(splits->GetPeriod(), L'S');
    EXPECT_EQ(Days(*splits, splits->ColumnIndex(Split::kDate)), (std::vector<std::int32_t>{kFeb18, kJan29}));
    EXPECT_EQ(ColumnNumbers(*splits, splits->ColumnIndex(Split::kFactor)), (std::vector<double>{0.5, 2.0}));
    EXPECT_EQ(ColumnTexts(*splits, splits->ColumnIndex(Split::kReason)),
              (std::vector<CString>{L"Reverse", L"Forward"}));
    // Checked after both grids have selected, so it covers dividends and splits alike.
    EXPECT_TRUE(askedTables_.empty());

    // A header sort selects again on the stored column, oldest first.
    splits->Sort(splits->ColumnIndex(Split::kDate), true, false);
    EXPECT_EQ(Days(*splits, splits->ColumnIndex(Split::kDate)), (std::vector<std::int32_t>{kJan29, kFeb18}));
}

// EODHD and FMP dividends come from the provider's Dividends of the symbol, newest first, with 0
// in the hidden Franked%; the EODHD source's splits are its historic database's.
TEST_F(DividendsAndSplitsGridTest, ProviderDividendsShowZeroFrankedBesideHistoricSplits) {
    struct Case {
        const wchar_t* source;
        const wchar_t* symbol;
        std::vector<CString> currencies;
    } const cases[] = {{L"EODHD", L"AAPL.US", {L"USD", L"USD"}}, {L"FMP", L"AAPL", {L"", L""}}};
    // Both providers' answers describe the same two payments, so the expected days are shared: ex
    // date 45331 goes with paid 45337, record 45334 and declared 45323. Only the symbol's spelling
    // and the currency differ.
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.source).ToUtf8());
        auto grid = MakeGrid<CGridDividends>(c.source, c.symbol);
        // For EODHD the count also shows that the Jan 19 dividend in its historic database was not
        // mixed in.
        ASSERT_EQ(grid->GetVirtualRowCount(), 2);
        EXPECT_EQ(Days(*grid, grid->ColumnIndex(Div::kExDate)),
                  (std::vector<std::int32_t>{kFeb9_2024, kNov10_2023}));
        EXPECT_EQ(Days(*grid, grid->ColumnIndex(Div::kPaidDate)),
                  (std::vector<std::int32_t>{kFeb9_2024 + 6, kNov10_2023 + 6}));
        EXPECT_EQ(Days(*grid, grid->ColumnIndex(Div::kRecordDate)),
                  (std::vector<std::int32_t>{kFeb9_2024 + 3, kNov10_2023 + 3}));
        EXPECT_EQ(Days(*grid, grid->ColumnIndex(Div::kDeclaredDate)),
                  (std::vector<std::int32_t>{kFeb9_2024 - 8, kNov10_2023 - 8}));
        EXPECT_EQ(ColumnNumbers(*grid, grid->ColumnIndex(Div::kAmount)), (std::vector<double>{0.24, 0.24}));
        EXPECT_EQ(ColumnNumbers(*grid, grid->ColumnIndex(Div::kFranked)), (std::vector<double>{0, 0}));
        EXPECT_EQ(ColumnTexts(*grid, grid->ColumnIndex(Div::kCurrency)), c.currencies);
        const CString& statement = OwnedCursorOf(*grid).GetStatement();
        EXPECT_NE(statement.Find(L"order by fld_Date desc"), -1) << statement.ToUtf8();
        EXPECT_EQ(statement.Find(c.symbol), -1) << statement.ToUtf8();  // the symbol is bound
    }

    auto splits = MakeGrid<CGridSplits>(L"EODHD", L"AAPL.US");
    EXPECT_EQ(Days(*splits, splits->ColumnIndex(Split::kDate)), (std::vector<std::int32_t>{kJan29}));
    EXPECT_EQ(ColumnNumbers(*splits, splits->ColumnIndex(Split::kFactor)), (std::vector<double>{4.0}));
    // One entry for each dividends grid and none for the EODHD splits grid, which read its
    // historic database. A grid that asked for its table twice would fail here too.
    EXPECT_EQ(askedTables_, (std::vector<std::int32_t>{kEODHD, kFMP}));
}

// FMP's splits of the symbol from the bulk table, newest first; a header sort orders by the
// bulk table's own column.
TEST_F(DividendsAndSplitsGridTest, FMPSplitsSortOnTheBulkTablesColumns) {
    auto grid = MakeGrid<CGridSplits>(L"FMP", L"AAPL");
    EXPECT_EQ(Days(*grid, grid->ColumnIndex(Split::kDate)),
              (std::vector<std::int32_t>{kAug31_2020, kJun9_2014}));
    EXPECT_EQ(ColumnNumbers(*grid, grid->ColumnIndex(Split::kFactor)), (std::vector<double>{4, 7}));

    struct Case {
        Split column;
        bool ascending;
        const wchar_t* order;
        // The first and third cases expect the same days, because the older split has the larger
        // factor, 7 against 4. The rows alone could not tell these sorts apart, so the order
        // clause is checked as well.
        std::vector<std::int32_t> days;
    } const cases[] = {{Split::kFactor, false, L"order by fld_SplitRatio desc", {kJun9_2014, kAug31_2020}},
                       {Split::kFactor, true, L"order by fld_SplitRatio asc", {kAug31_2020, kJun9_2014}},
                       {Split::kDate, true, L"order by fld_Date asc", {kJun9_2014, kAug31_2020}}};
    for (const Case& c : cases) {
        grid->Sort(grid->ColumnIndex(c.column), c.ascending, false);
        // Fetched again after each Sort, since the sort selects anew with another order clause.
        const CString& statement = OwnedCursorOf(*grid).GetStatement();
        EXPECT_NE(statement.Find(c.order), -1) << statement.ToUtf8();
        EXPECT_EQ(Days(*grid, grid->ColumnIndex(Split::kDate)), c.days) << statement.ToUtf8();
    }
}

// A header filter reaches each table's own column with its text or number bound, mapped for the
// provider tables.
TEST_F(DividendsAndSplitsGridTest, FiltersReachEachTablesOwnColumnAsValues) {
    // Each value is chosen to split the rows. 1.665 lies between the amounts 1.66 and 1.67. The
    // record date limit 45245 lies between 45243 and 45334. The text "spec" finds "Special"
    // despite the capital, "quarter" keeps both rows, and the quoted text, compared as a plain
    // value, matches no type.
    struct Case {
        const wchar_t* source;
        const wchar_t* symbol;
        Div column;
        const wchar_t* text;  // null: the number filter
        double number;
        const wchar_t* term;
        std::vector<std::int32_t> exDates;
    } const cases[] = {
        {L"TRADIER", L"IBM", Div::kAmount, nullptr, 1.665, L"dDivAmount >", {kFeb8}},
        {L"TRADIER", L"IBM", Div::kType, L"spec", 0, L"fld_String_Type", {kFeb8}},
        {L"EODHD", L"AAPL.US", Div::kType, L"quarter", 0, L"fld_String_Type", {kFeb9_2024, kNov10_2023}},
        {L"EODHD", L"AAPL.US", Div::kType, L"' OR 1=1 --", 0, L"fld_String_Type", {}},
        {L"FMP", L"AAPL", Div::kRecordDate, nullptr, kNov10_2023 + 5, L"fld_RecordDate >", {kFeb9_2024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.source).ToUtf8() + " " + std::to_string(c.column));
        auto grid = MakeGrid<CGridDividends>(c.source, c.symbol);
        if (c.text)
            FilterContains(*grid, grid->ColumnIndex(c.column), c.text);
        else
            FilterNumber(*grid, grid->ColumnIndex(c.column), c.number, CGridColumnFilterInfo::kGreater);
        const CString& statement = OwnedCursorOf(*grid).GetStatement();
        EXPECT_NE(statement.Find(c.term), -1) << statement.ToUtf8();
        // In the number cases c.text is null, so the search for it in the statement is made only
        // for text filters.
        if (c.text) {
            EXPECT_EQ(statement.Find(c.text), -1) << statement.ToUtf8();
        }
        EXPECT_EQ(Days(*grid, grid->ColumnIndex(Div::kExDate)), c.exDates) << statement.ToUtf8();
    }

    auto splits = MakeGrid<CGridSplits>(L"FMP", L"AAPL");
    // 5 lies between the factors 4 and 7, which leaves only the split of 2014.
    FilterNumber(*splits, splits->ColumnIndex(Split::kFactor), 5, CGridColumnFilterInfo::kGreater);
    EXPECT_NE(OwnedCursorOf(*splits).GetStatement().Find(L"fld_SplitRatio >"), -1);
    EXPECT_EQ(Days(*splits, splits->ColumnIndex(Split::kDate)), (std::vector<std::int32_t>{kJun9_2014}));
}

// No historicals for the source, an empty symbol, a symbol the database lacks, a source that
// keeps no corporate actions, the databases not yet readied, or a provider's updater not
// running for its provider tables: no rows, and nothing sent.
TEST_F(DividendsAndSplitsGridTest, NoRowsWithoutTheSourcesTablesOrTheSymbol) {
    struct Case {
        const wchar_t* source;
        const wchar_t* symbol;
        std::int32_t gridsReady;
        bool updaters;
        // Defaults to no rows, so just the one case that still finds splits has to name a count.
        std::int32_t splitRows = 0;
    } const cases[] = {{L"NOSUCH", L"IBM", 1, true},
                       {L"TRADIER", L"", 1, true},
                       {L"TRADIER", L"HPQ", 1, true},
                       {L"YAHOO", L"IBM", 1, true},
                       {L"TRADIER", L"IBM", 0, true},
                       {L"FMP", L"AAPL", 1, false},
                       // EODHD's splits are its historic database's, which the updater does not hold.
                       {L"EODHD", L"AAPL.US", 1, false, 1},
                       {L"FMP", L"ZZZZ", 1, true},
                       {L"EODHD", L"", 1, true}};
    // Every case expects no dividends, while splits may differ: with the updaters off, EODHD loses
    // its provider dividends but keeps the one split of its historic database. The TRADIER case
    // with IBM differs from the working set-up in gridsReady alone, so its empty grids are due to
    // that flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.source).ToUtf8() + " " + CString(c.symbol).ToUtf8());
        // Both flags must be set before MakeGrid, whose selection reads them through the
        // callbacks.
        gridsReady_ = c.gridsReady;
        updatersRunning_ = c.updaters;
        EXPECT_EQ(MakeGrid<CGridDividends>(c.source, c.symbol)->GetVirtualRowCount(), 0);
        EXPECT_EQ(MakeGrid<CGridSplits>(c.source, c.symbol)->GetVirtualRowCount(), c.splitRows);
    }
    // The log gathers requests over all the cases above, so a single one sent by any of them fails
    // the test.
    EXPECT_TRUE(sent_.empty());
    // The same grid shows the rows again once everything is there.
    gridsReady_ = 1;
    // Set again so that the last part does not depend on what the final case of the loop left
    // behind.
    updatersRunning_ = true;
    // Starts with an empty symbol and gets IBM only afterwards, to show that an empty selection
    // leaves nothing behind that keeps the same grid from finding its two splits.
    auto grid = MakeGrid<CGridSplits>(L"TRADIER", L"");
    grid->SetSourceAndSymbol(L"TRADIER", L"IBM");
    EXPECT_EQ(grid->GetVirtualRowCount(), 2);
}

}  // namespace
