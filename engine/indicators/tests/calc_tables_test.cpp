// Worked examples of the calculator classes, computed by hand from the definitions; 1e-9.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/indicators/calc_adx.h"
#include "engine/indicators/calc_atr.h"
#include "engine/indicators/calc_atr_percent.h"
#include "engine/indicators/calc_ema.h"
#include "engine/indicators/calc_macd.h"
#include "engine/indicators/calc_median.h"
#include "engine/indicators/calc_psar.h"
#include "engine/indicators/calc_range.h"
#include "engine/indicators/calc_rsi.h"
#include "engine/indicators/calc_sma.h"
#include "engine/indicators/calc_stochastic.h"
#include "engine/indicators/calc_trix.h"
#include "engine/indicators/calc_vortex.h"
#include "engine/indicators/calc_williams_r.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/indicators/tests/fake_quote_router.h"

namespace jov::indicators::test {
namespace {

// Feeds short bar series through the calculators and compares the stored columns with results
// worked out from the formulas. Make builds a calculator, RunPass stores one pass, and Column or
// GetValue reads it back; in GetValue position -1 is the newest stored bar, -2 the one before it,
// and 0 the live value built from a quote. Stored rows stay 0 until a window has filled, so many
// tests check the first non-zero bar as well as the numbers. Bars are counted from 1 but vectors
// from 0, hence the index of bar - 1.
constexpr double kTolerance = 1e-9;

void ExpectSeries(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
    // A fatal check, since the loop indexes both vectors by the expected size. It leaves this
    // helper alone; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << what << " bar " << i + 1;
}

TEST(CalcTablesTest, RsiSeedsWithMeansThenSmoothsTheWilderWay) {
    // Changes +1, -1, +2: seed over the first two (0.5, 0.5), then ((1 x 0.5) + 2) / 2 = 1.25 and
    // (1 x 0.5 + 0) / 2 = 0.25, so RS 5 and RSI 100 - 100/6.
    auto rsi = Make<CCalcRSI>(2);
    RunPass(*rsi, CloseBars({10, 11, 10, 12}));
    // The first change belongs to bar 2, so two changes are complete on bar 3, where the first
    // averages appear.
    ExpectSeries(Column(*rsi, 1), {0, 0, 0.5, 1.25}, "average gain");
    ExpectSeries(Column(*rsi, 2), {0, 0, 0.5, 0.25}, "average loss");
    ExpectSeries(Column(*rsi, 3), {0, 0, 1, 5}, "RS");
    ExpectSeries(Column(*rsi, 4), {0, 0, 50, 100.0 - 100.0 / 6.0}, "RSI");
}

TEST(CalcTablesTest, RsiWithoutLossesIsAHundredWithRsZero) {
    auto rsi = Make<CCalcRSI>(3);
    // On bar 4 all three changes are 0, so gain and loss are both 0 and the RSI is still 100, not
    // 50. RS is stored as 0 because there is no loss to divide by.
    RunPass(*rsi, CloseBars({5, 5, 5, 5, 6, 6}));
    ExpectSeries(Column(*rsi, 4), {0, 0, 0, 100, 100, 100}, "RSI");
    ExpectSeries(Column(*rsi, 3), {0, 0, 0, 0, 0, 0}, "RS");
}

TEST(CalcTablesTest, EmaSeedBlendsTheMeanWithTheNthClose) {
    auto ema = Make<CCalcEMA>(3);
    RunPass(*ema, CloseBars({1, 2, 3, 4}));
    // Seed 2 x 0.5 + 0.5 x 3 = 2.5; then 0.5 x 2.5 + 0.5 x 4 = 3.25.
    ExpectSeries(Column(*ema, 1), {0, 0, 2.5, 3.25}, "EMA");
    // With n = 1 the weight 2 / (n + 1) is 1, so the line equals the close, yet bar 1 keeps its 0
    // and the first value is on bar 2.
    auto one = Make<CCalcEMA>(1);
    RunPass(*one, CloseBars({7, 8, 9}));
    ExpectSeries(Column(*one, 1), {0, 8, 9}, "EMA n = 1");
}

TEST(CalcTablesTest, SmaAndItsLiveValueFromTheNewestCloses) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 5);
    auto sma = Make<CCalcSMA>(3);
    // The padding and lower case are deliberate: the quote request has to carry the trimmed,
    // upper-case TEST.
    sma->SetLiveSymbol(L" test\t", 1001);
    RunPass(*sma, CloseBars({1, 2, 3, 4}));
    ExpectSeries(Column(*sma, 1), {0, 0, 2, 3}, "SMA");
    double live = -1;
    EXPECT_EQ(sma->GetValue(40005, 0, live), CALC_OK);
    EXPECT_NEAR(live, 4.0, kTolerance);  // (5 + 3 + 4) / 3
    EXPECT_EQ(quotes.LastSymbol(), L"TEST");
    // Only the daily id is answered live; the weekly one is a success without a value.
    double untouched = -1;
    EXPECT_EQ(sma->GetValue(50005, 0, untouched), CALC_OK);
    EXPECT_EQ(untouched, -1);
    // Still one request, so the weekly id was answered without asking for a quote.
    EXPECT_EQ(quotes.Requests(), 1);
}

TEST(CalcTablesTest, LiveAnswersLeaveTheStateAsItWas) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 11);
    auto rsi = Make<CCalcRSI>(2);
    rsi->SetLiveSymbol(L"IBM", 1001);
    RunPass(*rsi, CloseBars({10, 11, 10}));
    double first = 0, second = 0, stored = 0;
    ASSERT_EQ(rsi->GetValue(40003, 0, first), CALC_OK);
    // Asked twice because a live bar written into the averages would become the starting point of
    // the second answer. The stored reading after it has to remain that of bar 3, with gain and
    // loss both 0.5.
    ASSERT_EQ(rsi->GetValue(40003, 0, second), CALC_OK);
    EXPECT_EQ(first, second);
    ASSERT_EQ(rsi->GetValue(40003, -1, stored), CALC_OK);
    EXPECT_NEAR(stored, 50.0, kTolerance);
    quotes.SetNoQuote();
    EXPECT_EQ(rsi->GetValue(40003, 0, first), CALC_NO_QUOTE);
}

TEST(CalcTablesTest, AnUnansweredQuoteRequestIsNoQuote) {
    auto sma = Make<CCalcSMA>(2);
    sma->SetLiveSymbol(L"IBM", 1001);
    RunPass(*sma, CloseBars({1, 2, 3}));
    // A router that returns without filling in the request, which has to count as no quote and
    // leave the output alone.
    SetCalcQuoteRouter([](CRequestArray&) {});
    double value = -1;
    EXPECT_EQ(sma->GetValue(40005, 0, value), CALC_NO_QUOTE);
    EXPECT_EQ(value, -1);
    // The router is a process-wide setting. The checks above do not end the test when they fail,
    // so this reset is reached either way.
    SetCalcQuoteRouter(nullptr);
}

// A quote without prices yet answers its own status, never a live value computed from a price
// of 0; once the price is there the live value follows.
TEST(CalcTablesTest, AQuoteWithoutPricesPassesItsStatusOn) {
    FakeQuoteRouter quotes;
    auto sma = Make<CCalcSMA>(3);
    sma->SetLiveSymbol(L"IBM", 1001);
    RunPass(*sma, CloseBars({1, 2, 3, 4}));
    // The status comes back as the result itself, and the value is reset for each one so that a
    // write in one round cannot hide in the next.
    for (const SHORT status : {SHORT{6}, SHORT{7}, SHORT{11}}) {
        quotes.SetRowStatus(status);
        double value = -1;
        EXPECT_EQ(sma->GetValue(40005, 0, value), status);
        EXPECT_EQ(value, -1) << status;
    }
    // The same calculator is used again, so an earlier refusal must not stick to it.
    quotes.SetRowStatus(0);
    quotes.Set(kQuoteLast, 5);
    double value = -1;
    ASSERT_EQ(sma->GetValue(40005, 0, value), CALC_OK);
    EXPECT_NEAR(value, 4.0, kTolerance);  // (3 + 4 + 5) / 3
}

// The first bar (1-based) whose column is not 0.
size_t FirstNonZero(const std::vector<double>& series) {
    for (size_t i = 0; i < series.size(); ++i)
        if (series[i] != 0.0) return i + 1;
    // 0 is no bar number, so a column without values fails a comparison with any expected bar. A
    // real result of exactly 0 would be passed over too, so the series must not give one on its
    // first bar.
    return 0;
}

TEST(CalcTablesTest, MedianOfAnEvenWindowIsTheMeanOfTheMiddleTwo) {
    auto median = Make<CCalcMedian>(4);
    // Bar 4 sorts to 1, 2, 3, 10, giving 2.5. On bar 5 the unrounded close would shift the median
    // by 0.000002, far more than the tolerance, so the rounding is really tested.
    RunPass(*median, CloseBars({1, 3, 2, 10, 4.123456}));
    // Bar 5: 2, 3, 4.12346 (rounded to five decimals), 10.
    ExpectSeries(Column(*median, 1), {0, 0, 0, 2.5, (3 + 4.12346) / 2}, "median");
}

TEST(CalcTablesTest, RangeAveragesFromBarN) {
    auto range = Make<CCalcRange>(3);
    // The fields run open, close, high, low, so the ranges are 1, 2 and 3. Their mean is 2, and
    // the exponential column gives 2.3333; with bar 1 in its running total it would be 2.5.
    RunPass(*range, {{0, 1, 1, 0, 0, 45293}, {0, 2, 2, 0, 0, 45294}, {0, 3, 3, 0, 0, 45295}});
    ExpectSeries(Column(*range, 2), {0, 0, 2}, "simple");
    // Running total of bars 2 and 3 only: (5 / 3) x 0.5 + 0.5 x 3.
    ExpectSeries(Column(*range, 3), {0, 0, (5.0 / 3.0) * 0.5 + 1.5}, "exponential");
}

TEST(CalcTablesTest, AtrFirstAveragesOnBarNPlusOne) {
    std::vector<TestBar> bars;
    // Price rises by 1 a bar with a constant true range of 2, so the averages agree at 2 whatever
    // their weights. The test fixes the starting bar and the level, not the weighting.
    for (int i = 0; i < 16; ++i) bars.push_back({10, 10.0 + i, 11.0 + i, 9.0 + i, 0, 45293 + i});
    auto atr = Make<CCalcATR>(14);
    RunPass(*atr, bars);
    // Each true range from bar 2 is 2 (high - low) and |prev close - high| = 2.
    EXPECT_EQ(FirstNonZero(Column(*atr, 2)), 15u);
    EXPECT_EQ(Column(*atr, 1)[0], 0.0);
    EXPECT_NEAR(Column(*atr, 2)[14], 2.0, kTolerance);
    EXPECT_NEAR(Column(*atr, 3)[14], 2.0, kTolerance);
    EXPECT_NEAR(Column(*atr, 4)[14], 2.0 * 13.0 / 15.0 + 2.0 / 15.0 * 2.0, kTolerance);
    auto percent = Make<CCalcATRPercent>(14);
    RunPass(*percent, bars);
    EXPECT_EQ(FirstNonZero(Column(*percent, 1)), 15u);
    // The close of bar 15 is 10 + 14 = 24, so the result is 8.3333 percent.
    EXPECT_NEAR(Column(*percent, 1)[14], 2.0 / 24.0 * 100.0, kTolerance);
}

TEST(CalcTablesTest, AZeroCloseGivesNoAtrPercentRatherThanANumber) {
    std::vector<TestBar> bars;
    // The last close alone is 0. Dividing by it has no result, while the bar before it still
    // answers.
    for (int i = 0; i < 5; ++i) bars.push_back({10, i == 4 ? 0.0 : 10.0, 11, 9, 0, 45293 + i});
    auto percent = Make<CCalcATRPercent>(2);
    RunPass(*percent, bars);
    double value = -1;
    EXPECT_EQ(percent->GetValue(40067, -1, value), CALC_NO_VALUE);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(percent->GetValue(40067, -2, value), CALC_OK);
}

TEST(CalcTablesTest, APpoOverAZeroSlowAverageIsNoValue) {
    FakeQuoteRouter quotes;
    // A live price of 0 keeps the slow average at 0, so the live path meets the same division as
    // the stored one.
    quotes.Set(kQuoteLast, 0);
    auto ppo = Make<CCalcPPO>(2, 3, 2);
    ppo->SetLiveSymbol(L"ZERO", 1001);
    RunPass(*ppo, CloseBars({0, 0, 0, 0, 0}));
    double value = -1;
    EXPECT_EQ(ppo->GetValue(40042, -1, value), CALC_NO_VALUE);
    EXPECT_EQ(ppo->GetValue(40042, 0, value), CALC_NO_VALUE);
    EXPECT_EQ(value, -1);
}

TEST(CalcTablesTest, MacdFirstSignalOnBar34) {
    std::vector<double> closes;
    // The wave and drift keep the first MACD and signal values away from 0, which FirstNonZero
    // relies on.
    for (int i = 0; i < 40; ++i) closes.push_back(100 + std::sin(i * 0.7) * 5 + i * 0.3);
    auto macd = Make<CCalcMACD>(12, 26, 9);
    RunPass(*macd, CloseBars(closes));
    const std::vector<double> line = Column(*macd, 1), signal = Column(*macd, 2),
                              histogram = Column(*macd, 3);
    EXPECT_EQ(FirstNonZero(line), 26u);
    // The signal needs nine MACD values, bars 26 to 34.
    EXPECT_EQ(FirstNonZero(signal), 34u);
    double mean = 0;
    for (int bar = 26; bar <= 34; ++bar) mean += line[bar - 1] / 9;
    // Seeded like the EMA: the mean of the nine values blended with the last of them, with weight
    // 2 / (9 + 1) = 0.2.
    EXPECT_NEAR(signal[33], mean * 0.8 + 0.2 * line[33], kTolerance);
    EXPECT_NEAR(histogram[33], line[33] - signal[33], kTolerance);
}

TEST(CalcTablesTest, StochasticLinesStartWhereTheirWindowsFill) {
    std::vector<TestBar> bars;
    for (int i = 0; i < 14; ++i) {
        const double close = 10 + ((i * 7) % 5);
        bars.push_back({close, close, close + 1, close - 1, 0, 45293 + i});
    }
    auto stochastic = Make<CCalcStochastic>(5, 3, 3);
    RunPass(*stochastic, bars);
    const struct {
        std::int32_t column;
        size_t first;
    } starts[] = {{1, 5}, {2, 7}, {3, 7}, {4, 10}, {5, 7}, {6, 10}};
    for (const auto& start : starts) {
        const std::vector<double> series = Column(*stochastic, start.column);
        // Checks the zeros before the start; the starting bar itself is not required to be
        // non-zero.
        for (size_t bar = 1; bar < start.first; ++bar)
            EXPECT_EQ(series[bar - 1], 0.0) << start.column << " " << bar;
    }
    // Slow %K on bar 7 is the mean of the fast %K of bars 5 to 7.
    const std::vector<double> fastK = Column(*stochastic, 1);
    EXPECT_NEAR(Column(*stochastic, 3)[6], (fastK[4] + fastK[5] + fastK[6]) / 3, kTolerance);
    // Both smoothing lengths are 3 here, so columns 2 and 3 agree on this bar.
    EXPECT_NEAR(Column(*stochastic, 2)[6], (fastK[4] + fastK[5] + fastK[6]) / 3, kTolerance);
}

TEST(CalcTablesTest, WindowExtremesAndFlatWindows) {
    // Lows 5, 0, 7: the scan starts again after the 0, so the lowest low is 7 and the close of 7
    // is at the bottom of the range.
    auto r = Make<CCalcWilliamsR>(3);
    RunPass(*r, {{5, 6, 8, 5, 0, 45293}, {5, 6, 8, 0, 0, 45294}, {7, 7, 9, 7, 0, 45295}});
    ExpectSeries(Column(*r, 1), {0, 0, -100}, "%R");
    // Highest high and lowest low are equal, which would divide 0 by 0; the stored result is 0.
    auto flat = Make<CCalcWilliamsR>(2);
    RunPass(*flat, CloseBars({4, 4, 4}));
    ExpectSeries(Column(*flat, 1), {0, 0, 0}, "flat %R");
}

TEST(CalcTablesTest, AdxDirectionalLinesFromBar15AndAdxOnBar28) {
    std::vector<TestBar> bars;
    for (int i = 0; i < 30; ++i) {
        const double mid = 50 + 10 * std::sin(i * 0.4) + i * 0.2;
        bars.push_back({mid, mid + 0.3, mid + 1 + (i % 3) * 0.2, mid - 1 - (i % 4) * 0.1, 0, 45293 + i});
    }
    auto adx = Make<CCalcADX>(14);
    RunPass(*adx, bars);
    const std::vector<double> plusDi = Column(*adx, 2), dx = Column(*adx, 3), line = Column(*adx, 4);
    EXPECT_EQ(FirstNonZero(plusDi), 15u);
    // Fourteen DX values from bar 15 on are complete on bar 28, whose ADX is their plain mean.
    // From bar 29 the previous ADX counts 13 parts and the new DX one.
    EXPECT_EQ(FirstNonZero(line), 28u);
    double mean = 0;
    for (int bar = 15; bar <= 28; ++bar) mean += dx[bar - 1] / 14;
    EXPECT_NEAR(line[27], mean, kTolerance);
    EXPECT_NEAR(line[28], (13 * line[27] + dx[28]) / 14, kTolerance);
}

TEST(CalcTablesTest, PsarTurnsShortOnALowerSecondLow) {
    auto sar = Make<CCalcPSAR>(2, 20);
    RunPass(*sar, {{10, 10, 12, 9, 0, 45293}, {10, 9, 11, 8, 0, 45294}, {9, 8.5, 9.5, 7, 0, 45295}});
    // -1 is short and 0 means no direction yet. The low falls from 9 to 8, which settles it on bar
    // 2.
    ExpectSeries(Column(*sar, 2), {0, -1, -1}, "direction");
    // Bar 2: the lower of the two lows; bar 3: the extreme point, the higher of the two highs.
    ExpectSeries(Column(*sar, 1), {0, 8, 12}, "SAR");
}

TEST(CalcTablesTest, TrixIsPositiveOnRisingClosesAndStartsOnBar8) {
    std::vector<double> closes;
    for (int i = 1; i <= 12; ++i) closes.push_back(i * 1.5);
    auto trix = Make<CCalcTrix>(3, 2);
    RunPass(*trix, CloseBars(closes));
    const std::vector<double> line = Column(*trix, 1);
    // Each further smoothing over 3 needs two more bars: 3, 5, 7. The line compares two
    // triple-smoothed values, so it starts on bar 8, and its trigger over 2 on bar 9.
    EXPECT_EQ(FirstNonZero(Column(*trix, 4)), 5u);  // double-smoothed
    EXPECT_EQ(FirstNonZero(Column(*trix, 5)), 7u);  // triple-smoothed
    EXPECT_EQ(FirstNonZero(line), 8u);
    EXPECT_EQ(FirstNonZero(Column(*trix, 2)), 9u);  // trigger
    const std::vector<double> triple = Column(*trix, 5);
    // Starts at 8 so that the divisor is the triple-smoothed value of bar 7, the first that is not
    // 0.
    for (size_t bar = 8; bar <= closes.size(); ++bar) {
        EXPECT_GT(line[bar - 1], 0.0) << bar;
        EXPECT_NEAR(line[bar - 1], (triple[bar - 1] - triple[bar - 2]) / triple[bar - 2] * 100, kTolerance);
    }
}

TEST(CalcTablesTest, VortexKeepsItsLinesOverFlatBars) {
    std::vector<TestBar> bars;
    for (int i = 0; i < 6; ++i) bars.push_back({10, 10.0 + i, 11.0 + i, 9.0 + i, 0, 45293 + i});
    // Flat at the last rising close of 15, so the true range is 0 from bar 7 and the two-bar
    // window holds nothing but zeros from bar 8.
    for (int i = 6; i < 10; ++i) bars.push_back({15, 15, 15, 15, 0, 45293 + i});
    auto vortex = Make<CCalcVortex>(2);
    RunPass(*vortex, bars);
    const std::vector<double> plus = Column(*vortex, 1);
    EXPECT_EQ(FirstNonZero(plus), 3u);
    // Bar 3: VM+ = |12 - 9| + |13 - 10| over true ranges 2 + 2.
    EXPECT_NEAR(plus[2], 1.5, kTolerance);
    EXPECT_EQ(plus[9], plus[8]);  // flat: the average true range is 0, the line stays
}

}  // namespace
}  // namespace jov::indicators::test
