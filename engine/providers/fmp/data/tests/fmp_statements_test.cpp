#include "engine/providers/fmp/data/fmp_statements.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <sqlite3.h>
#include "engine/providers/fmp/data/tests/fmp_test_support.h"

#include <string>

#include "engine/core/json_item.h"
#include "engine/database/kit/kit_cursor.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/providers/fmp/data/fmp_corporate_action_items.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "tests/support/test_home.h"

namespace {

// Appends the answer's items to the holder's list.
template <class Item>
void ReadInto(const char* json, std::vector<std::unique_ptr<Item>>& list) {
    for (auto& item : jov::fmp::test::ReadList<Item>(json)) list.push_back(std::move(item));
}

// FMP lists newest first.
constexpr const char* kYearly =
    R"([{"date":"2023-09-30","symbol":"AAPL","reportedCurrency":"USD","fillingDate":"2023-11-03",)"
    R"("acceptedDate":"2023-11-02 18:08:27","calendarYear":"2023","period":"FY","totalAssets":352583000000,)"
    R"("goodwill":0,"link":"https://www.sec.gov/a\tb"},)"
    R"({"date":"2022-09-24","symbol":"AAPL","calendarYear":2022,"period":"FY","totalAssets":352755000000}])";

class FmpStatementsTest : public ::testing::Test {
  protected:
    FmpStatementsTest() {
        RegisterFMPTableSets();
        tables_ = std::make_unique<CEODHDDatabaseTables>(
            CString((jov::test::TestHome() / "h2_fmp2").string()), 5, 1037);
    }
    bool StoreBalanceSheets(CFMPStatementLists& lists) {
        return lists.StoreBalanceSheets(L"AAPL", tables_->Table(L"BalanceSheet_Q"),
                                        tables_->Table(L"BalanceSheet_Y"));
    }
    std::int64_t Count(const char* sql) {
        auto cursor = tables_->Database().RunSql(CString(sql));
        return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsInt64() : -1;
    }
    std::unique_ptr<CEODHDDatabaseTables> tables_;
};

TEST_F(FmpStatementsTest, OnlyListsWithItemsAreWritten) {
    CFMPStatementLists empty;
    EXPECT_FALSE(StoreBalanceSheets(empty));
    CFMPStatementLists lists;
    ReadInto(kYearly, lists.balanceSheetsY);
    ASSERT_EQ(lists.balanceSheetsY.size(), 2u);
    const auto& first = *lists.balanceSheetsY.front();
    EXPECT_EQ(first.Text(L"link"), CString(L"https://www.sec.gov/a b"));
    EXPECT_TRUE(lists.balanceSheetsY.back()->Text(L"calendarYear").IsEmpty());
    EXPECT_TRUE(StoreBalanceSheets(lists));
    EXPECT_EQ(Count("SELECT count(*) FROM BalanceSheet_Y"), 2);
    EXPECT_EQ(Count("SELECT count(*) FROM BalanceSheet_Q"), 0);
    EXPECT_EQ(Count("SELECT lacceptedDate FROM BalanceSheet_Y WHERE scalendarYear='2023'"), 45232);
}

TEST_F(FmpStatementsTest, ChangedValueRebuildsTheSymbolsRows) {
    CFMPStatementLists lists;
    ReadInto(kYearly, lists.balanceSheetsY);
    ASSERT_TRUE(StoreBalanceSheets(lists));
    auto changes = [&] { return sqlite3_total_changes(tables_->Database().Kit()->Handle()); };
    const int beforeChange = changes();

    // In stored order with one changed value: the merge cannot lay it over, the rows are rebuilt.
    CFMPStatementLists changed;
    ReadInto(R"([{"date":"2022-09-24","period":"FY","totalAssets":352755000000},)"
             R"({"date":"2023-09-30","period":"FY","totalAssets":352583000001}])",
             changed.balanceSheetsY);
    ASSERT_TRUE(StoreBalanceSheets(changed));
    EXPECT_EQ(Count("SELECT count(*) FROM BalanceSheet_Y"), 2);
    // Two rows deleted and two written, not one row updated in place.
    EXPECT_EQ(changes() - beforeChange, 4);
    EXPECT_EQ(Count("SELECT count(*) FROM BalanceSheet_Y WHERE D_totalAssets=352583000001"), 1);

    // The same rows in stored order write nothing.
    const int before = changes();
    CFMPStatementLists same;
    ReadInto(R"([{"date":"2022-09-24","period":"FY","totalAssets":352755000000},)"
             R"({"date":"2023-09-30","period":"FY","totalAssets":352583000001}])",
             same.balanceSheetsY);
    ASSERT_TRUE(StoreBalanceSheets(same));
    EXPECT_EQ(changes(), before);
}

}  // namespace

namespace {

TEST(FmpMarketCapHistory, AppendsEveryPointOfTheList) {
    CEODHDDatabaseTables tables(CString((jov::test::TestHome() / "h2_fmp2").string()), 5, 1037);
    auto items = jov::fmp::test::ReadList<CFMPData_MarketCap>(
        R"([{"symbol":"AAPL","date":"2024-03-14","marketCap":2.66e12},
            {"symbol":"AAPL","date":"2024-03-15","marketCap":2.67e12}])");
    bool found = true;
    auto record = LoadMarketCapRecord(tables.Table(L"MarketCap"), L"AAPL", found);
    std::int32_t last = 0;
    EXPECT_EQ(record->AppendFMP(items, last), 2);
    EXPECT_EQ(last, 45366);
    auto cursor =
        tables.Database().RunSql(L"SELECT fld_L_dDate, MarketCap FROM MarketCap ORDER BY fld_L_dDate");
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->RowCount(), 2u);
    EXPECT_EQ(cursor->Value(0, 0).AsInt64(), 45365);
    EXPECT_EQ(cursor->Value(1, 1).AsDouble(), 2.67e12);
}

}  // namespace
