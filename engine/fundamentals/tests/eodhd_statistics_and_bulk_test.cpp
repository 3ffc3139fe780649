/*
 * Runs the statistics and bulk stores against a real SQLite database in the test home and checks
 * the rows they leave. Each test parses JSON text, wraps it in a document or list-entry object,
 * hands that to a store function and reads the result back through SQL or a record. The wrappers
 * are built from pointers into the parsed answer, so the answer stays in scope while they are
 * used. That a repeated store writes nothing is shown by the connection's change count or by the
 * store's return value.
 */
#include "engine/fundamentals/eodhd_statistics_and_bulk.h"

#include <gtest/gtest.h>

#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::eodhd::test::EODHDDatabase;
using jov::eodhd::test::ParsedAnswer;
using jov::eodhd::test::ReadFixture;

TEST(EODHDStatisticsTest, CompanySectionsFillTheSixColumnsAndAnswerByFieldId) {
    EODHDDatabase db;
    CVDBTableEODHDOther table(&db.Owner());
    ParsedAnswer answer(ReadFixture("fundamentals_stock.json"));
    auto root = answer.Root();
    CEODHDData_Fundamentals document(root.get());
    StoreEODHDStatistics(&table, L"MSFT.US", document);
    // All six values and the symbol must meet in one row. A wrong value gives 0, while a query
    // that fails, for instance on a renamed column, gives -1.
    EXPECT_EQ(
        db.Count("SELECT COUNT(*) FROM EODHDOther WHERE fld_String_Symbol = 'MSFT.US' AND "
                 "Stats_marketcap = 3019131338752 AND Stats_beta = 0.893 AND Stats_week52high = 430.82 AND "
                 "Stats_week52low = 302.7497 AND Stats_sharesOutstanding = 7432540160 AND "
                 "Stats_float = 7425000960"),
        1);
    // The change count also rises when a row is rewritten with equal values, which comparing the
    // row's contents would miss.
    const int before = db.TotalChanges();
    StoreEODHDStatistics(&table, L"MSFT.US", document);  // nothing changed: nothing written
    EXPECT_EQ(db.TotalChanges(), before);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM EODHDOther"), 1);

    CVDBRecEODHDOther record;
    record.SetTable(&table);
    ASSERT_TRUE(record.SelectBySymbol(L"MSFT.US"));
    CFieldAnswer marketCap, unknown;
    EXPECT_TRUE(record.GetValueByFieldId(70711, marketCap));
    EXPECT_DOUBLE_EQ(marketCap.value, 3019131338752.0);
    // An id the record has no answer for returns false and leaves status 3 in the answer.
    EXPECT_FALSE(record.GetValueByFieldId(70710, unknown));
    EXPECT_EQ(unknown.status, 3);
}

TEST(EODHDBulkTest, FirstOfRepeatedMembersIsStoredAndTheRowComputesItsChange) {
    EODHDDatabase db;
    CVDBTableHistoricBulk table(&db.Owner());
    ParsedAnswer answer(
        R"([{"code": "AAPL", "exchange_short_name": "US", "date": "2024-03-28", "open": 171.75,
        "high": 172.23, "low": 170.51, "close": 171.48, "close": 999, "adjusted_close": 171.48, "volume": 65672700,
        "name": "Apple\tInc", "type": "Common Stock"}, {"code": "", "exchange_short_name": "US", "date": "2024-03-28"}])");
    CEODHDData_HistoricBulk apple(std::make_unique<CJsonItem>(&answer.document[0]));
    // The raw literal leaves \t to the JSON parser, which turns it into a tab; the text read back
    // has a space there.
    EXPECT_EQ(apple.Text(L"name"), CString(L"Apple Inc"));
    EXPECT_TRUE(StoreHistoricBulk(&table, apple));
    EXPECT_FALSE(StoreHistoricBulk(&table, apple));  // the same values write nothing
    // The second element has an empty code, so it is refused and the table keeps its single row.
    EXPECT_FALSE(
        StoreHistoricBulk(&table, CEODHDData_HistoricBulk(std::make_unique<CJsonItem>(&answer.document[1]))));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM Bulk_Historic"), 1);
    // The key joins code and exchange, AAPL and US, into AAPL.US; 2024-03-28 is day 45379. The
    // close read below is 171.48, not the later 999.
    auto cursor = db.Owner().RunSql(
        L"SELECT fld_Close, calc_Change, fld_Type FROM Bulk_Historic WHERE fld_Symbol = 'AAPL.US' AND "
        L"fld_Date = 45379");
    ASSERT_TRUE(cursor && cursor->RowCount() == 1);
    EXPECT_DOUBLE_EQ(cursor->Value(0, 0).AsDouble(), 171.48);
    // 171.48 - 171.75 is about -0.27; the tolerance absorbs floating-point rounding.
    EXPECT_NEAR(cursor->Value(0, 1).AsDouble(), 171.48 - 171.75, 1e-9);
    EXPECT_EQ(cursor->Value(0, 2).AsText(), "Common Stock");
}

}  // namespace

TEST(EODHDBulkTest, FileStoreAddsANewDayOnceAndUpdatesAStoredOne) {
    EODHDDatabase db;
    CVDBTableHistoricBulk table(&db.Owner());
    // A new day whose file repeats a symbol; then the same day again with a changed close.
    ParsedAnswer first(R"([{"code": "AAA", "exchange_short_name": "US", "date": "2024-03-28", "close": 10},
        {"code": "BBB", "exchange_short_name": "US", "date": "2024-03-28", "close": 20},
        {"code": "AAA", "exchange_short_name": "US", "date": "2024-03-28", "close": 11}])");
    ParsedAnswer again(R"([{"code": "BBB", "exchange_short_name": "US", "date": "2024-03-28", "close": 21},
        {"code": "CCC", "exchange_short_name": "US", "date": "2024-03-28", "close": 30}])");
    for (ParsedAnswer* answer : {&first, &again}) {
        // Each answer gets its own store object, so the second pass has to find the rows of the
        // first in the table.
        CHistoricBulkStore store(&table);
        for (rapidjson::Value& element : answer->document.GetArray())
            store.Store(CEODHDData_HistoricBulk(std::make_unique<CJsonItem>(&element)));
    }
    // AAA arrives as 10 and then 11, BBB as 20 and then 21, CCC once as 30: five entries, three
    // rows. Between entries for one symbol and day the last wins, unlike repeated members inside
    // one entry.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM Bulk_Historic"), 3);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM Bulk_Historic WHERE fld_Symbol = 'AAA.US' AND fld_Close = 11"),
              1);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM Bulk_Historic WHERE fld_Symbol = 'BBB.US' AND fld_Close = 21"),
              1);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM Bulk_Historic WHERE fld_Symbol = 'CCC.US' AND fld_Close = 30"),
              1);
}
