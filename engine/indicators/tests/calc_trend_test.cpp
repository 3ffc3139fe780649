// The trend and range measures on small series worked by hand.

#include <gtest/gtest.h>

#include "engine/indicators/calc_trend.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/indicators/tests/fake_quote_router.h"

namespace jov::indicators::test {
namespace {

// Checks Aroon, SuperTrend and the choppiness measure on series small enough to work out by hand,
// plus a fixed random walk for SuperTrend. HighsAndLows turns two lists into bars with the close
// halfway between them, and lows must have at least as many entries as highs. RunPass then stores
// the columns that the tests read back, while the live case goes through GetValue and a faked
// quote.
std::vector<TestBar> HighsAndLows(const std::vector<double>& highs, const std::vector<double>& lows) {
    std::vector<TestBar> bars = CloseBars(highs);
    for (size_t i = 0; i < bars.size(); ++i) bars[i].low = lows[i], bars[i].close = (highs[i] + lows[i]) / 2;
    return bars;
}

TEST(AroonTest, EarliestHighOfTheNBarWindow) {
    auto aroon = Make<CCalcAroon>(3);
    RunPass(*aroon, HighsAndLows({5, 7, 7}, {4, 3, 5}));
    // The high of 7 occurs on bars 2 and 3. The earlier one counts, at place 2 of 3, so the result
    // is 66.7 and not 100.
    EXPECT_NEAR(Column(*aroon, 1)[2], 200.0 / 3.0, 1e-9);
    EXPECT_NEAR(Column(*aroon, 2)[2], 200.0 / 3.0, 1e-9);
    EXPECT_NEAR(Column(*aroon, 3)[2], 0.0, 1e-9);
    auto one = Make<CCalcAroon>(1);
    RunPass(*one, HighsAndLows({5, 7, 6}, {4, 3, 5}));
    // A window of one bar has its extreme in the last place, hence 100, but bar 1 still stores 0.
    EXPECT_EQ(Column(*one, 1), (std::vector<double>{0, 100, 100}));
    EXPECT_EQ(Column(*one, 3), (std::vector<double>{0, 0, 0}));
}

TEST(AroonTest, LiveHighEqualToTheKeptHighestKeepsItsPosition) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 6);
    quotes.Set(kQuoteHigh, 9);
    quotes.Set(kQuoteLow, 1);
    auto aroon = Make<CCalcAroon>(4);
    aroon->SetLiveSymbol(L"TEST", 1001);
    // The live bar pushes out the 5, leaving highs 9, 7, 8, 9 and lows 3, 5, 6, 1.
    RunPass(*aroon, HighsAndLows({5, 9, 7, 8}, {4, 3, 5, 6}));
    double up = 0, down = 0;
    ASSERT_EQ(aroon->GetValue(40079, 0, up), CALC_OK);
    ASSERT_EQ(aroon->GetValue(40080, 0, down), CALC_OK);
    EXPECT_DOUBLE_EQ(up, 25.0);     // the 9 of the kept bars is the oldest of the new window
    EXPECT_DOUBLE_EQ(down, 100.0);  // the live low is the new lowest
}

TEST(SuperTrendTest, MultiplierCodes) {
    // The codes do not share one scale: 25 gives 2.5 but 150 gives 5.0, so a single divisor cannot
    // replace the mapping.
    const std::pair<std::int32_t, double> cases[] = {{3, 3.0}, {25, 2.5}, {150, 5.0}, {1025, 0.25}};
    for (const auto& [code, multiplier] : cases)
        EXPECT_DOUBLE_EQ(CCalcSuperTrend(CCalcParamBlock{10, code}).Multiplier(), multiplier) << code;
}

TEST(SuperTrendTest, StartsUpOnBarNPlusOneAndTheLowerBandNeverFallsInAnUpTrend) {
    auto trend = Make<CCalcSuperTrend>(10, 3);
    const std::vector<TestBar> bars = WalkBars(200);
    RunPass(*trend, bars);
    const std::vector<double> line = Column(*trend, 1);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(line[i], 0.0) << i;
    // A separate ATR of the same length over the same bars supplies the band width for bar 11.
    auto atr = Make<CCalcATR>(10);
    RunPass(*atr, bars);
    const double lower = (bars[10].high + bars[10].low) / 2 - 3 * Column(*atr, 3)[10];
    EXPECT_DOUBLE_EQ(line[10], std::max(lower, 0.0));
    // While the line stays under the closes (an up trend) it never falls.
    size_t rising = 0;
    // Starts at 11 because index 10 holds the first value of the line.
    for (size_t i = 11; i < line.size(); ++i) {
        if (line[i - 1] < bars[i - 1].close && line[i] < bars[i].close) {
            EXPECT_GE(line[i], line[i - 1]) << i;
            ++rising;
        }
    }
    // Without this the loop could pass without having compared anything.
    EXPECT_GT(rising, 10u);
}

TEST(ChopTest, FlatMarketIsZero) {
    auto chop = Make<CCalcCHOP>(14);
    // High and low are equal throughout, so there is no range to divide by. The exact comparison
    // also rejects NaN, which equals nothing.
    RunPass(*chop, CloseBars(std::vector<double>(30, 12.0)));
    EXPECT_EQ(Column(*chop, 1), std::vector<double>(30, 0.0));
}

}  // namespace
}  // namespace jov::indicators::test
