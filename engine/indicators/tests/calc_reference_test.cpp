// The calculators against plain loops written here from the published definitions of the
// indicators, over a 500-bar random walk: equal to 1e-9 after the warm-up; the exponential
// averages, seeded differently by the system, to 1e-6 after 20 x n bars.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/number_helpers.h"
#include "engine/indicators/calc_atr.h"
#include "engine/indicators/calc_bands.h"
#include "engine/indicators/calc_cci.h"
#include "engine/indicators/calc_ema.h"
#include "engine/indicators/calc_flex_average.h"
#include "engine/indicators/calc_macd.h"
#include "engine/indicators/calc_median.h"
#include "engine/indicators/calc_rsi.h"
#include "engine/indicators/calc_sma.h"
#include "engine/indicators/calc_statistics.h"
#include "engine/indicators/calc_stochastic.h"
#include "engine/indicators/calc_trend.h"
#include "engine/indicators/calc_volume.h"
#include "engine/indicators/calc_volume_flows.h"
#include "engine/indicators/calc_williams_r.h"
#include "engine/indicators/calc_window_measures.h"
#include "engine/indicators/tests/calc_test_support.h"

namespace jov::indicators::test {
namespace {

using Series = std::vector<std::optional<double>>;  // no value during the warm-up

// Built on the first call and kept for the whole run, so the reference loops and the calculators
// read the very same bars and the returned reference stays valid. A test that needs a longer walk
// makes its own vector.
const std::vector<TestBar>& Bars() {
    static const std::vector<TestBar> bars = WalkBars(500);
    return bars;
}

// The tolerance is relative above 1 and absolute below it: at 1e-9 an expected 250 may be off by
// 2.5e-7, an expected 0.02 by 1e-9. Bars without an expected value are skipped, so whatever a
// calculator stores during its warm-up is not checked here.
void ExpectMatches(const std::vector<double>& actual, const Series& expected, double tolerance, size_t from,
                   const char* what) {
    // Both series hold one entry per bar, and the loop indexes them together. A failed assertion
    // leaves only this function; the calling test goes on with its next comparison.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    size_t compared = 0;
    for (size_t i = from; i < expected.size(); ++i) {
        if (!expected[i]) continue;
        ++compared;
        EXPECT_NEAR(actual[i], *expected[i], tolerance * std::max(1.0, std::fabs(*expected[i])))
            << what << " bar " << i + 1;
    }
    // Without this count a series left empty by mistake, or a start too near the end, would
    // compare nothing and still pass.
    EXPECT_GE(compared, 100u) << what;
}

// Each window is summed afresh, so no rounding error is carried from bar to bar. The first value
// lands on index n - 1, and a series shorter than n gives no values at all.
Series Sma(const std::vector<double>& x, size_t n) {
    Series out(x.size());
    for (size_t i = n - 1; i < x.size(); ++i) {
        double sum = 0;
        for (size_t j = i + 1 - n; j <= i; ++j) sum += x[j];
        out[i] = sum / static_cast<double>(n);
    }
    return out;
}

// The textbook exponential average: seeded with the simple average of the first n values.
Series Ema(const Series& x, size_t n) {
    Series out(x.size());
    const double alpha = 2.0 / (static_cast<double>(n) + 1.0);
    // Counts only the values that are present, so the input may have a warm-up of its own: the n
    // values of the seed start at the first one present, not at index 0.
    std::vector<double> seen;
    std::optional<double> ema;
    for (size_t i = 0; i < x.size(); ++i) {
        if (!x[i]) continue;
        seen.push_back(*x[i]);
        // With n = 3 and the values 1, 2, 3, 5, the third bar is seeded with 2; alpha is 0.5, so
        // the fourth gives 0.5 * 5 + 0.5 * 2 = 3.5.
        if (seen.size() == n) {
            double sum = 0;
            for (const double v : seen) sum += v;
            ema = sum / static_cast<double>(n);
        } else if (seen.size() > n) {
            ema = alpha * *x[i] + (1 - alpha) * *ema;
        }
        // Copies the optional as it is, so the output stays empty until the seed exists.
        out[i] = ema;
    }
    return out;
}

std::vector<double> Closes() {
    std::vector<double> closes;
    for (const TestBar& bar : Bars()) closes.push_back(bar.close);
    return closes;
}

TEST(CalcReferenceTest, SimpleMovingAverage) {
    auto sma = Make<CCalcSMA>(20);
    RunPass(*sma, Bars());
    ExpectMatches(Column(*sma, 1), Sma(Closes(), 20), 1e-9, 0, "SMA");
}

TEST(CalcReferenceTest, WilderRsi) {
    const size_t n = 14;
    const std::vector<double> c = Closes();
    Series expected(c.size());
    // Averages of the rises and of the falls. Both are kept as positive amounts, and a bar adds
    // zero to the side it did not move to.
    double gain = 0, loss = 0;
    for (size_t i = 1; i < c.size(); ++i) {
        const double up = std::max(c[i] - c[i - 1], 0.0), down = std::max(c[i - 1] - c[i], 0.0);
        // The first 14 changes each add a fourteenth, which makes a simple average by index 14.
        // From then on the old average keeps 13 parts of 14 and the new change gets one.
        if (i <= n) {
            gain += up / n;
            loss += down / n;
        } else {
            gain = (gain * (n - 1) + up) / n;
            loss = (loss * (n - 1) + down) / n;
        }
        // An average gain of 2 against a loss of 1 gives 100 - 100 / 3, about 66.67. A zero
        // average loss is answered with 100 before the division, also when there was no gain
        // either.
        if (i >= n) expected[i] = loss == 0 ? 100.0 : 100.0 - 100.0 / (1.0 + gain / loss);
    }
    auto rsi = Make<CCalcRSI>(static_cast<std::int32_t>(n));
    RunPass(*rsi, Bars());
    ExpectMatches(Column(*rsi, 4), expected, 1e-9, 0, "RSI");
}

TEST(CalcReferenceTest, WilderAndSimpleAverageTrueRange) {
    const size_t n = 14;
    const std::vector<TestBar>& bars = Bars();
    std::vector<double> ranges;
    Series wilder(bars.size()), simple(bars.size());
    double atr = 0;
    // Starts at the second bar because a true range needs the close before it; ranges therefore
    // holds i entries at bar i, and the first average falls on index 14.
    for (size_t i = 1; i < bars.size(); ++i) {
        // The distances to the previous close take in a gap: high 12, low 11 after a close of 9
        // gives the largest of 1, 3 and 2, so 3.
        const double tr = std::max({bars[i].high - bars[i].low, std::fabs(bars[i].high - bars[i - 1].close),
                                    std::fabs(bars[i].low - bars[i - 1].close)});
        ranges.push_back(tr);
        if (ranges.size() < n) continue;
        double sum = 0;
        for (size_t j = ranges.size() - n; j < ranges.size(); ++j) sum += ranges[j];
        simple[i] = sum / n;
        // Wilder's average is seeded with the simple one, so both agree on their first bar and
        // part afterwards. An average of 2 followed by a range of 16 becomes (2 * 13 + 16) / 14 =
        // 3.
        atr = ranges.size() == n ? sum / n : (atr * (n - 1) + tr) / n;
        wilder[i] = atr;
    }
    auto calculator = Make<CCalcATR>(static_cast<std::int32_t>(n));
    RunPass(*calculator, bars);
    ExpectMatches(Column(*calculator, 2), simple, 1e-9, 0, "simple ATR");
    ExpectMatches(Column(*calculator, 3), wilder, 1e-9, 0, "Wilder ATR");
}

TEST(CalcReferenceTest, CommodityChannelIndex) {
    const size_t n = 20;
    std::vector<double> typical;
    for (const TestBar& bar : Bars()) typical.push_back((bar.high + bar.low + bar.close) / 3.0);
    Series expected(typical.size());
    for (size_t i = n - 1; i < typical.size(); ++i) {
        double mean = 0, deviation = 0;
        // The mean has to be complete before the first distance from it is taken, hence two loops
        // over the same window.
        for (size_t j = i + 1 - n; j <= i; ++j) mean += typical[j] / n;
        for (size_t j = i + 1 - n; j <= i; ++j) deviation += std::fabs(typical[j] - mean) / n;
        // Uses the mean absolute deviation, not the standard one. For typical prices 1, 2, 3 and n
        // = 3 the mean is 2 and the deviation 2/3, so the result is 1 / (0.015 * 2/3) = 100. A
        // flat window gives 0 instead of 0 / 0.
        expected[i] = deviation == 0 ? 0.0 : (typical[i] - mean) / (0.015 * deviation);
    }
    auto cci = Make<CCalcCCI>(static_cast<std::int32_t>(n));
    RunPass(*cci, Bars());
    ExpectMatches(Column(*cci, 3), expected, 1e-9, 0, "CCI");
}

// Highest high and lowest low of the n bars up to i.
std::pair<double, double> Extremes(size_t i, size_t n) {
    // The starting values give way to the first bar as long as prices are above 0 and below 1e300.
    // The caller must pass i >= n - 1, or the index of the first bar wraps around.
    double high = 0, low = 1e300;
    for (size_t j = i + 1 - n; j <= i; ++j) {
        high = std::max(high, Bars()[j].high);
        low = std::min(low, Bars()[j].low);
    }
    return {high, low};
}

TEST(CalcReferenceTest, WilliamsPercentR) {
    const size_t n = 14;
    Series expected(Bars().size());
    for (size_t i = n - 1; i < Bars().size(); ++i) {
        const auto [high, low] = Extremes(i, n);
        // Runs from 0 at the highest high down to -100 at the lowest low: high 12, low 8 and close
        // 9 give 3 / 4 * -100 = -75. A window without any range gives 0.
        expected[i] = high == low ? 0.0 : (high - Bars()[i].close) / (high - low) * -100.0;
    }
    auto r = Make<CCalcWilliamsR>(static_cast<std::int32_t>(n));
    RunPass(*r, Bars());
    ExpectMatches(Column(*r, 1), expected, 1e-9, 0, "Williams %R");
}

TEST(CalcReferenceTest, FastStochastic) {
    const size_t n = 14, k = 3;
    Series fastK(Bars().size()), fastD(Bars().size());
    for (size_t i = n - 1; i < Bars().size(); ++i) {
        const auto [high, low] = Extremes(i, n);
        // Measured up from the low, so high 12, low 8 and close 9 give 25 here, where Williams %R
        // gives -75. A flat window again gives 0.
        fastK[i] = high == low ? 0.0 : (Bars()[i].close - low) / (high - low) * 100.0;
        // The first fast %D is at index 15, once fast %K exists at 13, 14 and 15. The three terms
        // are written out, so changing k means changing this sum as well.
        if (i >= n + k - 2) fastD[i] = (*fastK[i] + *fastK[i - 1] + *fastK[i - 2]) / 3.0;
    }
    auto stochastic = Make<CCalcStochastic>(static_cast<std::int32_t>(n), static_cast<std::int32_t>(k), 3);
    RunPass(*stochastic, Bars());
    ExpectMatches(Column(*stochastic, 1), fastK, 1e-9, 0, "fast %K");
    ExpectMatches(Column(*stochastic, 2), fastD, 1e-9, 0, "fast %D");
}

TEST(CalcReferenceTest, ExponentialAverageAndMacdConverge) {
    // 20 x 26 bars for the slow average, and more for its signal.
    const std::vector<TestBar> bars = WalkBars(800);
    Series closes;
    for (const TestBar& bar : bars) closes.push_back(bar.close);
    auto ema = Make<CCalcEMA>(10);
    RunPass(*ema, bars);
    // The difference in seeding shrinks by 1 - alpha on each bar. For n = 10 that is 9/11, and the
    // 190 bars after the seed leave about 3e-17 of it, far below the tolerance.
    ExpectMatches(Column(*ema, 1), Ema(closes, 10), 1e-6, 200, "EMA");

    const Series fast = Ema(closes, 12), slow = Ema(closes, 26);
    // Stays empty until the slow average starts at index 25. Ema skips the empty bars, so the
    // signal is seeded from the MACD values at 25 to 33 and starts at 33.
    Series macd(closes.size());
    for (size_t i = 0; i < closes.size(); ++i)
        if (fast[i] && slow[i]) macd[i] = *fast[i] - *slow[i];
    const Series signal = Ema(macd, 9);
    auto calculator = Make<CCalcMACD>(12, 26, 9);
    RunPass(*calculator, bars);
    ExpectMatches(Column(*calculator, 1), macd, 1e-6, 20 * 26, "MACD");
    // The signal has to wait for the slow average to settle and then for its own seed to fade, so
    // it starts at 520 + 180 = 700. Of 800 bars that leaves 100, exactly the least ExpectMatches
    // accepts: a shorter walk would fail.
    ExpectMatches(Column(*calculator, 2), signal, 1e-6, 20 * 26 + 20 * 9, "MACD signal");
}

// Deviation of each window of n values about its mean, over n - sampleOffset.
Series Deviation(const std::vector<double>& x, size_t n, double sampleOffset) {
    Series out(x.size());
    const Series mean = Sma(x, n);
    for (size_t i = n - 1; i < x.size(); ++i) {
        double squares = 0;
        for (size_t j = i + 1 - n; j <= i; ++j) squares += (x[j] - *mean[i]) * (x[j] - *mean[i]);
        // For the values 1, 2, 3 the squares sum to 2: an offset of 1 gives 1, an offset of 0
        // gives about 0.816. The offset must stay below n, or the divisor is no longer positive.
        out[i] = std::sqrt(squares / (static_cast<double>(n) - sampleOffset));
    }
    return out;
}

TEST(CalcReferenceTest, StandardDeviationSampleAndPopulation) {
    // Both calculators are of one class with the same block; only the type id differs, and it must
    // decide the divisor.
    auto sample = std::make_unique<CCalcStdDev>(CCalcStdDev::kTypeId, CCalcParamBlock{20});
    auto population = std::make_unique<CCalcStdDev>(CCalcStdDev::kPopulationTypeId, CCalcParamBlock{20});
    RunPass(*sample, Bars());
    RunPass(*population, Bars());
    ExpectMatches(Column(*sample, 1), Deviation(Closes(), 20, 1.0), 1e-9, 0, "sample deviation");
    ExpectMatches(Column(*population, 1), Deviation(Closes(), 20, 0.0), 1e-9, 0, "population deviation");
}

TEST(CalcReferenceTest, BollingerBandsWithThePopulationDeviation) {
    CCalcBollinger bollinger(CCalcParamBlock{20, 2}, false);
    RunPass(bollinger, Bars());
    const std::vector<double> c = Closes();
    const Series middle = Sma(c, 20), sigma = Deviation(c, 20, 0.0);
    Series upper(c.size()), lower(c.size()), percentB(c.size()), width(c.size());
    for (size_t i = 0; i < c.size(); ++i) {
        // sigma has values on the same bars as middle, since Deviation also starts at index n - 1,
        // so this one test covers both.
        if (!middle[i]) continue;
        upper[i] = *middle[i] + 2 * *sigma[i];
        lower[i] = *middle[i] - 2 * *sigma[i];
        // %B places the close between the bands, 0 at the lower and 1 at the upper. With a middle
        // of 100 and a sigma of 5 the bands are 90 and 110: a close of 105 gives 0.75, and the
        // width is 20 / 100 = 0.2.
        percentB[i] = (c[i] - *lower[i]) / (*upper[i] - *lower[i]);
        width[i] = (*upper[i] - *lower[i]) / *middle[i];
    }
    ExpectMatches(Column(bollinger, 1), upper, 1e-9, 0, "upper");
    ExpectMatches(Column(bollinger, 2), middle, 1e-9, 0, "middle");
    ExpectMatches(Column(bollinger, 3), lower, 1e-9, 0, "lower");
    ExpectMatches(Column(bollinger, 4), percentB, 1e-9, 0, "%B");
    ExpectMatches(Column(bollinger, 5), width, 1e-9, 0, "width");
}

TEST(CalcReferenceTest, RateOfReturn) {
    auto rate = Make<CCalcRateOfReturn>(10);
    RunPass(*rate, Bars());
    const std::vector<double> c = Closes();
    Series expected(c.size());
    // In percent, against the close ten bars back: 110 after 100 gives 10. Index 10 is the first
    // bar that has such a close.
    for (size_t i = 10; i < c.size(); ++i) expected[i] = (c[i] / c[i - 10] - 1.0) * 100.0;
    ExpectMatches(Column(*rate, 1), expected, 1e-9, 0, "rate of return");
}

TEST(CalcReferenceTest, OnBalanceVolumeAndChaikinMoneyFlow) {
    auto obv = Make<CCalcOnBalanceVolume>(1);
    auto chaikin = Make<CCalcChaikinMoneyFlow>(20);
    RunPass(*obv, Bars());
    RunPass(*chaikin, Bars());
    Series expectedObv(Bars().size()), expectedFlow(Bars().size());
    double total = 0;
    for (size_t i = 0; i < Bars().size(); ++i) {
        // An unchanged close moves the total neither way, and the first bar, with nothing before
        // it, leaves it at 0.
        if (i > 0 && Bars()[i].close > Bars()[i - 1].close) total += Bars()[i].volume;
        if (i > 0 && Bars()[i].close < Bars()[i - 1].close) total -= Bars()[i].volume;
        // Stored before the window check below, because on-balance volume has a value from the
        // first bar while the money flow needs 20.
        expectedObv[i] = total;
        if (i < 19) continue;
        double flow = 0, volume = 0;
        for (size_t j = i - 19; j <= i; ++j) {
            const TestBar& b = Bars()[j];
            // A bar whose high equals its low would divide by zero; it adds no flow, but its
            // volume still counts in the divisor. Otherwise the share runs from -1 to 1: low 8,
            // high 12 and close 11 give (3 - 1) / 4 = 0.5 of the volume.
            if (b.high > b.low)
                flow += ((b.close - b.low) - (b.high - b.close)) / (b.high - b.low) * b.volume;
            volume += b.volume;
        }
        expectedFlow[i] = flow / volume;
    }
    ExpectMatches(Column(*obv, 1), expectedObv, 1e-9, 0, "on-balance volume");
    ExpectMatches(Column(*chaikin, 3), expectedFlow, 1e-9, 0, "Chaikin money flow");
}

TEST(CalcReferenceTest, LeastSquaresAverageAndSlope) {
    auto lsma = Make<CCalcLSMA>(14);
    RunPass(*lsma, Bars());
    const std::vector<double> c = Closes();
    Series value(c.size()), slope(c.size());
    for (size_t i = 13; i < c.size(); ++i) {
        // Ordinary least squares of the close on the bar number over the last 14 bars.
        double mx = 0, my = 0;
        for (size_t j = i - 13; j <= i; ++j) mx += static_cast<double>(j), my += c[j];
        mx /= 14, my /= 14;
        double sxy = 0, sxx = 0;
        for (size_t j = i - 13; j <= i; ++j) {
            sxy += (static_cast<double>(j) - mx) * (c[j] - my);
            sxx += (static_cast<double>(j) - mx) * (static_cast<double>(j) - mx);
        }
        // Only distances from the mean bar number enter, so the slope does not depend on where the
        // numbering starts.
        slope[i] = sxy / sxx;
        // The fitted line read at the newest bar, 6.5 bars after the middle of the window. Closes
        // rising by 2 a bar have slope 2, and the value my + 13 is then the last close itself.
        value[i] = my + *slope[i] * (static_cast<double>(i) - mx);
    }
    ExpectMatches(Column(*lsma, 1), value, 1e-9, 0, "LSMA");
    ExpectMatches(Column(*lsma, 2), slope, 1e-9, 0, "slope");
}

TEST(CalcReferenceTest, AnnualisedHistoricVolatility) {
    auto volatility = Make<CCalcHistoricVolatility>(20, 252);
    RunPass(*volatility, Bars());
    const std::vector<double> c = Closes();
    // The first entry is a placeholder that no window reads: the earliest one, at index 20, covers
    // the returns 1 to 20.
    std::vector<double> returns(c.size(), 0.0);
    for (size_t i = 1; i < c.size(); ++i) returns[i] = 100.0 * std::log(c[i] / c[i - 1]);
    Series expected(c.size());
    // Twenty returns need 21 closes, so the first value comes one bar later than a 20-bar average
    // of closes would.
    for (size_t i = 20; i < c.size(); ++i) {
        double mean = 0, squares = 0;
        for (size_t j = i - 19; j <= i; ++j) mean += returns[j] / 20;
        for (size_t j = i - 19; j <= i; ++j) squares += (returns[j] - mean) * (returns[j] - mean);
        // A sample deviation, divided by 19, scaled from one bar to 252 by the square root of
        // time. The returns are already in percent, so a deviation of 1 per bar becomes about
        // 15.87 percent.
        expected[i] = std::sqrt(squares / 19) * std::sqrt(252.0);
    }
    ExpectMatches(Column(*volatility, 1), expected, 1e-9, 0, "historic volatility");
}

TEST(CalcReferenceTest, WeightedAndVolumeWeightedAverages) {
    // The two blocks differ only in the code for the kind of average; the leading 10 is the window
    // the loops below walk.
    CCalcFlexAve weighted(CCalcParamBlock{10, 5, 0, FLEX_WMA, 0, -1});
    CCalcFlexAve volumeWeighted(CCalcParamBlock{10, 5, 0, FLEX_VWMA, 0, -1});
    RunPass(weighted, Bars());
    RunPass(volumeWeighted, Bars());
    const std::vector<double> c = Closes();
    Series wma(c.size()), vwma(c.size());
    for (size_t i = 9; i < c.size(); ++i) {
        double sum = 0, weights = 0, priced = 0, volumes = 0;
        for (size_t j = i - 9; j <= i; ++j) {
            // Weights run from 1 for the oldest close to 10 for the newest, so they sum to 55.
            const double w = static_cast<double>(j - (i - 9) + 1);
            sum += w * c[j];
            weights += w;
            priced += Bars()[j].volume * c[j];
            volumes += Bars()[j].volume;
        }
        wma[i] = sum / weights;
        vwma[i] = priced / volumes;
    }
    ExpectMatches(Column(weighted, 1), wma, 1e-9, 0, "WMA");
    ExpectMatches(Column(volumeWeighted, 1), vwma, 1e-9, 0, "VWMA");
}

TEST(CalcReferenceTest, ChoppinessIndex) {
    auto chop = Make<CCalcCHOP>(14);
    RunPass(*chop, Bars());
    Series expected(Bars().size());
    // One bar later than a 14-bar window alone would need, because the oldest bar of the window
    // also reads the close before it.
    for (size_t i = 14; i < Bars().size(); ++i) {
        double ranges = 0, highest = Bars()[i].high, lowest = Bars()[i].low;
        for (size_t j = i - 13; j <= i; ++j) {
            const TestBar& b = Bars()[j];
            const double previous = Bars()[j - 1].close;
            ranges += std::max({b.high - b.low, std::fabs(b.high - previous), std::fabs(b.low - previous)});
            highest = std::max(highest, b.high);
            lowest = std::min(lowest, b.low);
        }
        // Scaled so that true ranges adding up to 14 times the span of the window give 100, and
        // ranges adding up to just the span give 0.
        expected[i] = 100.0 * std::log10(ranges / (highest - lowest)) / std::log10(14.0);
    }
    ExpectMatches(Column(*chop, 1), expected, 1e-9, 0, "CHOP");
}

TEST(CalcReferenceTest, MoneyFlowIndexAndForceIndex) {
    auto flow = Make<CCalcMoneyFlow>(14);
    auto force = Make<CCalcForceIndex>(13);
    RunPass(*flow, Bars());
    RunPass(*force, Bars());
    const size_t count = Bars().size();
    std::vector<double> typical(count), raw(count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        const TestBar& b = Bars()[i];
        typical[i] = (b.high + b.low + b.close) / 3;
        if (i > 0) raw[i] = (b.close - Bars()[i - 1].close) * b.volume;
    }
    Series index(count);
    // The reference starts at index 15, so what the calculator holds at index 14 is not compared.
    for (size_t i = 15; i < count; ++i) {
        double positive = 0, negative = 0;
        for (size_t j = i - 13; j <= i; ++j) {
            // The whole typical price times volume goes to one side according to its direction; a
            // bar with an unchanged typical price goes to neither.
            if (typical[j] > typical[j - 1]) positive += typical[j] * Bars()[j].volume;
            if (typical[j] < typical[j - 1]) negative += typical[j] * Bars()[j].volume;
        }
        // A positive flow of 300 against a negative one of 100 gives 100 - 100 / 4 = 75.
        index[i] = 100.0 - 100.0 / (1.0 + positive / negative);
    }
    ExpectMatches(Column(*flow, 2), index, 1e-6, 0, "money-flow index");
    Series rawForces(count);
    // The first bar stays empty rather than 0. Ema would otherwise count that zero as one of the
    // 13 values of its seed, though no change exists there.
    for (size_t i = 1; i < count; ++i) rawForces[i] = raw[i];
    ExpectMatches(Column(*force, 1), Ema(rawForces, 13), 1e-6, 20 * 13, "force index");
}

// The median sorts the last n closes, rounded to five decimals, afresh for every bar: the
// calculator, which keeps its window in order as it goes, gives the same number bit for bit.
struct MedianCase {
    const char* name;
    std::int32_t window;
    std::vector<double> closes;
};

std::vector<double> WalkCloses(double step) {
    std::vector<double> closes;
    // Rounded to a coarse step, the walk repeats values: equal values enter and leave.
    for (const TestBar& bar : Bars()) closes.push_back(std::round(bar.close / step) * step);
    return closes;
}

// Takes the vector by value, so the change stays in the copy. The index is not checked and must
// lie inside the vector.
std::vector<double> WithNoNumberAt(std::vector<double> closes, size_t at) {
    closes[at] = std::numeric_limits<double>::quiet_NaN();
    return closes;
}

TEST(CalcReferenceTest, MovingMedianEqualsASortOfTheRoundedWindow) {
    const MedianCase cases[] = {
        {"odd window", 5, Closes()},
        {"even window", 20, Closes()},
        {"window of one", 1, Closes()},
        {"repeated values", 7, WalkCloses(0.5)},
        {"values equal once rounded", 4, WalkCloses(0.000001)},
        {"a value that is no number", 6, WithNoNumberAt(Closes(), 200)},
    };
    for (const MedianCase& c : cases) {
        auto median = Make<CCalcMedian>(c.window);
        RunPass(*median, CloseBars(c.closes));
        const std::vector<double> actual = Column(*median, 1);
        // Stands in the test body itself, so a wrong row count ends the whole test, including the
        // cases still to come.
        ASSERT_EQ(actual.size(), c.closes.size()) << c.name;
        const auto n = static_cast<size_t>(c.window);
        for (size_t i = 0; i < c.closes.size(); ++i) {
            double expected = 0.0;
            // Unlike ExpectMatches, this loop checks the warm-up too and expects 0 there. The
            // first bar also expects 0 for a window of one, although that window is already full.
            if (i > 0 && i + 1 >= n) {
                std::vector<double> run;
                // Rounded before sorting, so both the order and the averaged middle pair come from
                // the rounded values.
                for (size_t j = i + 1 - n; j <= i; ++j) run.push_back(RoundToDecimals(c.closes[j], 5));
                std::sort(run.begin(), run.end());
                // A window of 5 takes run[2]; a window of 20 takes the mean of run[9] and run[10].
                expected = n % 2 ? run[n / 2] : (run[n / 2 - 1] + run[n / 2]) / 2.0;
            }
            // NaN never equals itself, so an expected NaN needs its own check; every other value
            // must match exactly, with no tolerance.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(actual[i])) << c.name << " bar " << i + 1;
            else
                EXPECT_EQ(actual[i], expected) << c.name << " bar " << i + 1;
        }
    }
}

}  // namespace
}  // namespace jov::indicators::test
