// The window measures on small series worked by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/indicators/calc_window_measures.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/indicators/tests/fake_quote_router.h"

namespace jov::indicators::test {
namespace {

TEST(LsmaTest, LineThroughThreePointsRisingAndFalling) {
    const struct {
        std::vector<double> inputs;
        double lsma, slope;
    } cases[] = {{{1, 2, 3}, 3, 1}, {{3, 2, 1}, 1, -1}, {{5, 5, 5}, 5, 0}};
    for (const auto& c : cases) {
        auto lsma = Make<CCalcLSMA>(3);
        RunPass(*lsma, CloseBars(c.inputs));
        EXPECT_NEAR(Column(*lsma, 1).back(), c.lsma, 1e-12);
        EXPECT_NEAR(Column(*lsma, 2).back(), c.slope, 1e-12);
        EXPECT_EQ(Column(*lsma, 1)[1], 0.0);
    }
}

TEST(LsmaTest, LiveValueOfZeroInputAnswersNothing) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 0.0);
    auto lsma = Make<CCalcLSMA>(3);
    lsma->SetLiveSymbol(L"TEST", 1001);
    RunPass(*lsma, CloseBars({1, 2, 3, 4}));
    double value = -1;
    EXPECT_EQ(lsma->GetValue(40019, 0, value), CALC_OK);
    EXPECT_EQ(value, -1);
}

TEST(MaxLsmaTest, TakesTheLargestFromBarBMinusAAndNeverBelowZero) {
    std::vector<double> rising, falling;
    for (int i = 1; i <= 12; ++i) rising.push_back(i), falling.push_back(-i);
    auto maximum = Make<CCalcMaxLSMA>(2, 6);
    RunPass(*maximum, CloseBars(rising));
    const std::vector<double> values = Column(*maximum, 1);
    EXPECT_EQ(values[2], 0.0);
    EXPECT_NEAR(values[3], 4.0, 1e-12);
    EXPECT_NEAR(values.back(), 12.0, 1e-12);
    RunPass(*maximum, CloseBars(falling));
    EXPECT_EQ(Column(*maximum, 1).back(), 0.0);
}

TEST(KaufmanErTest, SignedRatioOverTheLastNMinusOneBars) {
    auto ratio = Make<CCalcKaufmanER>(3);
    RunPass(*ratio, CloseBars({1, 2, 3, 4}));
    EXPECT_EQ(Column(*ratio, 1)[2], 0.0);
    EXPECT_NEAR(Column(*ratio, 1)[3], 2.0 / 3.0, 1e-12);
    RunPass(*ratio, CloseBars({1, 2, 1, 2}));
    EXPECT_EQ(Column(*ratio, 1)[3], 0.0);
    RunPass(*ratio, CloseBars({4, 3, 2, 1}));
    EXPECT_NEAR(Column(*ratio, 1)[3], -2.0 / 3.0, 1e-12);
}

TEST(FractalsTest, TwoPointsGiveTheDimensionOfOneStep) {
    auto fractal = Make<CCalcFractals>(2);
    RunPass(*fractal, CloseBars({1, 2}));
    EXPECT_NEAR(Column(*fractal, 1)[1], std::log(std::sqrt(1.25)) / std::log(2.0) + 1.0, 1e-12);
    EXPECT_NEAR(Column(*fractal, 1)[1], 1.161, 5e-4);
}

TEST(FractalsTest, LiveValueNeedsTheNMinusOneKeptInputs) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 2.0);
    auto fractal = Make<CCalcFractals>(3);
    fractal->SetLiveSymbol(L"TEST", 1001);
    RunPass(*fractal, CloseBars({1}));
    double value = -1;
    ASSERT_EQ(fractal->GetValue(40053, 0, value), CALC_OK);
    EXPECT_EQ(value, 0.0);
    RunPass(*fractal, CloseBars({1, 3}));
    ASSERT_EQ(fractal->GetValue(40053, 0, value), CALC_OK);
    EXPECT_GT(value, 1.0);
}

TEST(HistoricVolatilityTest, ConstantInputIsZeroAndOneReturnHasNoValue) {
    auto flat = Make<CCalcHistoricVolatility>(3, 0);
    RunPass(*flat, CloseBars({5, 5, 5, 5, 5}));
    EXPECT_EQ(Column(*flat, 1), (std::vector<double>{0, 0, 0, 0, 0}));
    auto single = Make<CCalcHistoricVolatility>(1, 252);
    RunPass(*single, CloseBars({5, 6, 7}));
    double value = -1;
    EXPECT_EQ(single->GetValue(40054, -1, value), CALC_NO_VALUE);
    auto negative = Make<CCalcHistoricVolatility>(2, 0);
    RunPass(*negative, CloseBars({5, -6, 7}));
    EXPECT_EQ(negative->GetValue(40054, -1, value), CALC_NO_VALUE);
    EXPECT_EQ(value, -1);
}

}  // namespace
}  // namespace jov::indicators::test
