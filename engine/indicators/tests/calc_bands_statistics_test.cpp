// The band and statistics calculators on small series worked by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/indicators/calc_band_multiplier.h"
#include "engine/indicators/calc_bands.h"
#include "engine/indicators/calc_factory.h"
#include "engine/indicators/calc_statistics.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/indicators/tests/fake_quote_router.h"
#include "engine/settings/global_options.h"

namespace jov::indicators::test {
namespace {

TEST(BandMultiplierTest, CodesGiveFractionsByTheirRange) {
    const std::pair<std::int32_t, double> cases[] = {
        {25, 2.5},  {125, 2.5}, {1250, 2.5}, {1005, 0.05}, {2, 2.0}, {20, 2.0},  {21, 2.1},
        {105, 0.5}, {10, 10.0}, {100, 10.0}, {1000, 90.0}, {3, 3.0}, {150, 5.0}, {1025, 0.25}};
    for (const auto& [code, multiplier] : cases) EXPECT_NEAR(BandMultiplier(code), multiplier, 1e-12) << code;
}

std::vector<double> Ramp(size_t count) {
    std::vector<double> values;
    for (size_t i = 0; i < count; ++i)
        values.push_back(100.0 + std::sin(static_cast<double>(i)) * 5.0 + i * 0.1);
    return values;
}

TEST(BollingerTest, PopulationBandsAreFourSigmaWideFromBarN) {
    CCalcBollinger bollinger(CCalcParamBlock{20, 2}, false);
    auto deviation = std::make_unique<CCalcStdDev>(CCalcStdDev::kPopulationTypeId, CCalcParamBlock{20});
    const std::vector<TestBar> bars = CloseBars(Ramp(40));
    RunPass(bollinger, bars);
    RunPass(*deviation, bars);
    const std::vector<double> upper = Column(bollinger, 1), lower = Column(bollinger, 3);
    const std::vector<double> sigma = Column(*deviation, 1);
    EXPECT_EQ(upper[18], 0.0);
    EXPECT_NE(upper[19], 0.0);
    for (size_t i = 19; i < bars.size(); ++i) EXPECT_NEAR(upper[i] - lower[i], 4 * sigma[i], 1e-9) << i;
}

TEST(BollingerTest, MultiplierCodesOfOneValueGiveOneBandStoredAndLive) {
    const std::vector<TestBar> bars = WalkBars(60);
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 101.0);
    quotes.Set(kQuoteOpen, 100.0);
    quotes.Set(kQuoteHigh, 102.0);
    quotes.Set(kQuoteLow, 99.0);
    std::vector<double> stored, live;
    for (const std::int32_t code : {25, 125, 1250}) {
        CCalcBollinger bollinger(CCalcParamBlock{20, code}, false);
        bollinger.SetLiveSymbol(L"TEST", 1001);
        RunPass(bollinger, bars);
        stored.push_back(Column(bollinger, 1).back());
        double value = 0;
        ASSERT_EQ(bollinger.GetValue(40033, 0, value), CALC_OK);
        live.push_back(value);
        CCalcKeltner keltner(CCalcParamBlock{20, 10, code});
        RunPass(keltner, bars);
        stored.push_back(Column(keltner, 1).back());
    }
    EXPECT_NEAR(stored[0], stored[2], 1e-12);
    EXPECT_NEAR(stored[0], stored[4], 1e-12);
    EXPECT_NEAR(stored[1], stored[3], 1e-12);
    EXPECT_NEAR(stored[1], stored[5], 1e-12);
    EXPECT_NEAR(live[0], live[1], 1e-12);
    EXPECT_NEAR(live[0], live[2], 1e-12);
}

TEST(BollingerTest, TheDeviationSettingChoosesSampleOrPopulation) {
    const std::vector<TestBar> bars = CloseBars({1, 2, 3});
    std::vector<double> widths;
    auto options = std::make_unique<CGlobalOptions>();
    options->Initialize();
    SetGlobalOptions(options.get());
    for (const std::int32_t setting : {0, 1}) {
        options->SetLongOption(316, setting);  // false when the value is already set
        ASSERT_EQ(options->GetLongOption(316), setting);
        auto bollinger = MakeCalculatorOfKind(14, CCalcParamBlock{3, 1});
        RunPass(*bollinger, bars);
        widths.push_back(Column(*bollinger, 1).back() - Column(*bollinger, 3).back());
    }
    SetGlobalOptions(nullptr);
    EXPECT_NEAR(widths[0], 2 * std::sqrt(2.0 / 3.0), 1e-12);  // population
    EXPECT_NEAR(widths[1], 2.0, 1e-12);                       // sample
}

TEST(BollingerTest, ConstantInputGivesEqualBandsAndZeroPercentBAndWidth) {
    CCalcBollinger bollinger(CCalcParamBlock{5, 2}, true);
    RunPass(bollinger, CloseBars(std::vector<double>(10, 7.0)));
    for (std::int32_t column : {1, 2, 3}) EXPECT_EQ(Column(bollinger, column).back(), 7.0);
    EXPECT_EQ(Column(bollinger, 4).back(), 0.0);
    EXPECT_EQ(Column(bollinger, 5).back(), 0.0);
    EXPECT_EQ(Column(bollinger, 6).back(), 0.0);
}

TEST(KeltnerTest, SimpleMiddleFromBarNAndBandsAfterTheLongerPeriod) {
    for (const auto& [n, a] : {std::pair{20, 10}, std::pair{10, 20}}) {
        CCalcKeltner keltner(CCalcParamBlock{n, a, 2, 0, 1});
        RunPass(keltner, WalkBars(40));
        const std::vector<double> upper = Column(keltner, 1), middle = Column(keltner, 2);
        const size_t bandsFrom = static_cast<size_t>(std::max(n, a)) + 1;
        EXPECT_EQ(middle[static_cast<size_t>(n) - 2], 0.0) << n;
        EXPECT_NE(middle[static_cast<size_t>(n) - 1], 0.0) << n;
        EXPECT_EQ(upper[bandsFrom - 2], 0.0) << n;
        EXPECT_NE(upper[bandsFrom - 1], 0.0) << n;
    }
}

TEST(KeltnerTest, ExponentialMiddleIsSeededWithTheMeanOfTheFirstNTypicalPrices) {
    CCalcKeltner keltner(CCalcParamBlock{3, 2, 2});
    RunPass(keltner, CloseBars({3, 6, 9, 12}));
    const std::vector<double> middle = Column(keltner, 2);
    EXPECT_EQ(middle[1], 0.0);
    EXPECT_NEAR(middle[2], 6 * 0.5 + 0.5 * 9, 1e-12);
    EXPECT_NEAR(middle[3], 7.5 * 0.5 + 0.5 * 12, 1e-12);
}

TEST(KeltnerTest, ParametersKeepTheMiddleLineKindForARenewedCalculator) {
    CCalcKeltner simple(CCalcParamBlock{3, 2, 2, 0, 1});
    CCalcKeltner renewed(simple.Params());
    const std::vector<TestBar> bars = WalkBars(20);
    RunPass(simple, bars);
    RunPass(renewed, bars);
    EXPECT_EQ(Column(renewed, 2), Column(simple, 2));
    CCalcKeltner exponential(CCalcParamBlock{3, 2, 2, 0, 0});
    RunPass(exponential, bars);
    EXPECT_NE(Column(exponential, 2), Column(simple, 2));
}

TEST(StdDevTest, SampleAndPopulationOfOneTwoThree) {
    for (const auto& [type, expected] : {std::pair{15, 1.0}, std::pair{47, std::sqrt(2.0 / 3.0)}}) {
        auto deviation = MakeCalculatorOfKind(type, CCalcParamBlock{3});
        // Both are the deviation class of type 15; only the divisor tells them apart.
        EXPECT_EQ(deviation->TypeId(), CCalcStdDev::kTypeId) << type;
        RunPass(*deviation, CloseBars({1, 2, 3}));
        EXPECT_NEAR(Column(*deviation, 1).back(), expected, 1e-12) << type;
        EXPECT_EQ(Column(*deviation, 1)[1], 0.0);
    }
}

TEST(StdDevTest, NonFiniteDeviationsAnswerNoValue) {
    auto sampleOfOne = MakeCalculatorOfKind(15, CCalcParamBlock{1});
    RunPass(*sampleOfOne, CloseBars({1, 2, 3}));
    double value = -1;
    EXPECT_EQ(sampleOfOne->GetValue(40038, -1, value), CALC_NO_VALUE);
    auto sqn = MakeCalculatorOfKind(16, CCalcParamBlock{3});
    RunPass(*sqn, CloseBars(std::vector<double>(6, 5.0)));
    EXPECT_EQ(sqn->GetValue(40040, -1, value), CALC_NO_VALUE);
    EXPECT_EQ(value, -1);
}

TEST(StdDevTest, LiveValueNeedsNStoredBars) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 4.0);
    auto deviation = MakeCalculatorOfKind(47, CCalcParamBlock{3});
    deviation->SetLiveSymbol(L"TEST", 1001);
    RunPass(*deviation, CloseBars({1, 2}));
    double value = -1;
    EXPECT_EQ(deviation->GetValue(40101, 0, value), CALC_OK);
    EXPECT_EQ(value, -1);
}

TEST(RateOfReturnTest, ZeroPeriodIsOneBarAndAZeroBaseGivesZero) {
    auto rate = Make<CCalcRateOfReturn>(0);
    RunPass(*rate, CloseBars({10, 11, 0, 5}));
    const std::vector<double> values = Column(*rate, 1);
    EXPECT_NEAR(values[1], 10.0, 1e-12);
    EXPECT_EQ(values[2], 0.0);
    EXPECT_EQ(values[3], 0.0);
}

}  // namespace
}  // namespace jov::indicators::test
