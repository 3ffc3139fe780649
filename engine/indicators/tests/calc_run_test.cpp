// A run of bars handed over at once (AddBars) stores the same rows, bit for bit, as the same bars
// fed one by one (AddBar), for every class that adds a run its own way; and the running sums,
// ranges and squared distances of the windows stay with the walks over the windows they stand
// for, also through zeros, values that are no numbers and a value far larger than the rest.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/indicators/calc_factory.h"
#include "engine/indicators/calc_price_range.h"
#include "engine/indicators/calc_series_math.h"
#include "engine/indicators/calc_window.h"
#include "engine/indicators/tests/calc_test_support.h"

namespace jov::indicators::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The walk with the prices that take the classes off their usual way: a zero low, a close that
// is no number, a high far above the rest, and a stretch of zero volume.
std::vector<TestBar> UnusualBars() {
    std::vector<TestBar> bars = WalkBars(600);
    bars[100].low = 0.0;
    bars[200].close = kNaN;
    bars[300].high = 1e12;
    bars[300].close = 1e12;
    for (size_t i = 400; i < 440; ++i) bars[i].volume = 0.0;
    return bars;
}

struct Columns {
    std::vector<double> open, close, high, low, volume;
    std::vector<std::int32_t> dates;
    explicit Columns(const std::vector<TestBar>& bars) {
        for (const TestBar& bar : bars) {
            open.push_back(bar.open);
            close.push_back(bar.close);
            high.push_back(bar.high);
            low.push_back(bar.low);
            volume.push_back(bar.volume);
            dates.push_back(bar.date);
        }
    }
    CCalcBarSeries Run(size_t from, size_t count) const {
        CCalcBarSeries run;
        run.dates = dates.data() + from;
        run.open.first = open.data() + from;
        run.close.first = close.data() + from;
        run.high.first = high.data() + from;
        run.low.first = low.data() + from;
        run.volume.first = volume.data() + from;
        run.count = static_cast<std::int32_t>(count);
        return run;
    }
};

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

struct RunCase {
    const char* name;
    std::int32_t typeId;
    CCalcParamBlock block;
};

TEST(CalcRunTest, ARunStoresTheRowsOfTheSameBarsFedOneByOne) {
    const RunCase cases[] = {
        {"SMA 20", 3, {20, 0, 0, 0, 0, -1}},
        {"SMA 1", 3, {1, 0, 0, 0, 0, -1}},
        {"EMA 20", 2, {20, 0, 0, 0, 0, -1}},
        {"RSI 14", 1, {14, 0, 0, 0, 0, -1}},
        {"MACD 12/26/9", 7, {12, 26, 9, 0, 0, -1}},
        {"PPO 12/26/9", 18, {12, 26, 9, 0, 0, -1}},
        {"Bollinger 20/2", 14, {20, 2, 0, 0, 0, -1}},
        {"Bollinger 20/2 on the typical price", 14, {20, 2, 0, 0, 4, -1}},
        {"ATR 14", 4, {14, 0, 0, 0, 0, -1}},
        {"stochastic 14/3/3", 12, {14, 3, 3, 0, 0, -1}},
        {"stochastic 5/1/4", 12, {5, 1, 4, 0, 0, -1}},
        {"ADX 14", 10, {14, 0, 0, 0, 0, -1}},
        {"CCI 20", 8, {20, 0, 0, 0, 0, -1}},
        {"on-balance volume", 39, {1, 0, 0, 0, 0, -1}},
        {"on-balance volume of the typical price", 39, {1, 0, 0, 0, 4, -1}},
        {"Williams %R 14", 13, {14, 0, 0, 0, 0, -1}},
    };
    const std::vector<TestBar> bars = UnusualBars();
    const Columns columns(bars);
    for (const RunCase& c : cases) {
        std::unique_ptr<CCalcBase> byBar = MakeCalculatorOfKind(c.typeId, c.block);
        std::unique_ptr<CCalcBase> byRun = MakeCalculatorOfKind(c.typeId, c.block);
        ASSERT_TRUE(byBar && byRun) << c.name;
        RunPass(*byBar, bars);
        byRun->Begin(true);
        // Runs of one bar, of a few and of the rest, so that runs also start inside a warm-up.
        size_t from = 0;
        for (const size_t count : {size_t{1}, size_t{7}, size_t{150}, bars.size() - 158}) {
            byRun->AddBars(columns.Run(from, count));
            from += count;
        }
        byRun->Finish();
        ASSERT_EQ(byRun->BarCount(), byBar->BarCount()) << c.name;
        const CCalcBaseData* mine = byRun->State();
        const CCalcBaseData* theirs = byBar->State();
        ASSERT_TRUE(mine && theirs) << c.name;
        ASSERT_EQ(mine->RowCount(), theirs->RowCount()) << c.name;
        ASSERT_EQ(mine->Width(), theirs->Width()) << c.name;
        for (std::int32_t row = 0; row < mine->RowCount(); ++row)
            for (std::int32_t column = 1; column <= mine->Width(); ++column)
                ASSERT_TRUE(SameBits(mine->Value(row, column), theirs->Value(row, column)))
                    << c.name << " bar " << row + 1 << " column " << column << ": "
                    << mine->Value(row, column) << " against " << theirs->Value(row, column);
        for (std::int32_t column = 1; column <= byRun->OutputCount(); ++column)
            EXPECT_TRUE(SameBits(byRun->Output(column), byBar->Output(column)))
                << c.name << " column " << column;
    }
}

// The values a window meets: a walk, a stretch of zeros, a value that is no number, a value far
// above the rest, and negative values.
std::vector<double> WindowInputs() {
    std::vector<double> values;
    for (const TestBar& bar : WalkBars(400)) values.push_back(bar.close);
    for (size_t i = 100; i < 140; ++i) values[i] = 0.0;
    values[200] = kNaN;
    values[260] = 1e15;
    for (size_t i = 300; i < 330; ++i) values[i] = -values[i];
    return values;
}

TEST(CalcRunTest, RunningSumStaysWithTheWalkOverTheWindow) {
    for (const std::int32_t length : {1, 5, 20}) {
        CCalcSumWindow window;
        window.Reset(length);
        const std::vector<double> inputs = WindowInputs();
        for (size_t i = 0; i < inputs.size(); ++i) {
            window.Push(inputs[i]);
            const double walked = window.Sum(), running = window.MovingSum();
            if (std::isnan(walked)) {
                EXPECT_TRUE(std::isnan(running)) << length << " value " << i;
            } else if (walked == 0.0 && i >= 100 + static_cast<size_t>(length) - 1 && i < 140) {
                EXPECT_EQ(running, 0.0) << length << " value " << i;  // a window of zeros
            } else {
                EXPECT_NEAR(running, walked, 1e-12 * std::max(1.0, std::fabs(walked)))
                    << length << " value " << i;
            }
        }
    }
}

TEST(CalcRunTest, MovingRangeEqualsTheScanOfItsWindows) {
    const std::vector<double> inputs = WindowInputs();
    for (const std::int32_t length : {1, 3, 14}) {
        CMovingPriceRange moving;
        moving.Reset(length);
        CCalcWindow highs, lows;
        highs.Reset(length);
        lows.Reset(length);
        for (size_t i = 0; i < inputs.size(); ++i) {
            const double high = inputs[i] * 1.01, low = i == 50 ? 0.0 : inputs[i] * 0.99;
            moving.Push(high, low);
            highs.Push(high);
            lows.Push(low);
            const CPriceRange scanned = CPriceRange::Of(highs, lows), kept = moving.Range();
            EXPECT_TRUE(SameBits(kept.highest, scanned.highest)) << length << " bar " << i;
            EXPECT_TRUE(SameBits(kept.lowest, scanned.lowest)) << length << " bar " << i;
        }
    }
}

TEST(CalcRunTest, MovingSquaresStayWithTheWalkOverTheWindow) {
    const std::vector<double> inputs = WindowInputs();
    for (const std::int32_t length : {2, 20}) {
        CCalcSumWindow window;
        window.Reset(length);
        CMovingSquares squares;
        double previousMean = 0.0;
        for (size_t i = 0; i < inputs.size(); ++i) {
            const bool wasFull = window.Full();
            const double leaving = wasFull ? window[0] : 0.0;
            window.Push(inputs[i]);
            if (!window.Full()) continue;
            const double mean = window.MovingSum() / length;
            const double kept = squares.Replace(window, wasFull, leaving, inputs[i], previousMean, mean);
            previousMean = mean;
            const double walked = SquaresOf(WindowRun(window), mean);
            if (std::isnan(walked))
                EXPECT_TRUE(std::isnan(kept)) << length << " value " << i;
            else
                EXPECT_NEAR(kept, walked, 1e-9 * std::max(1.0, walked)) << length << " value " << i;
        }
    }
}

}  // namespace
}  // namespace jov::indicators::test
