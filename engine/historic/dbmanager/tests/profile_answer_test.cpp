// Company summary, statistics, short-interest and market-cap fields answered through the
// historical answer context from the EODHD and FMP databases that the options store hands out.
#include <gtest/gtest.h>

#include "engine/database/rec_hist_stats.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/rec_summary.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_readers.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/historic/dbmanager/hist_data_tables.h"
#include "engine/historic/dbmanager/hist_symbol_answer.h"
#include "engine/historic/dbmanager/tests/eodhd_updater_database.h"
#include "engine/historic/dbmanager/tests/manager_fixture.h"
#include "engine/model/bars/tests/recording_updater_queue.h"
#include "engine/providers/fmp/data/fmp_corporate_action_items.h"
#include "engine/providers/fmp/data/tests/fmp_test_support.h"
#include "engine/settings/global_options.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

namespace {

constexpr std::int32_t kNotListed = 2;    // the period's result when the provider lists no such symbol
constexpr int kTargetSummaryStatus = 10;  // Status_Targetsummary among the symbol's data-kind columns

void AddSummary(CVDBTableBase* table, const CString& symbol, const CString& name) {
    bool found = false;
    auto record = LoadSummaryRecord(table, symbol, found, true);
    ASSERT_TRUE(record);
    record->SetText(2, name);
    record->SetText(28, L"Tim Cook");
    ASSERT_TRUE(record->Store());
}

void AddStatistics(CVDBTableBase* table, const CString& symbol, std::int32_t column, double value) {
    bool found = false;
    auto record = LoadHistStatsRecord(table, symbol, found, true);
    ASSERT_TRUE(record);
    record->SetDouble(column, value);
    ASSERT_TRUE(record->Store());
}

class ProfileAnswerTest : public ::testing::Test {
  protected:
    CFieldAnswer Undated(CHistSymbolAnswer& context, std::int32_t fieldId, const CString& symbol,
                         bool* changed = nullptr) {
        CFieldAnswer answer;
        const bool moved = context.AnswerUndated(fieldId, symbol, params_, answer);
        if (changed) *changed = moved;
        return answer;
    }
    CHistoricalsJOV2SymbolInfoParams params_;
};

class EODHDProfileAnswerTest : public ProfileAnswerTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(eodhd_.Tables().IsOpen());
        AddSummary(eodhd_.Options().GetSummaryTable(1031), L"AAPL.US", L"Apple Inc");
        AddStatistics(eodhd_.Options().GetHistStatsTable(1031), L"AAPL.US", 3, 2.9e12);
    }
    jov::historic::test::EODHDUpdaterDatabase eodhd_;
    CHistDataTables tables_{1031};
    CVDBRecHistSymbol symbol_{1031};
};

TEST_F(EODHDProfileAnswerTest, SummaryAndStatisticsAnswerFromTheirRows) {
    CHistSymbolAnswer context(tables_, symbol_, L'D', nullptr);
    const CFieldAnswer name = Undated(context, 10116, L"AAPL");
    EXPECT_EQ(name.status, 0);
    EXPECT_EQ(name.text, CString(L"Apple Inc"));
    EXPECT_EQ(Undated(context, 70705, L"AAPL").text, CString(L"Tim Cook"));
    const CFieldAnswer cap = Undated(context, 70711, L"AAPL");
    EXPECT_EQ(cap.status, 0);
    EXPECT_EQ(cap.value, 2.9e12);
    EXPECT_EQ(Undated(context, 70829, L"AAPL").status, 3) << "between the served ranges";
}

TEST_F(EODHDProfileAnswerTest, SymbolWithoutRowsWaitsUnlessTheProviderListsNoSuchSymbol) {
    {
        CHistSymbolAnswer context(tables_, symbol_, L'D', nullptr);
        bool changed = true;
        EXPECT_EQ(Undated(context, 10116, L"ZZZZ", &changed).status, CFieldAnswer::kNotAsked);
        EXPECT_FALSE(changed);
        EXPECT_EQ(Undated(context, 70711, L"ZZZZ").status, CFieldAnswer::kNotAsked);
    }
    symbol_.SetLong(0, CVDBRecHistSymbol::kResult, kNotListed);
    {
        // The history found no such symbol, but what its download fetched (the company data of a
        // symbol without bars) is still with the updater: the fields wait for it.
        CRecordingUpdaterQueue updater;
        SetUpdaterSymbolQueue(1031, &updater);
        updater.QueueSymbol(L"ZZZZ.US");
        CHistSymbolAnswer context(tables_, symbol_, L'D', nullptr);
        for (std::int32_t id : {10116, 70711})
            EXPECT_EQ(Undated(context, id, L"ZZZZ").status, CFieldAnswer::kNotAsked) << id;
        SetUpdaterSymbolQueue(1031, nullptr);
    }
    CHistSymbolAnswer context(tables_, symbol_, L'D', nullptr);
    for (std::int32_t id : {10116, 70711}) {
        const CFieldAnswer answer = Undated(context, id, L"ZZZZ");
        EXPECT_EQ(answer.status, 5) << id;
        EXPECT_EQ(answer.value, 0.0) << id;
        EXPECT_TRUE(answer.text.IsEmpty()) << id;
    }
}

TEST_F(EODHDProfileAnswerTest, ShortInterestAndMarketCapRowsAnswerByDate) {
    bool found = false;
    auto caps = LoadMarketCapRecord(eodhd_.Options().GetMarketCapTable(1031), L"AAPL.US", found);
    CEODHDList<CEODHDData_MarketCap> points;
    for (auto [day, value] : {std::pair{45300, 2.9e12}, std::pair{45307, 3.0e12}}) {
        points.push_back(std::make_unique<CEODHDData_MarketCap>());
        points.back()->date = day;
        points.back()->value = value;
    }
    std::int32_t last = 0;
    ASSERT_EQ(caps->AppendEODHD(points, last), 2);
    auto shorts = LoadEODHDShortInterestRecord(eodhd_.Options().GetShortInterestTable(), L"AAPL.US", found);
    CEODHDList<CEODHDData_ShortInterest> interest;
    interest.push_back(
        std::make_unique<CEODHDData_ShortInterest>(CEODHDData_ShortInterest{L"", 1.1e8, 5e7, 45290}));
    ASSERT_EQ(shorts->AppendEODHD(interest, last), 1);

    CHistSymbolAnswer context(tables_, symbol_, L'D', nullptr);
    auto at = [&](std::int32_t fieldId, std::int32_t date) {
        CFieldAnswer answer;
        context.AnswerAtDate(fieldId, L"AAPL", date, params_, answer, false);
        return answer;
    };
    struct Case {
        std::int32_t fieldId, date;
        double value;
    };
    const Case cases[] = {{70161, 45307, 3.0e12}, {70161, 45303, 2.9e12}, {70160, -1, 45307},
                          {70162, 45307, -1},     {70163, 45301, 45307},  {70151, 45300, 1.1e8},
                          {70152, 45290, 5e7},    {70150, 45295, 45290}};
    for (const Case& c : cases) {
        const CFieldAnswer answer = at(c.fieldId, c.date);
        EXPECT_EQ(answer.status, 0) << c.fieldId << " at " << c.date;
        EXPECT_EQ(answer.value, c.value) << c.fieldId << " at " << c.date;
    }
    EXPECT_EQ(at(70161, 45200).status, CFieldAnswer::kNoRowAtPosition);
}

TEST_F(ProfileAnswerTest, SourcesWithoutTheTablesGiveTheNotFoundAnswer) {
    CHistDataTables tables{1001};
    CVDBRecHistSymbol yahoo{1001};
    CHistSymbolAnswer context(tables, yahoo, L'D', nullptr);
    const CFieldAnswer answer = Undated(context, 70711, L"AAPL");
    EXPECT_EQ(answer.status, 5);
    EXPECT_EQ(answer.value, 0.0);
}

TEST_F(ProfileAnswerTest, FMPTargetFieldsRequestTheTargetSummaryOnce) {
    CGlobalOptions options;
    options.Initialize();
    SetGlobalOptions(&options);
    CEODHDDatabaseTables database(CString((jov::test::TestHome() / "h2_fmp2").string()), 5, 1037);
    ASSERT_TRUE(database.IsOpen());
    options.SetUpdaterTables(&database);
    AddStatistics(options.GetHistStatsTable(1037), L"MSFT", 90, 455.5);

    CHistDataTables tables{1037};
    CVDBRecHistSymbol symbol{1037};
    {
        CHistSymbolAnswer context(tables, symbol, L'D', nullptr);
        EXPECT_EQ(Undated(context, 70896, L"AAPL").status, CFieldAnswer::kNotAsked) << "no row yet";
        EXPECT_EQ(symbol.GetDataKindStatus(kTargetSummaryStatus), 1);
        EXPECT_TRUE(symbol.HasUnsavedChanges()) << "the symbol is flagged for its updater";
        // The updater has fetched it (a day number): asking again leaves it alone.
        symbol.SetDataKindStatus(kTargetSummaryStatus, 45400);
        Undated(context, 70897, L"AAPL");
        EXPECT_EQ(symbol.GetDataKindStatus(kTargetSummaryStatus), 45400);
    }
    CHistSymbolAnswer context(tables, symbol, L'D', nullptr);
    const CFieldAnswer target = Undated(context, 70896, L"MSFT");
    EXPECT_EQ(target.status, 0);
    EXPECT_EQ(target.value, 455.5);

    // FMP's market-cap history answers by date from its own database.
    bool found = false;
    auto caps = LoadMarketCapRecord(options.GetMarketCapTable(1037), L"MSFT", found);
    std::int32_t last = 0;
    ASSERT_EQ(caps->AppendFMP(jov::fmp::test::ReadList<CFMPData_MarketCap>(
                                  R"([{"symbol":"MSFT","date":"2024-03-14","marketCap":3.1e12}])"),
                              last),
              1);
    CFieldAnswer cap;
    context.AnswerAtDate(70161, L"MSFT", 45370, params_, cap, false);
    EXPECT_EQ(cap.status, 0);
    EXPECT_EQ(cap.value, 3.1e12);
    options.SetUpdaterTables(nullptr);
    SetGlobalOptions(nullptr);
}

// A request array as the add-in sends it reaches the Summary row through the EODHD source's
// historic database manager.
class EODHDManagerProfileTest : public jov::historic::test::ManagerTest {};

TEST_F(EODHDManagerProfileTest, NameRequestIsAnsweredFromTheSummaryRow) {
    jov::historic::test::EODHDUpdaterDatabase eodhd;
    AddSummary(eodhd.Options().GetSummaryTable(1031), L"AAPL.US", L"Apple Inc");
    auto manager = MakeManager(1031);
    auto request = Request(L"AAPL", 10116, 0);
    manager->AnswerRequest(L'D', *request);
    EXPECT_EQ(GetRowStatus(*request, 1), 0);
    EXPECT_EQ(request->GetCellText(1, 1), CString(L"Apple Inc"));
}

}  // namespace
