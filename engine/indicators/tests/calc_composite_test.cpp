// The calculators made of inner calculators: RSI variants, MACD over flexible averages, the CMB
// composite, bands over flexible averages and finite volume elements, on their warm-ups, their
// worked examples and their guards.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/indicators/calc_bands2.h"
#include "engine/indicators/calc_fve.h"
#include "engine/indicators/calc_macd2.h"
#include "engine/indicators/calc_rsi_variants.h"
#include "engine/indicators/calc_statistics.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/indicators/tests/fake_quote_router.h"

namespace jov::indicators::test {
namespace {

// The 1-based number of the first bar whose column is not 0; 0 when there is none.
size_t FirstNonZeroBar(const std::vector<double>& column) {
    for (size_t i = 0; i < column.size(); ++i)
        if (column[i] != 0.0) return i + 1;
    return 0;
}

std::vector<double> Closes(const std::vector<TestBar>& bars) {
    std::vector<double> closes;
    for (const TestBar& bar : bars) closes.push_back(bar.close);
    return closes;
}

TEST(RsiTargetTest, CodesCarryUpToFourDecimalsAndCapBelowOneHundred) {
    const std::pair<std::int32_t, double> cases[] = {
        {70, 70}, {705, 70.5}, {7055, 70.55}, {70555, 70.555}, {2000000, 99.9}, {100, 100}, {0, 0}};
    for (const auto& [code, level] : cases) EXPECT_NEAR(RsiTargetLevel(code), level, 1e-12) << code;
    EXPECT_EQ(Make<CCalcReverseConnorsRSI>(3, 2, 100, 0, 0)->Target(), 1.0);
    EXPECT_EQ(Make<CCalcReverseConnorsRSI>(3, 2, 100, 0, -7)->Target(), 1.0);
}

TEST(Rsi2Test, SimpleKindFirstAnswersOnBarNPlusTwoFromTheMeansOfItsChanges) {
    const std::vector<TestBar> bars = WalkBars(40);
    auto rsi = Make<CCalcRSI2>(14);
    RunPass(*rsi, bars);
    const std::vector<double> values = Column(*rsi, 4);
    EXPECT_EQ(FirstNonZeroBar(values), 16u);
    double gains = 0, losses = 0;
    for (size_t bar = 3; bar <= 16; ++bar) {
        const double change = bars[bar - 1].close - bars[bar - 2].close;
        (change > 0 ? gains : losses) += std::fabs(change);
    }
    EXPECT_NEAR(Column(*rsi, 1)[15], gains / 14, 1e-9);
    EXPECT_NEAR(Column(*rsi, 2)[15], losses / 14, 1e-9);
    EXPECT_NEAR(values[15], 100.0 - 100.0 / (gains / losses + 1.0), 1e-9);
}

TEST(Rsi2Test, VolumeWeightedAveragesOfNoVolumeAnswerNoValue) {
    auto rsi = Make<CCalcRSI2>(5, 0, 0, 7);
    RunPass(*rsi, WalkBars(20));
    double value = 0;
    EXPECT_EQ(rsi->GetValue(40091, -1, value), CALC_NO_VALUE);
}

TEST(StochRsiTest, FirstValueOnBarTwoNPlusTwoIsAFractionAndAFlatWindowHasNone) {
    auto stochastic = Make<CCalcStochRSI>(14);
    RunPass(*stochastic, WalkBars(60));
    const std::vector<double> values = Column(*stochastic, 1);
    const size_t first = FirstNonZeroBar(values);
    ASSERT_GE(first, 30u);
    for (size_t i = 0; i < 29; ++i) EXPECT_EQ(values[i], 0.0) << i + 1;
    for (size_t i = 29; i < values.size(); ++i) {
        EXPECT_GE(values[i], 0.0);
        EXPECT_LE(values[i], 1.0);
    }
    // A series that only rises holds its RSI at 100: the window is flat.
    std::vector<double> rising;
    for (int i = 1; i <= 40; ++i) rising.push_back(i);
    auto flat = Make<CCalcStochRSI>(5);
    RunPass(*flat, CloseBars(rising));
    double value = 0;
    EXPECT_EQ(flat->GetValue(40117, -1, value), CALC_NO_VALUE);
}

// Closes swinging up and down in long waves, so that the RSI crosses 30 and 70 both ways.
std::vector<TestBar> WaveBars(size_t count) {
    std::vector<double> closes;
    for (size_t i = 0; i < count; ++i) closes.push_back(100.0 + 20.0 * std::sin(i / 6.0) + (i % 3));
    return CloseBars(closes);
}

TEST(ReverseRsiTest, PriceLiesAboveTheCloseBelowTheTargetAndBelowItAbove) {
    const std::vector<TestBar> bars = WaveBars(200);
    auto reverse = Make<CCalcReverseRSI>(14, 70);
    auto rsi = Make<CCalcRSI>(14);
    RunPass(*reverse, bars);
    RunPass(*rsi, bars);
    const std::vector<double> prices = Column(*reverse, 1), levels = Column(*rsi, 4);
    int above = 0, below = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (i < 14) {
            EXPECT_EQ(prices[i], 0.0);
            continue;
        }
        if (levels[i] < 70) {
            EXPECT_GT(prices[i], bars[i].close) << i;
            ++above;
        }
        if (levels[i] > 70) {
            EXPECT_LT(prices[i], bars[i].close) << i;
            ++below;
        }
    }
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
    // The price found makes the next bar's RSI the target.
    for (const size_t i : {size_t{50}, size_t{120}}) {
        auto check = Make<CCalcRSI>(14);
        std::vector<TestBar> next(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        next.push_back({prices[i], prices[i], prices[i], prices[i], 0, bars[i].date + 1});
        RunPass(*check, next);
        EXPECT_NEAR(Column(*check, 4).back(), 70.0, 1e-6) << i;
    }
}

TEST(ReverseRsiTest, TargetOfOneHundredAnswersNoValue) {
    auto reverse = Make<CCalcReverseRSI>(5, 100);
    RunPass(*reverse, WalkBars(20));
    double value = 0;
    EXPECT_EQ(reverse->GetValue(40058, -1, value), CALC_NO_VALUE);
}

TEST(ReverseConnorsRsiTest, SolvedPriceBringsConnorsRsiToTheTargetOrNoneIsFound) {
    const std::vector<TestBar> bars = WalkBars(150);
    auto reverse = Make<CCalcReverseConnorsRSI>(3, 2, 20, 0, 50);
    RunPass(*reverse, std::vector<TestBar>(bars.begin(), bars.begin() + 120));
    const double x = bars[119].close;
    ASSERT_TRUE(reverse->TargetInRange(x));
    const double price = reverse->SolvePrice(x);
    ASSERT_GT(price, 0.0);
    // Connors RSI steps with the rank and the streak: the target is crossed within the search's
    // tolerance around the price.
    EXPECT_LE(reverse->ConnorsRsiAt(price - 0.01), 50.0);
    EXPECT_GE(reverse->ConnorsRsiAt(price + 0.01), 50.0);
    EXPECT_EQ(Column(*reverse, 1).back(), price);
    EXPECT_FALSE(reverse->TargetInRange(0.0));
    auto unreachable = Make<CCalcReverseConnorsRSI>(3, 2, 20, 0, 999);
    RunPass(*unreachable, std::vector<TestBar>(bars.begin(), bars.begin() + 120));
    EXPECT_EQ(Column(*unreachable, 1).back(), 0.0);
}

TEST(Macd2Test, ExponentialKindStartsMacdOnTheSlowPeriodAndHistogramAfterTheTrigger) {
    auto macd = Make<CCalcMACD2>(12, 26, 9, 1);
    RunPass(*macd, WalkBars(80));
    EXPECT_EQ(FirstNonZeroBar(Column(*macd, 1)), 26u);
    EXPECT_EQ(FirstNonZeroBar(Column(*macd, 3)), 34u);
}

TEST(Macd2Test, SimpleKindIsTheDifferenceOfPlainMeans) {
    const std::vector<TestBar> bars = WalkBars(40);
    auto macd = Make<CCalcMACD2>(5, 10, 3);
    RunPass(*macd, bars);
    double fast = 0, slow = 0;
    for (size_t i = 0; i < 10; ++i) (i >= 5 ? fast : slow) += bars[i].close;
    slow += fast;
    EXPECT_NEAR(Column(*macd, 1)[9], fast / 5 - slow / 10, 1e-9);
}

TEST(CmbCompositeTest, DefaultsAndFirstValuesComeFromTheFirstRealRsi) {
    const std::vector<TestBar> bars = WalkBars(120);
    auto defaults = Make<CCalcCMBComposite>(0, 0, 0, 0);
    auto given = Make<CCalcCMBComposite>(9, 3, 13, 33);
    RunPass(*defaults, bars);
    RunPass(*given, bars);
    for (std::int32_t column = 1; column <= 3; ++column)
        EXPECT_EQ(Column(*defaults, column), Column(*given, column)) << column;
    EXPECT_EQ(FirstNonZeroBar(Column(*defaults, 1)), 23u);
    EXPECT_EQ(FirstNonZeroBar(Column(*defaults, 2)), 35u);
    EXPECT_EQ(FirstNonZeroBar(Column(*defaults, 3)), 55u);
    // The first composite is the change of two real 14-bar RSIs plus the mean of the short ones.
    auto longRsi = Make<CCalcRSI>(14);
    auto shortRsi = Make<CCalcRSI>(3);
    RunPass(*longRsi, bars);
    RunPass(*shortRsi, bars);
    const std::vector<double> longs = Column(*longRsi, 4), shorts = Column(*shortRsi, 4);
    EXPECT_NEAR(Column(*defaults, 1)[22], longs[22] - longs[14] + (shorts[20] + shorts[21] + shorts[22]) / 3,
                1e-9);
}

TEST(CmbCompositeTest, ChangeWindowOfOneLeavesTheShortRsiMeanStoredAndLive) {
    const std::vector<TestBar> bars = WalkBars(60);
    auto cmb = Make<CCalcCMBComposite>(1, 4, 2, 3);
    auto shortRsi = Make<CCalcRSI>(4);
    RunPass(*shortRsi, bars);
    const std::vector<double> shorts = Column(*shortRsi, 4);
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, bars[59].close);
    cmb->SetLiveSymbol(L"TEST", 1001);
    RunPass(*cmb, std::vector<TestBar>(bars.begin(), bars.begin() + 59));
    const std::vector<double> composite = Column(*cmb, 1);
    EXPECT_NEAR(composite[58], (shorts[55] + shorts[56] + shorts[57] + shorts[58]) / 4, 1e-9);
    double live = 0;
    ASSERT_EQ(cmb->GetValue(40103, 0, live), CALC_OK);
    EXPECT_NEAR(live, (shorts[56] + shorts[57] + shorts[58] + shorts[59]) / 4, 1e-9);
}

TEST(Bollinger2Test, MiddleIsTheFlexibleAverageAndBandsTheChosenDeviation) {
    const std::vector<TestBar> bars = WalkBars(30);
    for (const std::int32_t code : {21, 121}) {
        auto bands = Make<CCalcBollinger2>(20, code, 1);
        RunPass(*bands, bars);
        auto deviation = std::make_unique<CCalcStdDev>(CCalcStdDev::kTypeId, PeriodBlock(20));
        RunPass(*deviation, bars);
        double mean = 0;
        for (size_t i = 10; i < 30; ++i) mean += bars[i].close / 20;
        EXPECT_NEAR(Column(*bands, 2).back(), mean, 1e-9);
        EXPECT_NEAR(Column(*bands, 1).back() - mean, 2.1 * Column(*deviation, 1).back(), 1e-9) << code;
        for (const double score : Column(*bands, 6)) EXPECT_EQ(score, -999.0);
    }
    auto wide = Make<CCalcBollinger2>(20, 1000);
    auto population = std::make_unique<CCalcStdDev>(CCalcStdDev::kPopulationTypeId, PeriodBlock(20));
    RunPass(*wide, bars);
    RunPass(*population, bars);
    EXPECT_NEAR(Column(*wide, 1).back() - Column(*wide, 2).back(), 90 * Column(*population, 1).back(), 1e-9);
}

TEST(Keltner2Test, MiddleFromTheSecondBarBandsAfterTheLongerPeriod) {
    auto keltner = Make<CCalcKeltner2>(20, 10, 2);
    RunPass(*keltner, WalkBars(40));
    EXPECT_EQ(FirstNonZeroBar(Column(*keltner, 2)), 20u);
    EXPECT_EQ(FirstNonZeroBar(Column(*keltner, 1)), 21u);
}

TEST(FiniteVolumeElementsTest, CoefficientWarmUpAndScoreRuns) {
    EXPECT_EQ(Make<CCalcFiniteVolumeElements>(3, 0, 3)->Coefficient(), 0.1);
    EXPECT_EQ(Make<CCalcFiniteVolumeElements>(3, 1, 3)->Coefficient(), 0.1);
    EXPECT_EQ(Make<CCalcFiniteVolumeElements>(3, 5, 3)->Coefficient(), 0.5);
    const std::vector<TestBar> bars = WalkBars(300);
    auto fve = Make<CCalcFiniteVolumeElements>(3, 1, 4);
    RunPass(*fve, bars);
    const std::vector<double> values = Column(*fve, 1), averages = Column(*fve, 3), scores = Column(*fve, 4);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(values[i], 0.0) << i + 1;
    EXPECT_GE(FirstNonZeroBar(values), 5u);
    // Runs above the average count 1, 2, 3 ...; any other bar holds the no-score mark.
    size_t longestRun = 0;
    double expected = -999;
    for (size_t i = 1; i < bars.size(); ++i) {
        expected = i + 1 > 3 && values[i] > averages[i] ? (expected > 0 ? expected + 1 : 1) : -999;
        EXPECT_EQ(scores[i], expected) << i + 1;
        if (expected > 0) longestRun = std::max(longestRun, static_cast<size_t>(expected));
    }
    EXPECT_GE(longestRun, 3u);
}

TEST(FiniteVolumeElementsTest, NoVolumeAnswersNoValue) {
    auto fve = Make<CCalcFiniteVolumeElements>(3, 1, 3);
    RunPass(*fve, CloseBars(Closes(WalkBars(20))));
    double value = 0;
    EXPECT_EQ(fve->GetValue(40111, -1, value), CALC_NO_VALUE);
}

TEST(UndatedRequestTest, WithoutALiveSymbolTheNewestBarAnswersAndNoQuoteIsAsked) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 5);
    std::vector<double> closes;
    for (int close = 1; close <= 30; ++close) closes.push_back(close);
    auto rsi = Make<CCalcRSI>(14);
    RunPass(*rsi, CloseBars(closes));
    double value = 0;
    ASSERT_EQ(rsi->GetValue(40003, 0, value), CALC_OK);
    EXPECT_EQ(value, 100.0);
    EXPECT_EQ(quotes.Requests(), 0);
}

}  // namespace
}  // namespace jov::indicators::test
