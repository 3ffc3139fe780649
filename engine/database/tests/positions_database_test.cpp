#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/database/kit/kit_cursor.h"
#include "engine/database/positions_database.h"
#include "engine/database/rec_hist_intraday.h"
#include "engine/database/rec_intra_dates.h"
#include "engine/database/rec_positions.h"
#include "engine/database/rec_transactions.h"
#include "engine/database/table_accounts.h"

namespace {

// The names of the tables of the database, from `master` (sqlite_master or sqlite_temp_master).
std::set<std::string> TableNames(CVDBDatabase& owner, const char* master) {
    std::set<std::string> names;
    auto cursor =
        owner.RunSql(CString((std::string("SELECT name FROM ") + master + " WHERE type = 'table'").c_str()));
    if (!cursor) return names;
    for (int row = 0; row < cursor->RowCount(); ++row) names.insert(cursor->Value(row, 0).AsText());
    return names;
}

std::int64_t Count(CVDBDatabase& owner, const char* table) {
    auto cursor = owner.RunSql(CString((std::string("SELECT COUNT(*) FROM \"") + table + "\"").c_str()));
    return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsInt64() : -1;
}

class PositionsDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::path(std::getenv("JOV_HOME")) / "data";
        ASSERT_TRUE(database_.Open(CString((folder_.string() + "/").c_str())));
    }
    std::filesystem::path folder_;
    CPositionsDatabase database_;
};

TEST_F(PositionsDatabaseTest, EveryOpenStartsAnewWithSevenTables) {
    ASSERT_NE(database_.Positions(), nullptr);
    bool found = false;
    auto record = LoadPositionRecord(database_.Positions(), L"SCHWAB", L"A1", L"IBM", found);
    record->SetDouble(4, 10);
    ASSERT_TRUE(record->StoreWhenChanged());
    record.reset();
    EXPECT_EQ(Count(database_.Owner(), "Positions"), 1);

    std::ofstream(folder_ / "h2_temp.jov2db1-journal") << "left over";
    ASSERT_TRUE(database_.Open(CString((folder_.string() + "/").c_str())));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "h2_temp.jov2db1-journal"));
    EXPECT_EQ(Count(database_.Owner(), "Positions"), 0);
    EXPECT_EQ(TableNames(database_.Owner(), "sqlite_temp_master"),
              (std::set<std::string>{"IntraDates", "IntraOHLCV"}));
    EXPECT_EQ(TableNames(database_.Owner(), "sqlite_master"),
              (std::set<std::string>{"Accounts", "Positions", "TransactionsETrade", "TransactionsSchwab",
                                     "TransactionsTradier"}));
    auto columns = database_.Owner().RunSql(L"SELECT * FROM \"Accounts\"");
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->ColumnCount(), CVDBTableAccounts::kCount);
    EXPECT_EQ(columns->RowCount(), 0);
    auto positions = database_.Owner().RunSql(L"SELECT * FROM \"Positions\"");
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(positions->ColumnCount(), 40);
    EXPECT_EQ(positions->ColumnIndex("AccountType"), 9);  // declared after Description

    database_.Close();
    EXPECT_FALSE(database_.IsOpen());
    EXPECT_EQ(database_.Positions(), nullptr);
}

TEST_F(PositionsDatabaseTest, APositionIsFoundByItsTripleUnlessItsAccountIsEmpty) {
    bool found = true;
    auto first = LoadPositionRecord(database_.Positions(), L"SCHWAB", L"A1", L"IBM", found);
    EXPECT_FALSE(found);
    first->SetDouble(4, 100);
    ASSERT_TRUE(first->StoreWhenChanged());
    first.reset();

    auto again = LoadPositionRecord(database_.Positions(), L"SCHWAB", L"A1", L"IBM", found);
    ASSERT_TRUE(found);
    EXPECT_DOUBLE_EQ(again->GetDouble(4), 100);
    // A change below the rounding step from a held value keeps the held value.
    EXPECT_FALSE(again->SetDouble(4, 100.0000001));
    EXPECT_TRUE(again->SetDouble(4, 150));
    ASSERT_TRUE(again->StoreWhenChanged());
    again.reset();
    EXPECT_EQ(Count(database_.Owner(), "Positions"), 1);

    for (int i = 0; i < 2; ++i) {
        auto noAccount = LoadPositionRecord(database_.Positions(), L"SCHWAB", L"", L"IBM", found);
        EXPECT_FALSE(found);
        noAccount->SetDouble(4, 1);
        ASSERT_TRUE(noAccount->StoreWhenChanged());
    }
    EXPECT_EQ(Count(database_.Owner(), "Positions"), 3);
    auto other = LoadPositionRecord(database_.Positions(), L"SCHWAB", L"A1", L"MSFT", found);
    EXPECT_FALSE(found);
}

TEST_F(PositionsDatabaseTest, EveryTransactionStoreAddsARow) {
    CVDBTableTransactions* table = database_.Transactions(CPositionsDatabase::kSchwab);
    ASSERT_NE(table, nullptr);
    for (int i = 0; i < 2; ++i) {
        bool found = true;
        auto record = NewTransactionRecord(table, L"A1", 46000.5, found);
        EXPECT_FALSE(found);
        record->SetText(8, L"12345");
        ASSERT_TRUE(record->StoreWhenChanged());
    }
    EXPECT_EQ(Count(database_.Owner(), "TransactionsSchwab"), 2);
    EXPECT_EQ(Count(database_.Owner(), "TransactionsTradier"), 0);
}

TEST_F(PositionsDatabaseTest, IntradayDatesAreKeyedBySymbolNumberAndDay) {
    CVDBRecIntraDates dates;
    dates.SetTable(database_.IntraDates());
    EXPECT_FALSE(dates.SelectDatesForSymbol(40000007));
    ASSERT_TRUE(dates.AddDay(45000));
    ASSERT_TRUE(dates.AddDay(45001));
    dates.UnlockTable();
    CVDBRecIntraDates other;
    other.SetTable(database_.IntraDates());
    other.SelectDatesForSymbol(8);
    other.AddDay(45002);
    other.UnlockTable();

    for (std::int32_t code : {40000007, 7}) {
        CVDBRecIntraDates reader;
        reader.SetTable(database_.IntraDates());
        ASSERT_TRUE(reader.SelectDatesForSymbol(code)) << code;
        ASSERT_EQ(reader.GetSelection()->Count(), 2) << code;
        // Latest day first.
        EXPECT_EQ(reader.Key(), (std::int64_t{7} << 32) + 45001);
        EXPECT_EQ(reader.LongA(), 7);
        EXPECT_EQ(reader.LongB(), 45001);
        ASSERT_TRUE(reader.GoToSelectionItem(1));
        EXPECT_EQ(reader.Key(), (std::int64_t{7} << 32) + 45000);
        reader.UnlockTable();
    }
    // The dates of a symbol's stored intraday days.
    CVDBDatabase history;
    OpenLocalDatabase(&history, CString(), 1);
    CVDBTableHistIntraday table(&history);
    CVDBRecHistIntraday writer;
    writer.SetTable(&table);
    writer.SelectSymbol(9);
    for (std::int32_t day : {45100, 45101, 45102}) {
        CIntradayDay stored(day);
        stored.present[600] = 1;
        stored.first = stored.last = stored.lastClosed = 600;
        stored.closedBars = 1;
        ASSERT_TRUE(writer.StoreDay(stored, false));
    }
    writer.ReleaseLock();
    CVDBRecHistIntraday days;
    days.SetTable(&table);
    ASSERT_TRUE(days.SelectSymbol(40000009));
    CVDBRecIntraDates copied;
    copied.SetTable(database_.IntraDates());
    copied.SelectDatesForSymbol(40000009);
    copied.AddDatesFromDays(days);
    days.ReleaseLock();
    copied.UnlockTable();
    CVDBRecIntraDates ofNine;
    ofNine.SetTable(database_.IntraDates());
    ASSERT_TRUE(ofNine.SelectDatesForSymbol(9));
    EXPECT_EQ(ofNine.GetSelection()->Count(), 3);
    EXPECT_EQ(ofNine.LongB(), 45102);
    ofNine.UnlockTable();

    CVDBRecIntraDates grid;
    grid.SetTable(database_.IntraDates());
    grid.SelectIntradayDates(40000007, nullptr, nullptr);
    ASSERT_NE(grid.GetSelection(), nullptr);
    EXPECT_EQ(grid.GetSelection()->Count(), 2);
}

}  // namespace
