// The volume calculators on small series worked by hand.

#include <gtest/gtest.h>

#include "engine/indicators/calc_volume.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/indicators/tests/fake_quote_router.h"

namespace jov::indicators::test {
namespace {

std::vector<TestBar> WithVolumes(std::vector<TestBar> bars, const std::vector<double>& volumes) {
    for (size_t i = 0; i < bars.size(); ++i) bars[i].volume = volumes[i];
    return bars;
}

TEST(OnBalanceVolumeTest, AddsOnRisesSubtractsOnFallsKeepsOnEqualInputs) {
    auto obv = Make<CCalcOnBalanceVolume>(1);
    RunPass(*obv, WithVolumes(CloseBars({10, 11, 11, 10}), {100, 200, 300, 400}));
    EXPECT_EQ(Column(*obv, 1), (std::vector<double>{0, 200, 200, -200}));
}

TEST(OnBalanceVolumeTest, OpenInputFollowsTheOpens) {
    std::vector<TestBar> bars = WithVolumes(CloseBars({10, 10, 10}), {100, 200, 300});
    bars[1].open = 12;
    bars[2].open = 11;
    auto obv = Make<CCalcOnBalanceVolume>(1, 0, 0, 0, INPUT_OPEN);
    RunPass(*obv, bars);
    EXPECT_EQ(Column(*obv, 1), (std::vector<double>{0, 200, -100}));
}

TEST(AveVolumeTest, SimpleAndSeededExponentialAverages) {
    auto average = Make<CCalcAveVolume>(3);
    RunPass(*average, WithVolumes(CloseBars({1, 1, 1, 1}), {3, 6, 9, 12}));
    EXPECT_EQ(Column(*average, 1)[2], 6.0);
    EXPECT_EQ(Column(*average, 2)[1], 0.0);
    EXPECT_DOUBLE_EQ(Column(*average, 2)[2], 7.5);
    EXPECT_DOUBLE_EQ(Column(*average, 2)[3], 9.75);
}

TEST(AveVolumeTest, LiveAfterOneBarIsAThirdOfTheVolumeAndNoExponential) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteVolume, 90);
    auto average = Make<CCalcAveVolume>(3);
    average->SetLiveSymbol(L"TEST", 1001);
    RunPass(*average, WithVolumes(CloseBars({1}), {3}));
    double simple = -1, exponential = -1;
    ASSERT_EQ(average->GetValue(40010, 0, simple), CALC_OK);
    ASSERT_EQ(average->GetValue(40011, 0, exponential), CALC_OK);
    EXPECT_DOUBLE_EQ(simple, 30.0);
    EXPECT_EQ(exponential, 0.0);
}

TEST(ChaikinMoneyFlowTest, CloseAtTheHighGivesOneAndAFlatBarGivesZero) {
    std::vector<TestBar> bars = WithVolumes(CloseBars({10, 11, 12, 13}), {100, 200, 300, 400});
    for (TestBar& bar : bars) bar.low = bar.close - 1;
    auto chaikin = Make<CCalcChaikinMoneyFlow>(3);
    RunPass(*chaikin, bars);
    EXPECT_EQ(Column(*chaikin, 1), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(Column(*chaikin, 3), (std::vector<double>{0, 0, 1, 1}));
    bars[3].low = bars[3].high;
    RunPass(*chaikin, bars);
    EXPECT_EQ(Column(*chaikin, 1).back(), 0.0);
    EXPECT_EQ(Column(*chaikin, 2).back(), 0.0);
    EXPECT_DOUBLE_EQ(Column(*chaikin, 3).back(), 500.0 / 900.0);
}

TEST(ChaikinMoneyFlowTest, PeriodOneStartsOnTheSecondBar) {
    std::vector<TestBar> bars = WithVolumes(CloseBars({10, 11}), {100, 200});
    for (TestBar& bar : bars) bar.low = bar.close - 4, bar.high = bar.close + 1;
    auto chaikin = Make<CCalcChaikinMoneyFlow>(1);
    RunPass(*chaikin, bars);
    EXPECT_EQ(Column(*chaikin, 3)[0], 0.0);
    EXPECT_DOUBLE_EQ(Column(*chaikin, 3)[1], 0.6);
}

}  // namespace
}  // namespace jov::indicators::test
