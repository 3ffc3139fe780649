// FMP's earnings, insider trades and dividend calendar stored item by item into the records the
// EODHD and FMP databases share, on a real FMP database.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "engine/database/kit/kit_cursor.h"
#include "engine/database/kit/kit_database.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_statistics_and_bulk.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/rec_eodhd_dividends.h"
#include "engine/model/bars/historic_bar.h"
#include "engine/providers/fmp/data/fmp_corporate_action_items.h"
#include "engine/providers/fmp/data/fmp_event_items.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/data/tests/fmp_test_support.h"
#include "tests/support/test_home.h"

namespace {

using jov::fmp::test::Read;

class FMPSharedRecordsTest : public ::testing::Test {
  protected:
    FMPSharedRecordsTest() {
        RegisterFMPTableSets();
        tables_ = std::make_unique<CEODHDDatabaseTables>(
            CString((jov::test::TestHome() / "h2_fmp2").string()), 5, 1037);
    }
    std::int64_t Number(const std::string& sql) {
        auto cursor = tables_->Database().RunSql(CString(sql.c_str()));
        return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsInt64() : -1;
    }
    std::string Text(const std::string& sql) {
        auto cursor = tables_->Database().RunSql(CString(sql.c_str()));
        return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsText() : "?";
    }
    int TotalChanges() { return sqlite3_total_changes(tables_->Database().Kit()->Handle()); }
    bool StoreEarnings(const std::string& json, bool& added) {
        CVDBRecEODHDEarnings record;
        record.SetTable(tables_->Table(L"EODHDEarnings"));
        record.LockTable();
        const bool changed = record.StoreFMPEntry(L"AAPL", *Read<CFMPData_Earnings>(json), added);
        record.UnlockTable();
        return changed;
    }
    bool StoreInsider(const std::string& json) {
        bool found = false;
        auto record = LoadInsiderTransactionsRecord(tables_->Table(L"InsiderTransactions"), L"AAPL", found);
        record->LockTable();
        bool added = false;
        const bool changed = record->StoreFMPItem(*Read<CFMPData_InsiderTrading>(json), added);
        record->UnlockTable();
        return changed;
    }

    std::unique_ptr<CEODHDDatabaseTables> tables_;
};

TEST_F(FMPSharedRecordsTest, EarningsAreKeyedByFiscalEndElseReportDateAndUpdatedInPlace) {
    bool added = false;
    // No fiscal period end: the report date keys the row.
    EXPECT_TRUE(StoreEarnings(R"({"symbol":"AAPL","date":"2024-01-25","eps":2.18,"epsEstimated":2.1,
        "time":"amc","revenue":1.2e11,"revenueEstimated":1.18e11,"fiscalDateEnding":null})",
                              added));
    EXPECT_TRUE(added);
    EXPECT_EQ(Number("SELECT fld_L_FiscalEndDate FROM EODHDEarnings WHERE fldSymbolKey = 'AAPL'"), 45316);
    EXPECT_EQ(Number("SELECT L_EPSReportDate FROM EODHDEarnings WHERE fldSymbolKey = 'AAPL'"), 45316);
    EXPECT_EQ(Text("SELECT S_AnnounceTime FROM EODHDEarnings"), "amc");

    // With a period end the row of that period is found again and only what changed is written;
    // the currency an EODHD fill stored stays.
    const std::string q2 = R"({"symbol":"AAPL","date":"2024-05-02","eps":1.53,"epsEstimated":1.5,
        "time":"amc","revenue":9.1e10,"revenueEstimated":9.0e10,"fiscalDateEnding":"2024-03-30"})";
    EXPECT_TRUE(StoreEarnings(q2, added));
    EXPECT_TRUE(added);
    tables_->Database().RunSql(
        L"UPDATE EODHDEarnings SET S_Currency = 'USD' WHERE fld_L_FiscalEndDate = 45381");
    const int changes = TotalChanges();
    EXPECT_FALSE(StoreEarnings(q2, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(TotalChanges(), changes);
    std::string later = q2;
    later.replace(later.find("\"eps\":1.53"), 10, "\"eps\":1.55");
    EXPECT_TRUE(StoreEarnings(later, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM EODHDEarnings"), 2);
    EXPECT_EQ(Text("SELECT S_Currency FROM EODHDEarnings WHERE fld_L_FiscalEndDate = 45381"), "USD");
    EXPECT_EQ(Text("SELECT D_actualEPS FROM EODHDEarnings WHERE fld_L_FiscalEndDate = 45381"), "1.55");
}

TEST_F(FMPSharedRecordsTest, AnInsiderTradeStoredTwiceMakesOneRow) {
    const std::string trade = R"({"reportingCik":"0001214156","reportingName":"COOK TIMOTHY D",
        "transactionType":"S-Sale","securitiesTransacted":196410,"price":185.2,"acquistionOrDisposition":"D",
        "link":"https://sec.gov/x","symbol":"AAPL","typeOfOwner":"officer: CEO","securitiesOwned":3280180,
        "transactionDate":"2024-02-13","filingDate":"2024-02-15 18:30:02"})";
    EXPECT_TRUE(StoreInsider(trade));
    const int changes = TotalChanges();
    EXPECT_FALSE(StoreInsider(trade));
    EXPECT_EQ(TotalChanges(), changes);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM InsiderTransactions"), 1);
    EXPECT_EQ(Number("SELECT fld_L_dDate FROM InsiderTransactions"), 45335);
    EXPECT_EQ(Number("SELECT fld_TransactionDate FROM InsiderTransactions"), 45335);
    EXPECT_EQ(Number("SELECT fld_ReportDate FROM InsiderTransactions"), 45337);
    EXPECT_EQ(Text("SELECT fld_OwnerRelationship FROM InsiderTransactions"), "officer: CEO");
    EXPECT_EQ(Text("SELECT fld_OwnerTitle FROM InsiderTransactions"), "");
    // Another price is another trade.
    std::string other = trade;
    other.replace(other.find("185.2"), 5, "186.0");
    EXPECT_TRUE(StoreInsider(other));
    EXPECT_EQ(Number("SELECT COUNT(*) FROM InsiderTransactions"), 2);
}

TEST_F(FMPSharedRecordsTest, DividendCalendarItemsRefreshTheirRowOrAddOne) {
    CVDBTableBase* table = tables_->Table(L"Dividends");
    const std::string item =
        R"({"symbol":"AAPL","date":"2024-02-09","label":"February 09, 24","adjDividend":0.24,
        "dividend":0.24,"recordDate":"2024-02-12","paymentDate":"2024-02-15","declarationDate":"2024-02-01",
        "yield":0.5,"frequency":"Quarterly"})";
    bool added = false;
    EXPECT_TRUE(StoreFMPDividendCalendarItem(table, *Read<CFMPData_DividendCalendar>(item), added));
    EXPECT_TRUE(added);
    EXPECT_FALSE(StoreFMPDividendCalendarItem(table, *Read<CFMPData_DividendCalendar>(item), added));
    EXPECT_FALSE(added);
    std::string changed = item;
    changed.replace(changed.find("\"yield\":0.5"), 11, "\"yield\":0.6");
    EXPECT_TRUE(StoreFMPDividendCalendarItem(table, *Read<CFMPData_DividendCalendar>(changed), added));
    EXPECT_FALSE(added);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Dividends"), 1);
    EXPECT_EQ(Text("SELECT fld_Yield FROM Dividends"), "0.6");
    EXPECT_EQ(Number("SELECT fld_PaidDate FROM Dividends"), 45337);
    EXPECT_EQ(Text("SELECT fld_String_Type FROM Dividends"), "Quarterly");
    // Items without a symbol or a day are skipped.
    for (const char* broken :
         {R"({"symbol":"","date":"2024-02-09","dividend":1})", R"({"symbol":"MSFT","date":""})"})
        EXPECT_FALSE(StoreFMPDividendCalendarItem(table, *Read<CFMPData_DividendCalendar>(broken), added));
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Dividends"), 1);
}

TEST_F(FMPSharedRecordsTest, BulkBarsFillThePriceColumnsOfTheirDaysRow) {
    CVDBTableBase* table = tables_->Table(L"Bulk_Historic");
    // As a line of the bulk file parses: its close the bar's unadjusted close, its adjusted
    // close the bar's close.
    CHistoricBar bar;
    bar.Set(45352, 180.0, 182.5, 179.0, 180.4, 5.2e7, 0, 0);
    bar.unadjustedClose = 181.0;
    EXPECT_TRUE(StoreFMPHistoricBulk(table, L"AAPL", bar));
    EXPECT_FALSE(StoreFMPHistoricBulk(table, L"AAPL", bar));
    bar.unadjustedClose = 181.5;
    EXPECT_TRUE(StoreFMPHistoricBulk(table, L"AAPL", bar));
    EXPECT_FALSE(StoreFMPHistoricBulk(table, L"", bar));
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Bulk_Historic"), 1);
    EXPECT_EQ(Text("SELECT fld_High FROM Bulk_Historic WHERE fld_Date = 45352"), "182.5");
    EXPECT_EQ(Number("SELECT fld_Low FROM Bulk_Historic WHERE fld_Date = 45352"), 179);
    EXPECT_EQ(Text("SELECT fld_Close FROM Bulk_Historic WHERE fld_Date = 45352"), "181.5");
    EXPECT_EQ(Text("SELECT fld_AdjClose FROM Bulk_Historic WHERE fld_Date = 45352"), "180.4");
    // The computed column reads adjusted close minus close; the EODHD-only columns stay empty.
    auto cursor = tables_->Database().RunSql(L"SELECT calc_DiffAdjUnadj, fld_MarketCap FROM Bulk_Historic");
    ASSERT_TRUE(cursor && cursor->RowCount() == 1);
    EXPECT_NEAR(cursor->Value(0, 0).AsDouble(), -1.1, 1e-9);
    EXPECT_EQ(cursor->Value(0, 1).AsDouble(), 0.0);
}

}  // namespace
