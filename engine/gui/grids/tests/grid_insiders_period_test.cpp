// The insider-transactions-of-a-month grids, headless over a real EODHD and a real FMP database
// whose InsiderTransactions were written by the providers' insider stores.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/database/cursor_insiders.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_fundamentals_sections.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "engine/gui/grids/grid_insiders_period.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/providers/fmp/data/fmp_event_items.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/data/tests/fmp_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;
using Column = CGridInsidersPeriod::Column;

// The transaction date of the trade whose Date is moved to 29 February. Finding it among
// February's rows proves that the transaction date plays no part in choosing them.
constexpr std::int32_t kApr2 = 45384;

// AAPL's recorded trades, one dated the last day of February (traded 2 April), one the 1st of
// March (traded 15 February).
std::string AppleSection() {
    // The recorded answer is edited as text before it is parsed, so the moved dates take the same
    // way through the parser and the store as real ones.
    std::string text = jov::eodhd::test::ReadFixture("fundamentals_aapl.json");
    // The opening quote before date keeps this from touching "transactionDate", so the trade stays
    // one of 2 April.
    text = EditedText(text, "\"date\": \"2024-04-02\"", "\"date\": \"2024-02-29\"");
    text = EditedText(text, "\"date\": \"2024-03-15\"", "\"date\": \"2024-03-01\"");
    // The other trade gets its transaction date moved into February as well, while its Date is 1
    // March. A grid that chose by transaction date would show this one and drop the first, the
    // reverse of what the tests expect.
    return EditedText(text, "\"transactionDate\": \"2024-03-15\"", "\"transactionDate\": \"2024-02-15\"");
}
// Two more February trades of AAPL, in the section's shape.
constexpr const char* kMoreApple = R"({"InsiderTransactions": {
    "0": {"date": "2024-02-01", "ownerCik": null, "ownerName": "Jeff Williams", "transactionDate": "2024-02-01",
          "transactionCode": "S", "transactionAmount": 100, "transactionPrice": 180.5,
          "transactionAcquiredDisposed": "D", "postTransactionAmount": 5000, "secLink": "http://www.sec.gov/a"},
    "1": {"date": "2024-02-10", "ownerCik": null, "ownerName": "Luca Maestri", "transactionDate": "2024-02-09",
          "transactionCode": "S", "transactionAmount": 250000, "transactionPrice": 188.0,
          "transactionAcquiredDisposed": "D", "postTransactionAmount": 110000, "secLink": "http://www.sec.gov/b"}}})";
// A trade of a symbol the symbols table does not hold, with no amount.
constexpr const char* kUnlisted = R"({"InsiderTransactions": {
    "0": {"date": "2024-02-20", "ownerCik": null, "ownerName": "Pat O'Neil", "transactionDate": "2024-02-20",
          "transactionCode": "P", "transactionAmount": 0, "transactionPrice": 12.0,
          "transactionAcquiredDisposed": "A", "postTransactionAmount": 900, "secLink": "http://www.sec.gov/c"}}})";
// A trade stored without a date.
constexpr const char* kUndated = R"({"InsiderTransactions": {
    "0": {"date": null, "ownerCik": null, "ownerName": "Nobody", "transactionDate": null,
          "transactionCode": "S", "transactionAmount": 7, "transactionPrice": 1.0,
          "transactionAcquiredDisposed": "D", "postTransactionAmount": 0, "secLink": ""}}})";

// EODHD's side holds six trades: four of AAPL.US, one of MISS.US and one without a date under
// NODATE.US. Four have a Date in February 2024, three of AAPL.US and the one of MISS.US, and most
// row counts below rest on that. FMP's side holds a single trade.
class GridInsidersPeriodTest : public ::testing::Test, ProviderTableSets {
  protected:
    GridInsidersPeriodTest() {
        // The one symbol row on EODHD's side. MISS.US and NODATE.US get none, so their trades have
        // nothing to join with.
        AddEODHDSymbol(eodhd_.Table(L"EODHDSymbols"), L"AAPL.US", L"Apple Inc", L"USA", L"NASDAQ");
        StoreEODHD(L"AAPL.US", AppleSection());
        // Adds to the trades just stored under the same symbol and does not replace them, as the
        // count of all stored trades shows later.
        StoreEODHD(L"AAPL.US", kMoreApple);
        StoreEODHD(L"MISS.US", kUnlisted);
        StoreEODHD(L"NODATE.US", kUndated);

        // Written straight into the table, with the columns the grid shows. The key has to be the
        // symbol under which the trade is stored below, or the join would find no name for it.
        fmp_.Database().Kit()->Execute(
            "INSERT INTO FMPSymbols (fldSymbolKey, fldName, fldExchange, fldCountry) VALUES "
            "('AAPL', 'Apple Inc.', 'NASDAQ', 'US')");
        // FMP's Date is the transaction date: the recorded trade moved into February.
        const std::string page =
            EditedText(jov::fmp::test::ReadFixture("insider_trading_aapl.json"),
                       "\"transactionDate\": \"2024-04-01\"", "\"transactionDate\": \"2024-02-29\"");
        bool found = false;
        auto record = LoadInsiderTransactionsRecord(fmp_.Table(L"InsiderTransactions"), L"AAPL", found);
        record->LockTable();
        for (const auto& trade : jov::fmp::test::ReadList<CFMPData_InsiderTrading>(page)) {
            bool added = false;
            // Not fatal, so that a failed trade can't skip the UnlockTable after the loop.
            EXPECT_TRUE(record->StoreFMPItem(*trade, added));
        }
        record->UnlockTable();
    }

    template <class Grid>
    std::unique_ptr<MenuRecordingGrid<Grid>> MakeGrid() {
        // No source is passed in: each of the two grid classes brings its own. The lookup and the
        // list of requests belong to the fixture, so the grid has to go before it does.
        auto grid = std::make_unique<MenuRecordingGrid<Grid>>(TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* table) -> CVDBTableBase* {
                // The same ids are handed to the databases below and come back in the requests
                // that the last test compares, so the three places must change together.
                if (sourceId == 1031) return eodhd_.Table(table);
                if (sourceId == 1037) return fmp_.Table(table);
                return nullptr;
            },
            sent_));
        grid->InitGrid();
        return grid;
    }
    // Takes the common base class, so one helper serves both grids. They share the base's Column
    // enum.
    static std::vector<CString> Texts(CGridInsidersPeriod& grid, Column column) {
        return ColumnTexts(grid, grid.ColumnIndex(column));
    }
    // The row is used without a check, so the caller must know that it exists. The -1.0 stands for
    // a cell without a number and is not the same as a stored 0.
    static double Number(CGridInsidersPeriod& grid, std::int32_t row, Column column) {
        const GridCellValue& value =
            grid.GetVirtualRow(row)->items[static_cast<size_t>(grid.ColumnIndex(column))].m_value;
        return value.Number() ? *value.Number() : -1.0;
    }
    static CVDBCursor& Cursor(CGridInsidersPeriod& grid) { return OwnedCursorOf(grid); }

    CFieldCatalog catalog_;
    CEODHDDatabaseTables eodhd_{TestDatabasePath("h2_eodhd2"), 4, 1031};
    CEODHDDatabaseTables fmp_{TestDatabasePath("h2_fmp2"), 5, 1037};
    std::vector<SentRequest> sent_;

  private:
    // The fundamentals' insider section stored as the EODHD updater stores it.
    void StoreEODHD(const wchar_t* symbol, const std::string& answerText) {
        ParsedAnswer answer(answerText);
        CEODHDList<CEODHDData_Fundamentals_InsiderTransactions_Transaction> trades;
        ParseInsiderTransactionList(answer.Section("InsiderTransactions"), trades);
        // Leaves the helper before the table is locked. The constructor still goes on with its
        // next store.
        ASSERT_FALSE(trades.empty());
        bool found = false;
        auto record = LoadInsiderTransactionsRecord(eodhd_.Table(L"InsiderTransactions"), symbol, found);
        record->LockTable();
        record->StoreEODHDList(EntryPointers(trades));
        record->UnlockTable();
    }
};

// The two grids differ in source but must show the same table, so one set of expectations is run
// over both.
TEST_F(GridInsidersPeriodTest, BothMembersBuildTheSameSeventeenColumns) {
    auto eodhd = MakeGrid<CGridEODHDInsidersPeriod>();
    auto fmp = MakeGrid<CGridFMPInsidersPeriod>();
    const wchar_t* const captions[] = {L"Symbol",
                                       L"Name",
                                       L"Exchange",
                                       L"Country",
                                       L"Date",
                                       L"Owner CIK",
                                       L"Owner Name",
                                       L"Owner Relationship",
                                       L"Owner Title",
                                       L"Transaction Date",
                                       L"Report Date",
                                       L"Transaction Code",
                                       L"Transaction Amount",
                                       L"Transaction Price",
                                       L"Transaction Acquired Disposed",
                                       L"Post Transaction Amount",
                                       L"SEC link"};
    // The casts are needed because the two pointers have different types, and a braced list to
    // loop over must have one type.
    for (CGridInsidersPeriod* grid :
         {static_cast<CGridInsidersPeriod*>(eodhd.get()), static_cast<CGridInsidersPeriod*>(fmp.get())}) {
        CGridColumnLayout& layout = grid->GetLayout();
        // Fatal, as the loops below ask for columns 0 to 16 by fixed number.
        ASSERT_EQ(layout.GetColumnCount(), 17);
        for (std::int32_t n = 0; n < 17; ++n)
            EXPECT_EQ(layout.GetColumn(n)->GetCaption(), CString(captions[n])) << n;
        // After the symbol's columns, each transaction column over its table column at 100 wide.
        const std::int32_t fields[] = {1, 2, 3, 12, 13, 4, 11, 5, 6, 7, 8, 9, 10};
        // Starts at 4 to pass over Symbol, Name, Exchange and Country, and n - 4 brings the index
        // back to the start of the list. Column 7, Owner Relationship, is thus checked against
        // fields[3] = 12.
        for (std::int32_t n = 4; n < 17; ++n) {
            EXPECT_EQ(layout.GetColumn(n)->CursorField(), fields[n - 4]) << n;
            EXPECT_EQ(layout.GetColumn(n)->m_nWidth, 100) << n;
        }
        EXPECT_TRUE(layout.GetColumn(0)->m_bFixed);
        EXPECT_EQ(layout.GetColumn(0)->m_nId, 300605);
        EXPECT_EQ(layout.GetColumn(grid->ColumnIndex(CGridInsidersPeriod::kName))->m_nWidth, 140);
        // The name's field lies beyond the transactions' own fields 1 to 13, because the query
        // selects everything and the joined symbols table's columns come after those of the first
        // table.
        EXPECT_EQ(layout.GetColumn(grid->ColumnIndex(CGridInsidersPeriod::kName))->CursorField(), 18);
        EXPECT_EQ(layout.GetColumn(grid->ColumnIndex(CGridInsidersPeriod::kDate))->m_nFormat, 110);
        EXPECT_EQ(layout.GetColumn(grid->ColumnIndex(CGridInsidersPeriod::kTransactionAmount))->m_nDecimals,
                  3);
    }
    // The keys must differ although the columns are the same, so that the two grids don't share
    // one state.
    EXPECT_EQ(CString(eodhd->GetMember().stateKey), CString(L"EODHDInsidersM2"));
    EXPECT_EQ(CString(fmp->GetMember().stateKey), CString(L"FMPInsidersM2"));
}

// The stored trades are laid crosswise for this: one has its Date in February and was traded in
// April, another has its Date in March and was traded in February.
TEST_F(GridInsidersPeriodTest, TheMonthSelectsByTheDateWhateverTheTransactionDate) {
    auto grid = MakeGrid<CGridEODHDInsidersPeriod>();
    EXPECT_EQ(grid->GetVirtualRowCount(), 0);
    // 2024 is a leap year, so the month runs from 45323 to 45323 + 28 = 45351. A middle day and
    // both ends must give the same span.
    for (const std::int32_t day : {kFeb15, kFeb1, kFeb29}) {
        grid->SetSourceAndMonth(L"EODHD", day);
        EXPECT_EQ(grid->GetFirstDay(), kFeb1);
        EXPECT_EQ(grid->GetLastDay(), kFeb29);
        // Ordered by symbol; 29 February in (traded in April), 1 March out (traded in February).
        EXPECT_EQ(Texts(*grid, Column::kSymbol),
                  (std::vector<CString>{L"AAPL.US", L"AAPL.US", L"AAPL.US", L"MISS.US"}))
            << day;
    }
    std::vector<double> dates;
    std::vector<double> traded;
    for (std::int32_t row = 0; row < grid->GetVirtualRowCount(); ++row) {
        dates.push_back(Number(*grid, row, Column::kDate));
        traded.push_back(Number(*grid, row, Column::kTransactionDate));
    }
    // The query orders by symbol alone, which leaves the order among the three AAPL.US rows open.
    // Sorting first keeps the check from resting on it.
    std::sort(dates.begin(), dates.end());
    // These are the 1st, 10th, 20th and 29th of February. The first and last are the edges of the
    // month, so both bounds must be inclusive.
    EXPECT_EQ(dates, (std::vector<double>{45323, 45332, 45342, kFeb29}));
    EXPECT_NE(std::find(traded.begin(), traded.end(), kApr2), traded.end());
    EXPECT_NE(Cursor(*grid).GetStatement().Find(L"InsiderTransactions.fld_L_dDate >= 45323 and "
                                                L"InsiderTransactions.fld_L_dDate <= 45351"),
              -1)
        << Cursor(*grid).GetStatement().ToUtf8();

    // The text is matched to the letter, with no space after the equals sign. The outer join keeps
    // the trade of MISS.US, which has no symbol row.
    EXPECT_NE(Cursor(*grid).GetStatement().Find(
                  L"select * from InsiderTransactions left outer join EODHDSymbols on "
                  L"InsiderTransactions.fldSymbolKey =EODHDSymbols.fldSymbolKey WHERE"),
              -1);
    EXPECT_NE(Cursor(*grid).GetStatement().Find(L" order by fldSymbolKey asc"), -1);

    grid->SetSourceAndMonth(L"EODHD", 45352);  // March
    // March holds one trade, the one dated the 1st and traded on 15 February. The trade dated 29
    // February must be gone from this month.
    EXPECT_EQ(Texts(*grid, Column::kOwnerName), std::vector<CString>{L"Deirdre O'Brien"});
}

// A grid answers to the exact name of its own source. The other provider's name, an unknown one
// and "eodhd" in small letters give no rows, even though the databases hold trades for that month.
TEST_F(GridInsidersPeriodTest, EachMemberShowsOnlyItsOwnSource) {
    struct Case {
        bool fmpGrid;
        const wchar_t* source;
        std::int32_t rows;
    } const cases[] = {{false, L"EODHD", 4}, {false, L"FMP", 0},  {false, L"eodhd", 0},
                       {true, L"FMP", 1},    {true, L"EODHD", 0}, {true, L"Nowhere", 0}};
    for (const Case& c : cases) {
        // Held by the base class so that either grid can be put in it and the checks after it are
        // written once.
        std::unique_ptr<CGridInsidersPeriod> grid;
        if (c.fmpGrid)
            grid = MakeGrid<CGridFMPInsidersPeriod>();
        else
            grid = MakeGrid<CGridEODHDInsidersPeriod>();
        grid->SetSourceAndMonth(c.source, kFeb15);
        EXPECT_EQ(grid->GetVirtualRowCount(), c.rows) << c.fmpGrid << " " << CString(c.source).ToUtf8();
    }
    auto fmp = MakeGrid<CGridFMPInsidersPeriod>();
    fmp->SetSourceAndMonth(L"FMP", kFeb15);
    EXPECT_EQ(Texts(*fmp, Column::kSymbol), std::vector<CString>{L"AAPL"});
    EXPECT_EQ(Texts(*fmp, Column::kName), std::vector<CString>{L"Apple Inc."});
    EXPECT_EQ(Texts(*fmp, Column::kOwnerName), std::vector<CString>{L"Kondo Chris"});
    EXPECT_EQ(Texts(*fmp, Column::kOwnerRelationship),
              std::vector<CString>{L"officer: Principal Accounting Officer"});
    EXPECT_EQ(Number(*fmp, 0, Column::kDate), kFeb29);
    EXPECT_EQ(Number(*fmp, 0, Column::kTransactionAmount), 8055);
    // The fixture moved just the transaction date, so the report date is still in April. That
    // doesn't keep the trade out of February.
    EXPECT_EQ(Number(*fmp, 0, Column::kReportDate), 45385);  // filed 3 April
}

TEST_F(GridInsidersPeriodTest, ASymbolMissingFromTheSymbolsTableShowsWithAnEmptyName) {
    auto grid = MakeGrid<CGridEODHDInsidersPeriod>();
    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    // Fatal because row 3 is read by index below. That row is MISS.US, as the rows come ordered by
    // symbol and M follows A.
    ASSERT_EQ(grid->GetVirtualRowCount(), 4);
    EXPECT_EQ(Texts(*grid, Column::kName),
              (std::vector<CString>{L"Apple Inc", L"Apple Inc", L"Apple Inc", L""}));
    EXPECT_EQ(Texts(*grid, Column::kExchange), (std::vector<CString>{L"NASDAQ", L"NASDAQ", L"NASDAQ", L""}));
    EXPECT_EQ(Texts(*grid, Column::kCountry), (std::vector<CString>{L"USA", L"USA", L"USA", L""}));
    // The apostrophe must come through parsing, storing and reading unchanged.
    EXPECT_EQ(Texts(*grid, Column::kOwnerName)[3], CString(L"Pat O'Neil"));
    EXPECT_EQ(Texts(*grid, Column::kAcquiredDisposed)[3], CString(L"A"));
}

// A missing date is stored as 0, and a 0 shows as an empty text while the number itself can still
// be read.
TEST_F(GridInsidersPeriodTest, ZeroDatesAndAmountsShowEmpty) {
    auto grid = MakeGrid<CGridEODHDInsidersPeriod>();
    // Day 0 opens no month: the period is cleared and every stored trade shows, the undated last.
    grid->SetSourceAndMonth(L"EODHD", 0);
    EXPECT_EQ(grid->GetFirstDay(), 0);
    // Four trades of AAPL.US, one of MISS.US and one of NODATE.US make 6. The one dated 1 March is
    // among them, as no month limits the query now.
    ASSERT_EQ(grid->GetVirtualRowCount(), 6);
    // NODATE.US is last because the rows are ordered by symbol, not because its date is 0.
    EXPECT_EQ(Texts(*grid, Column::kSymbol)[5], CString(L"NODATE.US"));
    EXPECT_EQ(Number(*grid, 5, Column::kDate), 0);
    EXPECT_EQ(Texts(*grid, Column::kDate)[5], CString());
    EXPECT_EQ(Texts(*grid, Column::kTransactionDate)[5], CString());
    // Shows that the empty date cells belong to a row that was really read, with its amount of 7
    // in place.
    EXPECT_EQ(Texts(*grid, Column::kTransactionAmount)[5], CString(L"7.000"));

    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    const std::vector<CString> amounts = Texts(*grid, Column::kTransactionAmount);
    // With the month set again, row 3 is the trade of MISS.US and no longer the undated one, which
    // has no month to fall in.
    EXPECT_EQ(amounts[3], CString());  // MISS.US traded no amount
    EXPECT_NE(amounts[0], CString());
    EXPECT_NE(Texts(*grid, Column::kDate)[3], CString());
    // EODHD's section carries no report date.
    EXPECT_EQ(Texts(*grid, Column::kReportDate)[3], CString());
}

// The transactions' columns and the joined ones can both be sorted and filtered. The typed text
// must reach the query as a bound value and not as part of its wording.
TEST_F(GridInsidersPeriodTest, SortingAndFilteringRunInTheQuery) {
    auto grid = MakeGrid<CGridEODHDInsidersPeriod>();
    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    grid->Sort(grid->ColumnIndex(Column::kTransactionAmount), false, false);
    EXPECT_EQ(grid->GetVirtualRowCount(), 4);
    // Falling by amount: 250000, 8055, 100 and then 0. The amount that shows as empty still takes
    // part in the sort as a number.
    EXPECT_EQ(Texts(*grid, Column::kOwnerName),
              (std::vector<CString>{L"Luca Maestri", L"Chris Kondo", L"Jeff Williams", L"Pat O'Neil"}));
    // The new sort takes the place of the one by amount, which had put MISS.US last.
    grid->Sort(grid->ColumnIndex(Column::kSymbol), false, false);
    EXPECT_EQ(Texts(*grid, Column::kSymbol)[0], CString(L"MISS.US"));

    // The symbol column is named by both joined tables: its filter is the transactions' own.
    struct Case {
        Column column;
        const wchar_t* text;
        std::int32_t rows;
    } const cases[] = {{Column::kSymbol, L"miss", 1},
                       {Column::kSymbol, L"' OR 1=1 --", 0},
                       {Column::kName, L"apple", 3},
                       {Column::kOwnerName, L"O'Neil", 1},
                       {Column::kOwnerName, L"", 4}};
    for (const Case& c : cases) {
        // Made anew for each case, so filters don't add up from one to the next.
        auto filtered = MakeGrid<CGridEODHDInsidersPeriod>();
        filtered->SetSourceAndMonth(L"EODHD", kFeb15);
        FilterContains(*filtered, filtered->ColumnIndex(c.column), c.text);
        EXPECT_EQ(filtered->GetVirtualRowCount(), c.rows) << CString(c.text).ToUtf8();
        const CString& statement = Cursor(*filtered).GetStatement();
        // Both pieces are looked for after every case, though each was typed in just one or two of
        // them. Finding one would mean that a filter's text had been written into the statement.
        EXPECT_EQ(statement.Find(L"Neil"), -1) << statement.ToUtf8();
        EXPECT_EQ(statement.Find(L"1=1"), -1) << statement.ToUtf8();
        if (c.column == Column::kSymbol) {
            // Both joined tables have a column fldSymbolKey, so the filter has to name its table.
            // Without the name the database could not tell which of the two is meant.
            EXPECT_NE(statement.Find(L"lower(InsiderTransactions.fldSymbolKey) LIKE ?"), -1)
                << statement.ToUtf8();
        }
    }
}

TEST_F(GridInsidersPeriodTest, RetrieveSendsOneRequestPerRowWithTheMembersSource) {
    auto grid = MakeGrid<CGridEODHDInsidersPeriod>();
    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)", L"Retrieve"}));
    // The first three rows are the three trades of AAPL.US. Equal symbols are not merged, so the
    // same request must go out three times.
    grid->SetSelection({{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}});
    grid->OnContextCommand(CProviderGridCtrl::kRetrieve);
    const SentRequest apple{L"AAPL.US", 1031, 10000, 1000, -1};
    EXPECT_EQ(sent_, (std::vector<SentRequest>{apple, apple, apple}));

    sent_.clear();
    auto fmp = MakeGrid<CGridFMPInsidersPeriod>();
    fmp->SetSourceAndMonth(L"FMP", kFeb15);
    // Row 0 is FMP's one trade. Its request carries the id 1037 and the symbol in FMP's form, AAPL
    // without the ending.
    EXPECT_TRUE(fmp->OnDoubleClick(GridHit::Cell, 0));
    // A double click that hits no cell returns false and adds no request to the list compared
    // next.
    EXPECT_FALSE(fmp->OnDoubleClick(GridHit::Nothing, -1));
    EXPECT_EQ(sent_, (std::vector<SentRequest>{{L"AAPL", 1037, 10000, 1000, -1}}));
}

}  // namespace
