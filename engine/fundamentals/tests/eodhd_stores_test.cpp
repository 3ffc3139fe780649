/*
 * Stores recorded fundamentals answers into one SQLite database and checks which rows are added,
 * changed or left alone. The fixture's Store parses an answer and passes its earnings, financials
 * and insider sections to their tables; the tests call it for a baseline and mostly again with
 * edited text. Writes are measured as the difference in the connection's change count, and rows
 * are told apart by rowid. Dates are held as day numbers, so 2024-03-31 is 45382.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <regex>

#include "engine/database/kit/kit_cursor.h"
#include "engine/database/kit/kit_database.h"
#include "engine/fundamentals/eodhd_fundamentals_sections.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"

namespace {

using jov::eodhd::test::EditedText;

using jov::eodhd::test::EODHDDatabase;
using jov::eodhd::test::ParsedAnswer;
using jov::eodhd::test::ReadFixture;

const CString kSymbol = L"AAPL.US";

// The updater's store step over the recorded answer (optionally edited), on one database.
class EODHDStoresTest : public ::testing::Test {
  protected:
    // Parses afresh on every call, so two calls share only the database and the table objects. A
    // second call therefore has to compare its values with what the tables hold.
    void Store(const std::string& answerText) {
        ParsedAnswer answer(answerText);
        CEODHDData_Fundamentals_Earnings earnings(answer.Section("Earnings"));
        earnings.Store(kSymbol, &earnings_, &earningsY_, &trend_);
        CEODHDData_Fundamentals_Financials financials(answer.Section("Financials"));
        financials.StoreBalanceSheets(kSymbol, &balanceQ_, &balanceY_);
        financials.StoreCashFlows(kSymbol, &cashQ_, &cashY_);
        financials.StoreIncomeStatements(kSymbol, &incomeQ_, &incomeY_);
        CEODHDList<CEODHDData_Fundamentals_InsiderTransactions_Transaction> insiders;
        ParseInsiderTransactionList(answer.Section("InsiderTransactions"), insiders);
        bool found = false;
        // found is not looked at: the record takes the list whether or not the symbol already had
        // rows.
        auto record = LoadInsiderTransactionsRecord(&insider_, kSymbol, found);
        // The lock is taken before the list is stored, so the comparison with stored rows and the
        // writes happen under it.
        record->LockTable();
        record->StoreEODHDList(EntryPointers(insiders));
    }
    std::int64_t Count(const std::string& sql) { return db_.Count(sql); }
    // An update in place keeps its rowid, so equal lists before and after suggest that no row was
    // replaced. SQLite can hand a freed rowid out again, which is why the tests pair this with the
    // change count. A failed query gives an empty list, the same as an empty table.
    std::vector<std::int64_t> RowIds(const char* table) {
        auto cursor = db_.Owner().RunSql(
            CString((std::string("SELECT rowid FROM ") + table + " ORDER BY rowid").c_str()));
        std::vector<std::int64_t> ids;
        for (int r = 0; cursor && r < static_cast<int>(cursor->RowCount()); ++r)
            ids.push_back(cursor->Value(r, 0).AsInt64());
        return ids;
    }

    // Must stay the first member: the tables below take its owner's address in their initializers,
    // and members are destroyed in reverse order, so the database outlives them.
    EODHDDatabase db_;
    CVDBTableHistEODHDEarnings earnings_{&db_.Owner()};
    CVDBTableHistEODHDEarnings_Y earningsY_{&db_.Owner()};
    CVDBTableHistEODHDEarningsTrend trend_{&db_.Owner()};
    // The lower-case letter selects the _Q table and the upper-case one the _Y table of the same
    // class. A swapped letter would still compile and would send quarterly statements to the
    // yearly table.
    CVDBTableBalanceSheet balanceQ_{&db_.Owner(), 'b'};
    CVDBTableBalanceSheet balanceY_{&db_.Owner(), 'B'};
    CVDBTableCashFlow cashQ_{&db_.Owner(), 'c'};
    CVDBTableCashFlow cashY_{&db_.Owner(), 'C'};
    CVDBTableIncomeStatement incomeQ_{&db_.Owner(), 't'};
    CVDBTableIncomeStatement incomeY_{&db_.Owner(), 'T'};
    CVDBTableInsiderTransactions insider_{&db_.Owner()};
    const std::string answer_ = ReadFixture("fundamentals_aapl.json");
};

TEST_F(EODHDStoresTest, FirstStoreWritesEverySectionAndASecondWritesNothing) {
    Store(answer_);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDEarnings WHERE fldSymbolKey = 'AAPL.US'"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDEarnings_Y"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDEarnings_Trend"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM BalanceSheet_Q"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM BalanceSheet_Y"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CashFlow_Q"), 1);
    // 0 differs from the -1 of a failed query: the table exists and this answer simply gives it no
    // row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CashFlow_Y"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM InsiderTransactions"), 2);
    // 2023-12-31 is day 45291; report date 2024-02-01 is 45323.
    EXPECT_EQ(Count("SELECT L_EPSReportDate FROM EODHDEarnings WHERE fld_L_FiscalEndDate = 45291"), 45323);
    // Goodwill and intangibles summed (5 + 7), one of them absent (7).
    EXPECT_EQ(
        Count("SELECT dgoodwillAndIntangibleAssets FROM BalanceSheet_Q WHERE fld_L_FiscalEndDate = 45291"),
        12);
    EXPECT_EQ(
        Count("SELECT dgoodwillAndIntangibleAssets FROM BalanceSheet_Q WHERE fld_L_FiscalEndDate = 45382"),
        7);
    EXPECT_EQ(Count("SELECT L2_ReportDate FROM BalanceSheet_Q WHERE fld_L_FiscalEndDate = 45382"), 45415);

    // Taken after the first store, so the comparison covers every table at once: one needless
    // write in any section would raise the count.
    const int before = db_.TotalChanges();
    Store(answer_);
    EXPECT_EQ(db_.TotalChanges(), before);
}

// The filing date of every statement, quarterly and yearly, is the day it names, as the balance
// sheet's always was: 2024-05-03 is day 45415, 2023-11-03 day 45233.
TEST_F(EODHDStoresTest, EveryStatementKeepsItsFilingDateAsADay) {
    Store(ReadFixture("fundamentals_aapl_us.json"));
    const char* const kQuarterly[] = {"BalanceSheet_Q", "IncomeStatement_Q", "CashFlow_Q"};
    const char* const kYearly[] = {"BalanceSheet_Y", "IncomeStatement_Y", "CashFlow_Y"};
    // Count gives -1 unless exactly one row comes back, so each check also requires a single
    // statement for that period. The quarterly period 45382 is 2024-03-31, the yearly one 45199 is
    // 2023-09-30.
    for (const char* table : kQuarterly)
        EXPECT_EQ(
            Count(std::string("SELECT L2_ReportDate FROM ") + table + " WHERE fld_L_FiscalEndDate = 45382"),
            45415)
            << table;
    for (const char* table : kYearly)
        EXPECT_EQ(
            Count(std::string("SELECT L2_ReportDate FROM ") + table + " WHERE fld_L_FiscalEndDate = 45199"),
            45233)
            << table;
}

TEST_F(EODHDStoresTest, ChangedStatementNumberUpdatesOnlyItsRow) {
    Store(answer_);
    const auto ids = RowIds("BalanceSheet_Q");
    const int before = db_.TotalChanges();
    Store(
        EditedText(answer_, "\"totalAssets\": \"337411000000.00\"", "\"totalAssets\": \"337412000000.00\""));
    // One changed number costs one row update. The other quarterly row and all other sections
    // compare equal and are not written.
    EXPECT_EQ(db_.TotalChanges(), before + 1);
    EXPECT_EQ(RowIds("BalanceSheet_Q"), ids);
    EXPECT_EQ(Count("SELECT D_totalAssets FROM BalanceSheet_Q WHERE fld_L_FiscalEndDate = 45382"),
              337412000000);
}

TEST_F(EODHDStoresTest, ChangedEarningsValueRewritesTheSymbolsRowsOnce) {
    // Earnings behave differently from statements: a changed value in a stored period replaces all
    // rows of the symbol instead of updating one.
    Store(answer_);
    const int before = db_.TotalChanges();
    Store(EditedText(answer_, "\"epsActual\": 2.18", "\"epsActual\": 2.19"));
    // Three rows deleted and three written again; nothing of the failed first merge stays.
    EXPECT_EQ(db_.TotalChanges(), before + 6);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDEarnings"), 3);
    // Count reads an integer, so the fractional value has to come through a cursor.
    auto eps = db_.Owner().RunSql(L"SELECT D_actualEPS FROM EODHDEarnings WHERE fld_L_FiscalEndDate = 45291");
    ASSERT_TRUE(eps && eps->RowCount() == 1);
    EXPECT_DOUBLE_EQ(eps->Value(0, 0).AsDouble(), 2.19);
}

TEST_F(EODHDStoresTest, ListThatDoesNotStartAtTheEarliestStoredPeriodRewritesTheSymbolsRows) {
    Store(answer_);
    // The provider dropped its oldest quarter: the stored rows are replaced by the list.
    const std::regex oldest(R"("2023-09-30": \{"reportDate": "2023-11-02"[^}]*\},)");
    // Without 2023-09-30 (45199) the list starts at 2023-12-31 (45291), later than the earliest
    // stored row. Should the pattern stop matching the recorded answer, the text would be stored
    // unchanged and the count below would stay at 3.
    Store(std::regex_replace(answer_, oldest, ""));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDEarnings"), 2);
    EXPECT_EQ(Count("SELECT MIN(fld_L_FiscalEndDate) FROM EODHDEarnings"), 45291);
}

TEST_F(EODHDStoresTest, EmptyTrendLeavesItsTableUntouchedAndInsiderRowsFindThemselves) {
    Store(answer_);
    const auto trendIds = RowIds("EODHDEarnings_Trend");
    // [^] matches newlines too, and the lazy repeat stops at the first two closing braces followed
    // by a comma, the end of the section. The replacement keeps the member as an empty object, so
    // the section is present but has no entries.
    const std::regex trend(R"("Trend": \{[^]*?\}\s*\},)");
    const std::string withoutTrend = std::regex_replace(answer_, trend, "\"Trend\": {},");
    // Guards the pattern: if it matched nothing, the checks below would pass without testing an
    // empty trend.
    ASSERT_NE(withoutTrend, answer_);
    const int before = db_.TotalChanges();
    Store(withoutTrend);
    EXPECT_EQ(RowIds("EODHDEarnings_Trend"), trendIds);
    // An empty trend is not taken as an order to delete, whereas a shortened earnings history
    // replaces the stored rows.
    EXPECT_EQ(db_.TotalChanges(), before);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM InsiderTransactions"), 2);
    // Another link on an otherwise equal transaction updates its row.
    Store(EditedText(withoutTrend, "wk-form4_1712097033.xml", "wk-form4_changed.xml"));
    // The link is not part of what identifies a transaction; if it were, the changed one would
    // appear as a third row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM InsiderTransactions"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM InsiderTransactions WHERE fld_SECLink LIKE '%changed%'"), 1);
}

TEST_F(EODHDStoresTest, EarningsCalendarEntryUpdatesItsPeriodOrAddsIt) {
    Store(answer_);
    ParsedAnswer calendar(R"({"code": "AAPL.US", "report_date": "2024-05-02", "date": "2024-03-31",
        "before_after_market": "BeforeMarket", "currency": "USD", "actual": 1.53, "estimate": 1.5,
        "difference": 0.03, "percent": 2})");
    // A calendar entry is one object at the root, so Root() feeds the history type rather than
    // Section(). Its date 2024-03-31 is the fiscal period 45382, which the first store has already
    // written.
    CEODHDData_Fundamentals_Earnings_History entry(calendar.Root());
    CVDBRecEODHDEarnings record;
    record.SetTable(&earnings_);
    record.LockTable();
    // Starts as true so that the false expected below must have been set by the call.
    bool added = true;
    EXPECT_TRUE(record.StoreCalendarEntry(L"AAPL.US", entry, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDEarnings WHERE S_AnnounceTime = 'BeforeMarket'"), 1);
    CVDBRecEODHDEarnings other;
    other.SetTable(&earnings_);
    other.LockTable();
    // The row is keyed by the symbol argument, not by the entry's own code, which is still
    // AAPL.US. MSFT.US has no such period, so the entry is added.
    EXPECT_TRUE(other.StoreCalendarEntry(L"MSFT.US", entry, added));
    EXPECT_TRUE(added);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDEarnings WHERE fldSymbolKey = 'MSFT.US' AND "
                    "fld_L_FiscalEndDate = 45382"),
              1);
}

}  // namespace
