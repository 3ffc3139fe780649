// Every calculator class checked the same way: one row per bar, the five id families of each
// output mapped to its column and no other id, the newest row at position -1, and live answers
// equal to what the quote's bar stores when it is fed next, with the state left as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/indicators/calc_factory.h"
#include "engine/indicators/calc_statistics.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/indicators/tests/fake_quote_router.h"

namespace jov::indicators::test {
namespace {

struct ClassCase {
    const char* name;
    std::int32_t kind;
    CCalcParamBlock block;
    // Per output column: intraday-indicator id and daily id (0 where there is none).
    std::vector<CCalcOutputIds> ids;
    // Further ids naming the first column (a class made under two type ids answers both).
    std::vector<CCalcOutputIds> firstColumnAliases = {};
    // False for a class without live values: a live request succeeds without writing a value.
    bool answersLive = true;
    // Daily ids whose live answer follows its own rule rather than what the next bar stores.
    std::vector<std::int32_t> liveOwnRule = {};
};

const std::vector<CCalcOutputIds> kFlexIds = {
    {6109, 40075}, {6110, 40076}, {6111, 40077}, {6112, 40078}, {6136, 40102}};

const std::vector<ClassCase>& Classes() {
    static const std::vector<ClassCase> classes = {
        {"RSI", 1, {14}, {{6061, 40000}, {6062, 40001}, {6063, 40002}, {6064, 40003}}},
        {"EMA", 2, {10}, {{6053, 40004}}},
        {"SMA", 3, {20}, {{6052, 40005}}},
        {"ATR", 4, {14}, {{0, 0}, {6058, 40006}, {6059, 40039}, {6060, 40007}}},
        {"Range", 5, {10}, {{0, 0}, {6056, 40008}, {6057, 40009}}},
        {"MACD", 7, {12, 26, 9}, {{6066, 40013}, {6067, 40014}, {6068, 40015}}},
        {"CCI", 8, {20}, {{6001, 40016}, {6002, 40017}, {6000, 40018}}},
        {"ADX", 10, {14}, {{6088, 40020}, {6087, 40021}, {6089, 40022}, {6090, 40023}}},
        {"Stochastic",
         12,
         {14, 3, 3},
         {{6003, 40026}, {6004, 40027}, {6005, 40028}, {6006, 40029}, {6007, 40030}, {6008, 40031}}},
        {"WilliamsR", 13, {14}, {{6009, 40032}}},
        {"PPO", 18, {12, 26, 9}, {{6069, 40042}, {6070, 40043}, {6071, 40044}}},
        {"PSAR", 19, {2, 20}, {{6072, 40045}, {6073, 40046}}},
        {"Trix", 21, {5, 3}, {{6075, 40048}, {6076, 40049}, {6077, 40050}, {6078, 40051}, {6079, 40052}}},
        {"Vortex", 30, {14}, {{6097, 40063}, {6098, 40064}}},
        {"ATRPercent", 33, {14}, {{6101, 40067}}},
        {"TrueStrengthIndex", 35, {25, 13, 7}, {{6104, 40070}, {6105, 40071}, {6106, 40072}}},
        {"Median", 41, {5, 0, 0, 0, 4}, {{6118, 40084}}},
        {"Bollinger",
         14,
         {20, 25},
         {{6010, 40033}, {6020, 40034}, {6030, 40035}, {6040, 40036}, {6050, 40037}, {6148, 40115}}},
        {"KeltnerExponential", 29, {20, 10, 2}, {{6096, 40062}, {6094, 40060}, {6095, 40061}}},
        {"KeltnerSimple", 29, {10, 20, 125, 0, 1}, {{6096, 40062}, {6094, 40060}, {6095, 40061}}},
        {"StdDevSample", 15, {20, 0, 0, 0, 4}, {{6051, 40038}}, {{6135, 40101}}},
        {"StdDevPopulation", 47, {20}, {{6135, 40101}}, {{6051, 40038}}},
        {"SQN", 16, {30}, {{0, 40040}}},
        {"Mean", 32, {14, 0, 0, 0, 5}, {{6100, 40066}}},
        {"RateOfReturn", 31, {12}, {{6099, 40065}}},
        {"LSMA", 9, {14, 0, 0, 0, 4}, {{6091, 40019}, {6092, 40024}}},
        {"MaxLSMA", 11, {5, 10}, {{6093, 40025}}, {}, false},
        {"KaufmanER", 17, {10}, {{6065, 40041}}},
        {"Fractals", 22, {30}, {{6080, 40053}}},
        {"HistoricVolatility", 23, {20, 252}, {{6081, 40054}}},
        {"FlexAveSma", 37, {10, 5, 0, 0}, kFlexIds},
        {"FlexAveEma", 37, {10, 5, 0, 1}, kFlexIds},
        {"FlexAveDema", 37, {10, 5, 0, 2}, kFlexIds},
        {"FlexAveTema", 37, {10, 5, 0, 3}, kFlexIds},
        {"FlexAveTma", 37, {10, 5, 0, 4}, kFlexIds},
        {"FlexAveWilder", 37, {10, 5, 0, 5}, kFlexIds},
        {"FlexAveWma", 37, {10, 5, 0, 6}, kFlexIds},
        {"FlexAveVwma", 37, {10, 5, 0, 7}, kFlexIds},
        {"FlexAveHull", 37, {10, 5, 0, 8}, kFlexIds},
        {"BalanceOfPower", 50, {14, 0, 0, 1}, {{6143, 40110}}},
        {"Aroon", 38, {25}, {{6113, 40079}, {6114, 40080}, {6115, 40081}}},
        {"SuperTrendWilder", 40, {10, 3}, {{6117, 40083}}},
        {"SuperTrendSimple", 40, {10, 25, 1}, {{6117, 40083}}},
        {"SuperTrendExponential", 40, {10, 1025, 2}, {{6117, 40083}}},
        {"CHOP", 44, {14}, {{6126, 40092}}},
        {"ForceIndex", 20, {13}, {{6074, 40047}}},
        {"MoneyFlow", 34, {14}, {{6102, 40068}, {6103, 40069}}},
        {"UDVR", 36, {10}, {{6107, 40073}, {6108, 40074}}},
        {"Streak", 25, {0}, {{6083, 40057}}},
        {"PercentRank", 26, {20, 0, 0, 0, 6}, {{6084, 40056}}},
        {"ConnorsRSI", 24, {3, 2, 100}, {{6082, 40055}}},
        {"OnBalanceVolume", 39, {1, 0, 0, 0, 1}, {{6116, 40082}}},
        {"AveVolume", 6, {10}, {{6054, 40010}, {6055, 40011}}},
        {"ChaikinMoneyFlow", 49, {20}, {{6141, 40107}, {6142, 40108}, {6140, 40106}}},
        {"Bollinger2Sample",
         45,
         {20, 21, 1, 0, 0},
         {{6127, 40093}, {6128, 40094}, {6129, 40095}, {6130, 40096}, {6131, 40097}, {6149, 40116}},
         {},
         true,
         {40116}},
        {"Bollinger2Exponential",
         45,
         {20, 2, 0, 1, 4},
         {{6127, 40093}, {6128, 40094}, {6129, 40095}, {6130, 40096}, {6131, 40097}, {6149, 40116}},
         {},
         true,
         {40116}},
        {"Keltner2", 46, {20, 10, 2, 6, 4}, {{6134, 40100}, {6132, 40098}, {6133, 40099}}},
        {"RSI2Simple", 42, {14, 0, 0, 0, 0}, {{6122, 40088}, {6123, 40089}, {6124, 40090}, {6125, 40091}}},
        {"RSI2Wilder", 42, {14, 0, 0, 5, 3}, {{6122, 40088}, {6123, 40089}, {6124, 40090}, {6125, 40091}}},
        {"StochRSI", 52, {14, 0, 0, 1}, {{6150, 40117}}},
        {"ReverseRSI", 27, {14, 70}, {{6085, 40058}}},
        // Its live search starts from the last stored bar's Connors RSI, so it meets the stored
        // price only within the search's tolerance.
        {"ReverseConnorsRSI", 28, {3, 2, 100, 0, 50}, {{6086, 40059}}, {}, true, {40059}},
        {"MACD2Exponential", 43, {12, 26, 9, 1, 0}, {{6119, 40085}, {6120, 40086}, {6121, 40087}}},
        {"MACD2Hull", 43, {5, 20, 4, 8, 5}, {{6119, 40085}, {6120, 40086}, {6121, 40087}}},
        {"CMBComposite", 48, {0, 0, 0, 0}, {{6137, 40103}, {6138, 40104}, {6139, 40105}}},
        {"CMBCompositeNarrow", 48, {1, 5, 4, 6}, {{6137, 40103}, {6138, 40104}, {6139, 40105}}},
        {"FiniteVolumeElements",
         51,
         {22, 1, 22, 0},
         {{6144, 40111}, {6145, 40112}, {6146, 40113}, {6147, 40114}}},
    };
    return classes;
}

std::unique_ptr<CCalcBase> Made(const ClassCase& c) {
    std::unique_ptr<CCalcBase> calculator = MakeCalculatorOfKind(c.kind, c.block);
    EXPECT_NE(calculator, nullptr) << c.name;
    return calculator;
}

// Every stored value of the calculator, row by row.
std::vector<double> AllValues(const CCalcBase& calculator) {
    std::vector<double> values;
    for (std::int32_t column = 1; column <= calculator.OutputCount(); ++column) {
        const std::vector<double> series = Column(calculator, column);
        values.insert(values.end(), series.begin(), series.end());
    }
    return values;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fmax(1.0, std::fabs(b)); }

class CalcConformanceTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(CalcConformanceTest, OneRowPerBarAndTheNewestAtMinusOne) {
    const ClassCase& c = GetParam();
    const std::vector<TestBar> bars = WalkBars(300);
    auto calculator = Made(c);
    ASSERT_TRUE(calculator);
    // The population deviation (47) is the class of type 15 with its divisor n.
    EXPECT_EQ(calculator->TypeId(), c.kind == CCalcStdDev::kPopulationTypeId ? CCalcStdDev::kTypeId : c.kind);
    EXPECT_EQ(calculator->OutputCount(), static_cast<std::int32_t>(c.ids.size()));
    RunPass(*calculator, bars);
    ASSERT_NE(calculator->State(), nullptr);
    EXPECT_EQ(calculator->State()->RowCount(), static_cast<std::int32_t>(bars.size()));
    for (size_t column = 0; column < c.ids.size(); ++column) {
        if (c.ids[column].dailyId == 0) continue;
        double value = 0;
        ASSERT_EQ(calculator->GetValue(c.ids[column].dailyId, -1, value), CALC_OK) << c.name;
        EXPECT_EQ(value, Column(*calculator, static_cast<std::int32_t>(column) + 1).back()) << c.name;
    }
}

TEST_P(CalcConformanceTest, EveryIdFamilyMapsToItsColumnAndNoOtherIdDoes) {
    const ClassCase& c = GetParam();
    auto calculator = Made(c);
    ASSERT_TRUE(calculator);
    std::map<std::int32_t, std::int32_t> expected;
    std::vector<std::pair<CCalcOutputIds, std::int32_t>> idColumns;
    for (size_t i = 0; i < c.ids.size(); ++i)
        idColumns.emplace_back(c.ids[i], static_cast<std::int32_t>(i) + 1);
    for (const CCalcOutputIds& alias : c.firstColumnAliases) idColumns.emplace_back(alias, 1);
    for (const auto& [ids, column] : idColumns) {
        if (const std::int32_t id = ids.intradayId) expected[id] = expected[id + 84000] = column;
        if (const std::int32_t id = ids.dailyId)
            expected[id] = expected[id + 10000] = expected[id + 20000] = column;
    }
    const std::pair<std::int32_t, std::int32_t> ranges[] = {{0, 200},       {6000, 6200},   {40000, 40200},
                                                            {50000, 50200}, {60000, 60200}, {90000, 90200}};
    for (const auto& [first, last] : ranges) {
        for (std::int32_t id = first; id <= last; ++id) {
            const auto found = expected.find(id);
            EXPECT_EQ(calculator->OutputColumn(id), found == expected.end() ? 0 : found->second)
                << c.name << " id " << id;
        }
    }
}

TEST_P(CalcConformanceTest, LiveAnswerEqualsTheBarFedNextAndLeavesTheStateAlone) {
    const ClassCase& c = GetParam();
    const std::vector<TestBar> bars = WalkBars(500);
    FakeQuoteRouter quotes;
    for (const size_t next : {size_t{400}, size_t{499}}) {
        const TestBar& bar = bars[next];
        quotes.Set(kQuoteLast, bar.close);
        quotes.Set(kQuoteOpen, bar.open);
        quotes.Set(kQuoteHigh, bar.high);
        quotes.Set(kQuoteLow, bar.low);
        quotes.Set(kQuoteVolume, bar.volume);
        auto live = Made(c);
        auto fed = Made(c);
        ASSERT_TRUE(live && fed);
        live->SetLiveSymbol(L"TEST", 1001);
        RunPass(*live, std::vector<TestBar>(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(next)));
        RunPass(*fed,
                std::vector<TestBar>(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(next) + 1));
        const std::vector<double> before = AllValues(*live);
        for (size_t column = 0; column < c.ids.size(); ++column) {
            const std::int32_t id = c.ids[column].dailyId;
            if (id == 0) continue;
            double now = -12345, again = -54321, stored = 0;
            ASSERT_EQ(live->GetValue(id, 0, now), CALC_OK) << c.name << " " << id;
            ASSERT_EQ(live->GetValue(id, 0, again), CALC_OK) << c.name << " " << id;
            ASSERT_EQ(fed->GetValue(id, -1, stored), CALC_OK) << c.name << " " << id;
            if (!c.answersLive) {
                EXPECT_EQ(now, -12345) << c.name << " " << id;
                continue;
            }
            if (std::find(c.liveOwnRule.begin(), c.liveOwnRule.end(), id) != c.liveOwnRule.end()) continue;
            EXPECT_TRUE(Near(now, stored))
                << c.name << " id " << id << " bar " << next + 1 << ": live " << now << ", stored " << stored;
            EXPECT_EQ(now, again) << c.name << " " << id;
            // Other families of the same output are no live answer: success without a value.
            double untouched = -1;
            EXPECT_EQ(live->GetValue(id + 10000, 0, untouched), CALC_OK);
            EXPECT_EQ(untouched, -1) << c.name << " " << id;
        }
        EXPECT_EQ(AllValues(*live), before) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(AllClasses, CalcConformanceTest, ::testing::ValuesIn(Classes()),
                         [](const ::testing::TestParamInfo<ClassCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace jov::indicators::test
