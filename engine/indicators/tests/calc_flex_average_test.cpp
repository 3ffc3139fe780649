// The flexible average on small series worked by hand, and the balance of power it averages.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/indicators/calc_flex_average.h"
#include "engine/indicators/calc_volume.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/indicators/tests/fake_quote_router.h"

namespace jov::indicators::test {
namespace {

std::vector<double> Averages(std::int32_t n, std::int32_t kind, const std::vector<double>& inputs,
                             std::int32_t m = 3) {
    CCalcFlexAve average(CCalcParamBlock{n, m, 0, kind, 0, -1});
    std::vector<TestBar> bars = CloseBars(inputs);
    for (TestBar& bar : bars) bar.volume = 100;
    RunPass(average, bars);
    return Column(average, 1);
}

TEST(FlexAveTest, WorkedValuesOfTheKinds) {
    EXPECT_EQ(Averages(3, FLEX_SMA, {1, 2, 3, 4}), (std::vector<double>{0, 0, 2, 3}));
    EXPECT_EQ(Averages(1, FLEX_SMA, {5, 6}), (std::vector<double>{0, 6}));
    const std::vector<double> ema = Averages(3, FLEX_EMA, {1, 2, 3, 4});
    EXPECT_EQ(ema[2], 0.0);
    EXPECT_DOUBLE_EQ(ema[3], 3.5);
    const std::vector<double> wilder = Averages(3, FLEX_WILDER, {1, 2, 3, 4, 5});
    EXPECT_EQ(wilder[2], 0.0);
    EXPECT_DOUBLE_EQ(wilder[3], 3.0);
    EXPECT_NEAR(wilder[4], 11.0 / 3.0, 1e-12);
    EXPECT_NEAR(Averages(3, FLEX_WMA, {1, 2, 3})[2], 14.0 / 6.0, 1e-12);
    for (const std::int32_t other : {9, -1})
        EXPECT_EQ(Averages(3, other, {1, 2, 3, 4}), Averages(3, FLEX_SMA, {1, 2, 3, 4}));
}

TEST(FlexAveTest, HalfAndHullLengthsRoundHalvesUp) {
    const struct { std::int32_t n, h, r; } cases[] = {{4, 2, 2}, {5, 3, 2}, {9, 5, 3}};
    for (const auto& c : cases) {
        CCalcFlexAve average(CCalcParamBlock{c.n, 3, 0, FLEX_HMA, 0, -1});
        EXPECT_EQ(average.HalfLength(), c.h) << c.n;
        EXPECT_EQ(average.HullLength(), c.r) << c.n;
    }
}

TEST(FlexAveTest, EachKindFirstAnswersOnItsBar) {
    std::vector<double> inputs;
    for (int i = 1; i <= 40; ++i) inputs.push_back(10 + i % 7);
    for (const std::int32_t n : {2, 4, 5, 9}) {
        const std::int32_t r = NearestInteger(std::sqrt(static_cast<double>(n)));
        const std::pair<std::int32_t, std::int32_t> firstBars[] = {
            {FLEX_SMA, std::max(2, n)}, {FLEX_WMA, std::max(2, n)}, {FLEX_VWMA, std::max(2, n)},
            {FLEX_EMA, n + 1},          {FLEX_WILDER, n + 1},       {FLEX_DEMA, 2 * n},
            {FLEX_TEMA, 3 * n - 1},     {FLEX_TMA, 2 * n - 1},      {FLEX_HMA, n + r - 1}};
        for (const auto& [kind, first] : firstBars) {
            const std::vector<double> values = Averages(n, kind, inputs);
            EXPECT_EQ(values[static_cast<size_t>(first) - 2], 0.0) << "kind " << kind << " n " << n;
            EXPECT_NE(values[static_cast<size_t>(first) - 1], 0.0) << "kind " << kind << " n " << n;
        }
    }
}

TEST(FlexAveTest, RegressionOfOneIsTheAverageItself) {
    CCalcFlexAve average(CCalcParamBlock{3, 1, 0, FLEX_SMA, 0, -1});
    RunPass(average, CloseBars({1, 2, 3, 4, 5}));
    EXPECT_EQ(Column(average, 2), (std::vector<double>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Column(average, 3), Column(average, 1));
}

TEST(FlexAveTest, ZeroVolumesGiveNoValueAndShortPassesNoLiveValue) {
    CCalcFlexAve average(CCalcParamBlock{3, 3, 0, FLEX_VWMA, 0, -1});
    RunPass(average, CloseBars({1, 2, 3, 4}));
    double value = -1;
    EXPECT_EQ(average.GetValue(40075, -1, value), CALC_NO_VALUE);
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 3);
    CCalcFlexAve live(CCalcParamBlock{3, 3, 0, FLEX_SMA, 0, -1});
    live.SetLiveSymbol(L"TEST", 1001);
    RunPass(live, CloseBars({1, 2}));
    EXPECT_EQ(live.GetValue(40075, 0, value), CALC_OK);
    EXPECT_EQ(value, -1);
}

TEST(BalanceOfPowerTest, ExponentialKindFirstAnswersAfterBarN) {
    std::vector<TestBar> bars = CloseBars({10, 11, 12, 13, 14, 15});
    for (TestBar& bar : bars) bar.open = bar.close - 1, bar.high = bar.close + 1, bar.low = bar.close - 2;
    auto power = Make<CCalcBalanceOfPower>(3, 0, 0, FLEX_EMA);
    RunPass(*power, bars);
    const std::vector<double> values = Column(*power, 1);
    EXPECT_EQ(values[2], 0.0);
    EXPECT_NEAR(values[3], 1.0 / 3.0, 1e-12);
}

TEST(BalanceOfPowerTest, LiveBarWithoutRangeAnswersNothing) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 10);
    quotes.Set(kQuoteOpen, 9);
    quotes.Set(kQuoteHigh, 10);
    quotes.Set(kQuoteLow, 10);
    auto power = Make<CCalcBalanceOfPower>(3);
    power->SetLiveSymbol(L"TEST", 1001);
    RunPass(*power, WalkBars(20));
    double value = -1;
    EXPECT_EQ(power->GetValue(40110, 0, value), CALC_OK);
    EXPECT_EQ(value, -1);
    quotes.Set(kQuoteLow, 8);
    EXPECT_EQ(power->GetValue(40110, 0, value), CALC_OK);
    EXPECT_NE(value, -1);
}

}  // namespace
}  // namespace jov::indicators::test
