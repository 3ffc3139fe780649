#include "engine/providers/fmp/data/fmp_period_tables.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <sqlite3.h>
#include "engine/providers/fmp/data/tests/fmp_test_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/json_item.h"
#include "engine/database/database.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "tests/support/test_home.h"

namespace {

using jov::fmp::test::ReadFixture;
using jov::fmp::test::ReadList;

class FmpPeriodTablesTest : public ::testing::Test {
  protected:
    FmpPeriodTablesTest() {
        RegisterFMPTableSets();
        tables_ = std::make_unique<CEODHDDatabaseTables>(
            CString((jov::test::TestHome() / "h2_fmp2").string()), 5, 1037);
    }
    std::int64_t Count(const char* sql) {
        auto cursor = tables_->Database().RunSql(CString(sql));
        return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsInt64() : -1;
    }
    int TotalChanges() { return sqlite3_total_changes(tables_->Database().Kit()->Handle()); }
    CVDBTableBase* RatiosQ() { return tables_->Table(L"Ratios_Q"); }
    void Store(const std::vector<std::unique_ptr<CFMPDData_Ratios>>& list) {
        StoreFMPPeriodList<fmp_layouts::kRatios>(RatiosQ(), L"AAPL", list);
    }
    std::unique_ptr<CEODHDDatabaseTables> tables_;
};

TEST_F(FmpPeriodTablesTest, NewDatabaseHoldsTheRatioTablesOfFiftySevenColumns) {
    ASSERT_TRUE(tables_->IsOpen());
    ASSERT_NE(RatiosQ(), nullptr);
    ASSERT_NE(tables_->Table(L"Ratios_Y"), nullptr);
    EXPECT_EQ(Count("SELECT count(*) FROM pragma_table_info('Ratios_Q')"), 57);
    EXPECT_EQ(Count("SELECT count(*) FROM pragma_table_info('Ratios_Y')"), 57);
    EXPECT_EQ(Count("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='Ratios_Y'"), 1);
    EXPECT_EQ(FMPPeriodKeys(fmp_layouts::kRatios).size(), 57u);
    EXPECT_EQ(Count("SELECT count(*) FROM pragma_table_info('KeyMetrics_Q')"), 60);
    EXPECT_EQ(Count("SELECT count(*) FROM pragma_table_info('GrowthFinancials_Y')"), 37);
    EXPECT_EQ(Count("SELECT count(*) FROM pragma_table_info('GrowthBalanceSheet_Q')"), 42);
    EXPECT_EQ(Count("SELECT count(*) FROM pragma_table_info('GrowthIncomeStatement_Q')"), 29);
    EXPECT_EQ(Count("SELECT count(*) FROM pragma_table_info('GrowthCashFlow_Q')"), 33);
    EXPECT_EQ(Count("SELECT count(*) FROM pragma_table_info('Estimates')"), 22);
    EXPECT_EQ(Count("SELECT count(*) FROM pragma_table_info('AnalystRatings')"), 7);
}

TEST_F(FmpPeriodTablesTest, NewestFirstListIsStoredAndAnsweredByFieldId) {
    const std::string answer = ReadFixture("ratios_quarter_aapl.json");
    auto list = ReadList<CFMPDData_Ratios>(answer);
    ASSERT_EQ(list.size(), 3u);
    Store(list);
    EXPECT_EQ(Count("SELECT count(*) FROM Ratios_Q WHERE Symbol='AAPL'"), 3);
    EXPECT_EQ(Count("SELECT min(L_Date) FROM Ratios_Q"), 45199);  // 2023-09-30

    // The same answer again, newest first as FMP sends it or in stored order, lies over the
    // stored rows from the matching end and writes nothing.
    int before = TotalChanges();
    Store(ReadList<CFMPDData_Ratios>(answer));
    EXPECT_EQ(TotalChanges(), before);
    EXPECT_EQ(Count("SELECT count(*) FROM Ratios_Q WHERE Symbol='AAPL'"), 3);
    auto oldestFirst = ReadList<CFMPDData_Ratios>(answer);
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    before = TotalChanges();
    Store(oldestFirst);
    EXPECT_EQ(TotalChanges(), before);

    auto record = std::make_unique<CVDBRecHistRatios>('r');
    record->SetTable(RatiosQ());
    ASSERT_TRUE(record->SelectByKey(L"AAPL"));
    CFieldAnswer cell;
    // currentRatio of the quarter ended 2023-12-30, asked at a later day of that quarter.
    record->AnswerFieldAtDate(L"AAPL", 100502, 45300, cell);
    EXPECT_EQ(cell.status, CFieldAnswer::kAnswered);
    EXPECT_DOUBLE_EQ(cell.value, 1.25);
    record->AnswerFieldAtDate(L"AAPL", 100555, -1, cell);  // priceFairValue of the newest
    EXPECT_NEAR(cell.value, 1.5 + 53 * 0.01, 1e-9);
    record->AnswerFieldAtDate(L"AAPL", 100501, -1, cell);
    EXPECT_TRUE(cell.isText);
    EXPECT_EQ(cell.text, CString(L"Q2"));
    record->AnswerFieldAtDate(L"AAPL", 100500, -2, cell);
    EXPECT_EQ(cell.value, 45290);
    // The yearly family reads the same columns; the selection ids are no column of the record.
    record->AnswerFieldAtDate(L"AAPL", 200502, 45300, cell);
    EXPECT_DOUBLE_EQ(cell.value, 1.25);
    EXPECT_FALSE(record->GetValueByFieldId(100556, cell));
    EXPECT_EQ(cell.status, CFieldAnswer::kNotServed);
}

TEST_F(FmpPeriodTablesTest, ChangedValueRebuildsAndTinyDifferencesAreKept) {
    // Oldest first, as the rows are stored, so that only a changed value can rebuild them.
    const char* stored = R"([{"date":"2023-12-30 00:00:00","period":"Q1","currentRatio":1.5},)"
                         R"({"date":"2024-03-30","period":"Q2","currentRatio":1.5,"quickRatio":0}])";
    Store(ReadList<CFMPDData_Ratios>(stored));
    EXPECT_EQ(Count("SELECT count(*) FROM Ratios_Q WHERE L_Date IN (45290, 45381)"), 2);

    struct Case {
        const char* json;
        double currentRatioQ2;
        double quickRatioQ2;
    } cases[] = {
        // Below 1e-6 from a stored non-zero value: kept.
        {R"([{"date":"2023-12-30","period":"Q1","currentRatio":1.5},)"
         R"({"date":"2024-03-30","period":"Q2","currentRatio":1.5000004,"quickRatio":0}])",
         1.5, 0},
        // A real change, and a stored 0 replaced by a tiny value.
        {R"([{"date":"2023-12-30","period":"Q1","currentRatio":1.5},)"
         R"({"date":"2024-03-30","period":"Q2","currentRatio":1.500002,"quickRatio":1e-9}])",
         1.500002, 1e-9},
    };
    for (const Case& c : cases) {
        Store(ReadList<CFMPDData_Ratios>(c.json));
        EXPECT_EQ(Count("SELECT count(*) FROM Ratios_Q"), 2) << c.json;
        auto cursor =
            tables_->Database().RunSql(L"SELECT currentRatio, quickRatio FROM Ratios_Q WHERE L_Date=45381");
        ASSERT_TRUE(cursor && cursor->RowCount() == 1);
        EXPECT_DOUBLE_EQ(cursor->Value(0, 0).AsDouble(), c.currentRatioQ2) << c.json;
        EXPECT_DOUBLE_EQ(cursor->Value(0, 1).AsDouble(), c.quickRatioQ2) << c.json;
    }
}

// One recorded element per kind, stored for AAPL and answered by a field id of each family.
template <const CEODHDLayout& kLayout, class Item = CFMPPeriodItem<kLayout>>
void StoreAndAnswer(CVDBTableBase* table, std::int32_t periodKind, const char* json, std::int32_t fieldId,
                    double expected) {
    ASSERT_NE(table, nullptr) << json;
    StoreFMPPeriodList<kLayout>(table, L"AAPL", ReadList<Item>(json));
    auto record = std::make_unique<CVDBRecFMPPeriodOf<kLayout>>(periodKind);
    record->SetTable(table);
    ASSERT_TRUE(record->SelectByKey(L"AAPL")) << json;
    CFieldAnswer cell;
    record->AnswerFieldAtDate(L"AAPL", fieldId, -1, cell);
    EXPECT_EQ(cell.status, CFieldAnswer::kAnswered) << json;
    EXPECT_DOUBLE_EQ(cell.value, expected) << json;
}

TEST_F(FmpPeriodTablesTest, EveryPeriodKindStoresAndAnswers) {
    StoreAndAnswer<fmp_layouts::kKeyMetrics>(
        tables_->Table(L"KeyMetrics_Y"), 'U',
        R"([{"date":"2023-09-30","period":"FY","calendarYear":"2023","peRatio":29.5,"capexPerShare":-0.7}])",
        200058, -0.7);
    StoreAndAnswer<fmp_layouts::kKeyMetrics>(tables_->Table(L"KeyMetrics_Q"), 'u',
                                             R"([{"date":"2023-12-30","period":"Q1","peRatio":30.25}])",
                                             100013, 30.25);
    StoreAndAnswer<fmp_layouts::kGrowthFinancials>(
        tables_->Table(L"GrowthFinancials_Q"), 'k',
        R"([{"date":"2023-12-30","period":"Q1","revenueGrowth":0.02}])", 102502, 0.02);
    StoreAndAnswer<fmp_layouts::kGrowthBalanceSheet>(
        tables_->Table(L"GrowthBalanceSheet_Q"), 'g',
        R"([{"date":"2023-12-30","period":"Q1","growthNetDebt":-0.125}])", 101540, -0.125);
    StoreAndAnswer<fmp_layouts::kGrowthIncomeStatement>(
        tables_->Table(L"GrowthIncomeStatement_Y"), 'J',
        R"([{"date":"2023-09-30","period":"FY","growthWeightedAverageShsOutDil":-0.03}])", 201027, -0.03);
    StoreAndAnswer<fmp_layouts::kGrowthCashFlow>(
        tables_->Table(L"GrowthCashFlow_Q"), 'h',
        R"([{"date":"2023-12-30","period":"Q1","growthFreeCashFlow":0.5}])", 102031, 0.5);
    StoreAndAnswer<fmp_layouts::kEstimates>(
        tables_->Table(L"Estimates"), 0,
        R"([{"symbol":"AAPL","date":"2024-09-28","estimatedEpsAvg":6.5,"numberAnalystsEstimatedEps":30}])",
        72120, 30);
    StoreAndAnswer<fmp_layouts::kAnalystRatings, CFMPDData_AnalystRatings>(
        tables_->Table(L"AnalystRatings"), 0,
        R"([{"symbol":"AAPL","date":"2024--3-01","analystRatingsbuy":21,"analystRatingsStrongSell":2,)"
        R"("analystRatingsStrongBuy":9}])",
        72201, 21);
    EXPECT_EQ(Count("SELECT L_FiscalEndDate FROM AnalystRatings"), 45352);  // 2024-03-01
    EXPECT_EQ(Count("SELECT analystRatingsStrongBuy FROM AnalystRatings"), 9);
    // Quarterly and yearly rows keep to their own tables.
    EXPECT_EQ(Count("SELECT count(*) FROM KeyMetrics_Q"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM KeyMetrics_Y"), 1);
}

TEST(FmpPeriodItems, AnalystRatingDatesAndFirstMembers) {
    auto items = ReadList<CFMPDData_AnalystRatings>(
        R"([{"date":"2024--3-01","analystRatingsbuy":1,"analystRatingsbuy":5,"AnalystRatingsbuy":7},)"
        R"({"date":"--2024"}, {}])");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->Text(L"date"), CString(L"2024-03-01"));
    EXPECT_EQ(items[0]->Number(L"analystRatingsbuy"), 1);
    EXPECT_EQ(items[1]->Text(L"date"), CString(L"--2024"));
    EXPECT_FALSE(items[2]->WalkedAnyMember());
}

}  // namespace
