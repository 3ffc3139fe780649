// The FMP company profile, price-target summary, key metrics TTM and ratios TTM into the rows of
// a real FMP database, and what the statistics answers read back.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "engine/database/field_answer.h"
#include "engine/database/kit/kit_cursor.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_hist_stats.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/data/fmp_profile.h"
#include "engine/providers/fmp/data/fmp_profile_fills.h"
#include "engine/providers/fmp/data/fmp_symbols.h"
#include "engine/providers/fmp/data/fmp_ttm_items.h"
#include "engine/providers/fmp/data/tests/fmp_test_support.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

namespace {

using jov::eodhd::test::EditedText;

using jov::database::kit::KitValue;
using jov::fmp::test::Read;

const char* const kProfile =
    R"({"symbol":"AAPL","price":190.5,"beta":1.2,"volAvg":55000000,"mktCap":2950000000000,
  "lastDiv":0.96,"range":"164-199","changes":1.1,"companyName":"Apple Inc.","currency":"USD","cik":"0000320193",
  "isin":"US0378331005","cusip":"037833100","exchange":"NASDAQ Global Select","exchangeShortName":"NASDAQ",
  "industry":"Consumer Electronics","website":"https://www.apple.com","description":"Makes phones.",
  "ceo":"Mr. Timothy D. Cook","sector":"Technology","country":"US","fullTimeEmployees":"161000",
  "phone":"408 996 1010","address":"One Apple Park Way","city":"Cupertino","state":"CA","zip":"95014",
  "dcfDiff":1.5,"dcf":180,"image":"https://img/AAPL.png","ipoDate":"1980-12-12","defaultImage":false,
  "isEtf":false,"isActivelyTrading":true,"isFund":false,"isAdr":true})";

class FMPProfileFillsTest : public ::testing::Test {
  protected:
    FMPProfileFillsTest() {
        RegisterFMPTableSets();
        tables_ = std::make_unique<CEODHDDatabaseTables>(
            CString((jov::test::TestHome() / "h2_fmp2").string()), 5, 1037);
    }
    void StoreProfile(const std::string& json) {
        auto profile = Read<CFMPData_Profile>(json);
        StoreFMPProfile(tables_->Table(L"FMPSymbols"), tables_->Table(L"Summary"),
                        tables_->Table(L"HistStats"), *profile);
    }
    template <class Item, class Fill>
    void FillStats(const std::string& json, Fill fill) {
        auto item = Read<Item>(json);
        bool found = false;
        auto record = LoadHistStatsRecord(tables_->Table(L"HistStats"), L"AAPL", found, true);
        ((*record).*fill)(*item);
        record->UnlockTable();
    }
    KitValue Cell(const char* table, const char* column, const char* key) {
        auto cursor = tables_->Database().RunSql(CString(
            (std::string("SELECT ") + column + " FROM " + table + " WHERE " + key + " = 'AAPL'").c_str()));
        EXPECT_TRUE(cursor && cursor->RowCount() == 1) << table << "." << column;
        return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0) : KitValue();
    }
    KitValue Stats(const char* column) { return Cell("HistStats", column, "fld_String_Symbol"); }
    KitValue Summary(const char* column) { return Cell("Summary", column, "sSymbol"); }
    KitValue Symbols(const char* column) { return Cell("FMPSymbols", column, "fldSymbolKey"); }
    int TotalChanges() { return sqlite3_total_changes(tables_->Database().Kit()->Handle()); }

    std::unique_ptr<CEODHDDatabaseTables> tables_;
};

TEST_F(FMPProfileFillsTest, OneProfileFillsTheThreeRowsAndARepeatStoresNothing) {
    StoreProfile(kProfile);
    EXPECT_EQ(Symbols("fldName").AsText(), "Apple Inc.");
    EXPECT_EQ(Symbols("fldExchangeShortName").AsText(), "NASDAQ");
    EXPECT_EQ(Symbols("fldType").AsText(), "ADR");
    EXPECT_DOUBLE_EQ(Symbols("fldBeta").AsDouble(), 1.2);
    EXPECT_EQ(Symbols("fldCupid").AsText(), "037833100");
    EXPECT_EQ(Summary("sName").AsText(), "Apple Inc.");
    EXPECT_EQ(Summary("sType").AsText(), "ADR");
    EXPECT_EQ(Summary("sAddress_Street").AsText(), "Mr. Timothy D. Cook");
    EXPECT_EQ(Summary("sAddress_City").AsText(), "One Apple Park Way");
    EXPECT_EQ(Summary("sAddress_State").AsText(), "Cupertino");
    EXPECT_EQ(Summary("sAddress_Country").AsText(), "CA");
    EXPECT_EQ(Summary("sAddress_Zip").AsText(), "");
    EXPECT_EQ(Summary("sCEO").AsText(), "95014");
    EXPECT_EQ(Summary("sCountryName").AsText(), "US");
    EXPECT_EQ(Summary("sIPODate").AsInt64(), 29567);  // 1980-12-12
    EXPECT_DOUBLE_EQ(Stats("Technicals_Beta").AsDouble(), 1.2);
    EXPECT_DOUBLE_EQ(Stats("Highlights_MarketCapitalization").AsDouble(), 2950000000000.0);
    EXPECT_EQ(Stats("Info_NoOfEmployees").AsInt64(), 161000);

    const int changes = TotalChanges();
    StoreProfile(kProfile);
    // A beta moved by less than a millionth is no change either.
    StoreProfile(EditedText(kProfile, "\"beta\":1.2", "\"beta\":1.2000005"));
    EXPECT_EQ(TotalChanges(), changes);
    auto profile = Read<CFMPData_Profile>(kProfile);
    bool found = false;
    auto symbols = LoadFMPSymbolRecord(tables_->Table(L"FMPSymbols"), L"AAPL", true, found);
    EXPECT_FALSE(symbols->FillFromFMPProfile(*profile));
}

TEST_F(FMPProfileFillsTest, SecurityTypeFollowsTheFirstFlagSetAndEmptySymbolsAreSkipped) {
    struct Case {
        const char* flags;
        const char* type;
    } cases[] = {{R"("isEtf":true,"isActivelyTrading":true,"isFund":true,"isAdr":true)", "ETF"},
                 {R"("isEtf":false,"isActivelyTrading":true,"isFund":true,"isAdr":true)", "Fund"},
                 {R"("isEtf":false,"isActivelyTrading":true,"isFund":false,"isAdr":false)", ""}};
    for (const Case& c : cases) {
        StoreProfile(EditedText(
            kProfile, R"("isEtf":false,"isActivelyTrading":true,"isFund":false,"isAdr":true)", c.flags));
        EXPECT_EQ(Symbols("fldType").AsText(), c.type) << c.flags;
        EXPECT_EQ(Summary("sType").AsText(), c.type) << c.flags;
    }
    StoreProfile(EditedText(kProfile, "\"symbol\":\"AAPL\"", "\"symbol\":\"\""));
    auto cursor = tables_->Database().RunSql(L"SELECT COUNT(*) FROM Summary");
    EXPECT_EQ(cursor->Value(0, 0).AsInt64(), 1);
}

TEST_F(FMPProfileFillsTest, TTMItemsAndPriceTargetsFillTheirColumnsOnly) {
    StoreProfile(kProfile);
    FillStats<CFMPDData_PriceTargetSummary>(
        R"({"symbol":"AAPL","lastMonth":7.9,"lastMonthAvgPriceTarget":210.5,"lastQuarter":20,
            "lastQuarterAvgPriceTarget":205,"lastYear":60,"lastYearAvgPriceTarget":200,"allTime":300,
            "allTimeAvgPriceTarget":180,"publishers":"[\"Benzinga\"]"})",
        &CVDBRecHistStats::FillFromFMPPriceTargets);
    EXPECT_EQ(Stats("AveTargetPriceLastMonthNoOfAnalysts").AsInt64(), 7);
    EXPECT_DOUBLE_EQ(Stats("AveTargetPriceLastMonth").AsDouble(), 210.5);
    EXPECT_EQ(Stats("AveTargetPriceLastAllTimeNoOfAnalysts").AsInt64(), 300);
    EXPECT_EQ(Stats("TargetPublishers").AsText(), "[\"Benzinga\"]");

    FillStats<CFMPDData_KeyMetricsTTM>(
        R"({"symbol":"AAPL","date":"2024-06-30","revenuePerShareTTM":24.5,"researchAndDevelopementToRevenueTTM":0.08,
            "researchAndDdevelopementToRevenueTTM":0.5,"capexPerShareTTM":-0.6,"debtToMarketCapTTM":0.5})",
        &CVDBRecHistStats::FillFromFMPKeyMetricsTTM);
    EXPECT_DOUBLE_EQ(Stats("TTMKMrevenuePerShare").AsDouble(), 24.5);
    EXPECT_DOUBLE_EQ(Stats("TTMKMresearchAndDdevelopementToRevenue").AsDouble(), 0.08);
    EXPECT_DOUBLE_EQ(Stats("TTMKMcapexPerShare").AsDouble(), -0.6);
    EXPECT_DOUBLE_EQ(Stats("Technicals_Beta").AsDouble(), 1.2);

    FillStats<CFMPDData_RatiosTTM>(
        R"({"symbol":"AAPL","date":"2024-06-30","currentRatioTTM":0.98,"netIncomePerEBTTTM":0.84,
            "priceFairValueTTM":41.2})",
        &CVDBRecHistStats::FillFromFMPRatiosTTM);
    EXPECT_DOUBLE_EQ(Stats("TTMRatiosCurrentRatio").AsDouble(), 0.98);
    EXPECT_DOUBLE_EQ(Stats("TTMRatiosNetIncomePerEBT").AsDouble(), 0.84);
    EXPECT_DOUBLE_EQ(Stats("TTMRatiosPriceFairValue").AsDouble(), 41.2);
    EXPECT_DOUBLE_EQ(Stats("TTMKMrevenuePerShare").AsDouble(), 24.5);

    // The statistics answers read the filled columns: 100002 the first key metric, 100555 the
    // last ratio, 70896 the month's average target.
    bool found = false;
    auto record = LoadHistStatsRecord(tables_->Table(L"HistStats"), L"AAPL", found, false);
    ASSERT_TRUE(found);
    const std::pair<std::int32_t, double> answers[] = {
        {100002, 24.5}, {100555, 41.2}, {70896, 210.5}, {70711, 2.95e12}};
    for (const auto& [field, value] : answers) {
        CFieldAnswer cell;
        record->GetValueByFieldId(field, cell);
        EXPECT_EQ(cell.status, 0) << field;
        EXPECT_DOUBLE_EQ(cell.value, value) << field;
    }
}

}  // namespace
