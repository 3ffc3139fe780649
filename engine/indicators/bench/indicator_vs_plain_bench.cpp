// Each of eleven calculators (SMA 20, EMA 20, RSI 14, MACD 12/26/9, Bollinger 20/2, ATR 14,
// stochastic 14/3/3, ADX 14, CCI 20, on-balance volume and Williams %R 14) over the first 5,000
// and over all 10,000 benchmark bars, its rows stored in memory, against a plain loop that
// computes the same outputs the way a fast indicator library does: one pass, running sums,
// the outputs into a preallocated array. The two sides alternate within every iteration, so that
// the machine's noise falls on both; the counter `ratio` is the median of the iterations'
// calculator time over plain time. The plain outputs are checked against the stored rows first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/indicators/bench/bench_bars.h"
#include "engine/indicators/bench/plain_series.h"
#include "engine/indicators/calc_factory.h"
#include "engine/indicators/calc_options.h"

namespace {

using jov::bench::Alpha;
using jov::bench::Seed;
using jov::bench::Step;

using Columns = jov::bench::BenchBarColumns;
const Columns& TheBars() { return jov::bench::BenchColumns(); }

// One plain loop: `bars` bars into rows of the calculator's width (row k at k x width).
using PlainLoop = void (*)(int bars, double* out);

// The highest high and lowest low of the last n bars, kept the way indicator libraries keep
// them: the extreme and its place, scanned again only when it leaves the window.
struct RunningExtremes {
    int highAt = -1, lowAt = -1;
    double highest = 0, lowest = 0;
    void Update(const double* h, const double* l, int i, int n) {
        const int first = i - n + 1;
        if (highAt < first) {
            highAt = first;
            for (int j = first + 1; j <= i; ++j)
                if (h[j] >= h[highAt]) highAt = j;
        } else if (h[i] >= h[highAt]) {
            highAt = i;
        }
        if (lowAt < first) {
            lowAt = first;
            for (int j = first + 1; j <= i; ++j)
                if (l[j] <= l[lowAt]) lowAt = j;
        } else if (l[i] <= l[lowAt]) {
            lowAt = i;
        }
        highest = h[highAt];
        lowest = l[lowAt];
    }
};

void PlainSma(int bars, double* out) {
    const double* c = TheBars().close.data();
    const int n = 20;
    double sum = 0;
    for (int i = 0; i < bars; ++i) {
        sum += c[i];
        if (i >= n) sum -= c[i - n];
        out[i] = i > 0 && i + 1 >= n ? sum / n : 0;
    }
}

void PlainEma(int bars, double* out) {
    const double* c = TheBars().close.data();
    const int n = 20;
    const double a = Alpha(n);
    double total = 0, ema = 0;
    for (int i = 0; i < bars; ++i) {
        const int b = i + 1;
        total += c[i];
        ema = b > 1 && b == n ? Seed(total, n, a, c[i]) : b > n ? Step(ema, a, c[i]) : 0;
        out[i] = ema;
    }
}

void PlainRsi(int bars, double* out) {
    const double* c = TheBars().close.data();
    const int n = 14;
    double gainSum = 0, lossSum = 0, gain = 0, loss = 0;
    for (int i = 0; i < bars; ++i) {
        const int b = i + 1;
        double* row = out + 4 * i;
        row[0] = row[1] = row[2] = row[3] = 0;
        if (i > 0) {
            const double d = c[i] - c[i - 1], up = d > 0 ? d : 0, down = d < 0 ? -d : 0;
            if (b <= n + 1) gainSum += up, lossSum += down;
            if (b >= n + 1) {
                gain = b == n + 1 ? gainSum / n : ((n - 1) * gain + up) / n;
                loss = b == n + 1 ? lossSum / n : ((n - 1) * loss + down) / n;
                row[0] = gain, row[1] = loss;
                if (loss != 0)
                    row[2] = std::fabs(gain / loss), row[3] = 100 - 100 / (row[2] + 1);
                else
                    row[3] = 100;
            }
        }
    }
}

void PlainMacd(int bars, double* out) {
    const double* c = TheBars().close.data();
    const int f = 12, s = 26, g = 9;
    const double af = Alpha(f), as = Alpha(s), ag = Alpha(g);
    double total = 0, fast = 0, slow = 0, indicatorTotal = 0, signal = 0;
    for (int i = 0; i < bars; ++i) {
        const int b = i + 1;
        double* row = out + 3 * i;
        double indicator = 0, nextSignal = 0, histogram = 0, nextFast = 0, nextSlow = 0;
        total += c[i];
        if (b > 1) {
            nextFast = b == f ? Seed(total, f, af, c[i]) : b > f ? Step(fast, af, c[i]) : 0;
            nextSlow = b == s ? Seed(total, s, as, c[i]) : b > f ? Step(slow, as, c[i]) : 0;
            if (b >= s) indicator = nextFast - nextSlow, indicatorTotal += indicator;
            if (b >= s + g - 1) {
                const int seen = b - s + 1;
                nextSignal = seen == g  ? Seed(indicatorTotal, g, ag, indicator)
                             : seen > g ? Step(signal, ag, indicator)
                                        : 0;
                histogram = indicator - nextSignal;
            }
        }
        fast = nextFast, slow = nextSlow, signal = nextSignal;
        row[0] = indicator, row[1] = nextSignal, row[2] = histogram;
    }
}

void PlainBollinger(int bars, double* out) {
    const double* c = TheBars().close.data();
    const int n = 20;
    const double divisor = CalcBollingerSampleDeviation() ? n - 1.0 : n, multiplier = 2;
    double sum = 0, squares = 0;
    for (int i = 0; i < bars; ++i) {
        double* row = out + 6 * i;
        sum += c[i], squares += c[i] * c[i];
        if (i >= n) sum -= c[i - n], squares -= c[i - n] * c[i - n];
        for (int k = 0; k < 6; ++k) row[k] = 0;
        if (i > 0 && i + 1 >= n) {
            const double mean = sum / n,
                         band = multiplier * std::sqrt(std::max(0.0, squares - sum * mean) / divisor);
            row[0] = mean + band, row[1] = mean, row[2] = mean - band;
            row[3] = row[0] != row[2] ? (c[i] - row[2]) / (row[0] - row[2]) : 0;
            row[4] = mean != 0 ? (row[0] - row[2]) / mean : 0;
        }
    }
}

double TrueRangeOf(const double* c, const double* h, const double* l, int i) {
    return std::fmax(std::fabs(h[i] - l[i]),
                     std::fmax(std::fabs(c[i - 1] - h[i]), std::fabs(c[i - 1] - l[i])));
}

void PlainAtr(int bars, double* out) {
    const Columns& s = TheBars();
    const double *c = s.close.data(), *h = s.high.data(), *l = s.low.data();
    const int n = 14;
    const double a = Alpha(n);
    std::vector<double> tr(static_cast<size_t>(bars), 0.0);
    double sum = 0, total = 0, wilder = 0, exponential = 0;
    for (int i = 0; i < bars; ++i) {
        double* row = out + 4 * i;
        row[0] = row[1] = row[2] = row[3] = 0;
        if (i == 0) continue;
        tr[i] = TrueRangeOf(c, h, l, i);
        sum += tr[i], total += tr[i];
        if (i > n) sum -= tr[i - n];
        row[0] = tr[i];
        if (i >= n) row[1] = sum / n;
        if (i == n)
            wilder = row[1], exponential = Seed(total, n, a, tr[i]);
        else if (i > n)
            exponential = Step(exponential, a, tr[i]), wilder = ((n - 1) * wilder + tr[i]) / n;
        row[2] = wilder, row[3] = exponential;
    }
}

void PlainStochastic(int bars, double* out) {
    const Columns& s = TheBars();
    const double *c = s.close.data(), *h = s.high.data(), *l = s.low.data();
    const int n = 14, k = 3, d = 3;
    RunningExtremes range;
    double fastSum = 0, slowSum = 0, fullSum = 0, threeSum = 0;
    for (int i = 0; i < bars; ++i) {
        const int b = i + 1;
        double* row = out + 6 * i;
        for (int j = 0; j < 6; ++j) row[j] = 0;
        if (b < n || b < 2) continue;
        range.Update(h, l, i, n);
        const double fastK =
            range.highest != range.lowest ? (c[i] - range.lowest) / (range.highest - range.lowest) * 100 : 0;
        row[0] = fastK;
        // Running sums of the last k fast %K, 3 fast %K, k slow %K and d full %K.
        fastSum += fastK, threeSum += fastK;
        if (b - k >= n) fastSum -= out[6 * (i - k)];
        if (b - 3 >= n) threeSum -= out[6 * (i - 3)];
        if (b >= n + k - 1) row[1] = row[4] = fastSum / k;
        if (b >= n + 2) row[2] = threeSum / 3;
        slowSum += row[2], fullSum += row[4];
        if (i >= k) slowSum -= out[6 * (i - k) + 2];
        if (i >= d) fullSum -= out[6 * (i - d) + 4];
        if (b >= n + k + 2) row[3] = slowSum / k;
        if (b >= d + n + k - 1) row[5] = fullSum / d;
    }
}

void PlainAdx(int bars, double* out) {
    const Columns& s = TheBars();
    const double *c = s.close.data(), *h = s.high.data(), *l = s.low.data();
    const int n = 14;
    double sum[3] = {0, 0, 0}, smooth[3] = {0, 0, 0}, dxTotal = 0, adx = 0;
    for (int i = 0; i < bars; ++i) {
        const int b = i + 1;
        double* row = out + 4 * i;
        row[0] = row[1] = row[2] = row[3] = 0;
        if (i == 0) continue;
        const double up = h[i] - h[i - 1], down = l[i - 1] - l[i];
        const double x[3] = {up > down ? std::fmax(up, 0.0) : 0, down > up ? std::fmax(down, 0.0) : 0,
                             TrueRangeOf(c, h, l, i)};
        for (int j = 0; j < 3; ++j) {
            if (b < n + 2) sum[j] += x[j];
            smooth[j] = b == n + 1 ? sum[j] : b > n + 1 ? smooth[j] - smooth[j] / n + x[j] : 0;
        }
        const double plus = smooth[2] != 0 ? smooth[0] / smooth[2] * 100 : 0;
        const double minus = smooth[2] != 0 ? smooth[1] / smooth[2] * 100 : 0;
        const double dx = plus + minus != 0 ? std::fabs(plus - minus) / (plus + minus) * 100 : 0;
        dxTotal += dx;
        adx = b == 2 * n ? dxTotal / n : b > 2 * n ? ((n - 1) * adx + dx) / n : 0;
        row[0] = minus, row[1] = plus, row[2] = dx, row[3] = adx;
    }
}

void PlainCci(int bars, double* out) {
    const Columns& s = TheBars();
    const double *c = s.close.data(), *h = s.high.data(), *l = s.low.data();
    const int n = 20;
    std::vector<double> tp(static_cast<size_t>(bars));
    double sum = 0;
    for (int i = 0; i < bars; ++i) {
        double* row = out + 3 * i;
        tp[i] = (h[i] + l[i] + c[i]) / 3;
        sum += tp[i];
        if (i >= n) sum -= tp[i - n];
        row[0] = row[1] = row[2] = 0;
        if (i > 0 && i + 1 >= n) {
            const double mean = sum / n;
            double deviations = 0;
            for (int j = i - n + 1; j <= i; ++j) deviations += std::fabs(mean - tp[j]);
            row[0] = mean, row[1] = deviations / n;
            row[2] = row[1] != 0 ? (tp[i] - mean) / (0.015 * row[1]) : 0;
        }
    }
}

void PlainObv(int bars, double* out) {
    const double* c = TheBars().close.data();
    const double* v = TheBars().volume.data();
    double obv = 0;
    out[0] = 0;
    for (int i = 1; i < bars; ++i) {
        if (c[i] > c[i - 1]) obv += v[i];
        if (c[i] < c[i - 1]) obv -= v[i];
        out[i] = obv;
    }
}

void PlainWilliamsR(int bars, double* out) {
    const Columns& s = TheBars();
    const double *c = s.close.data(), *h = s.high.data(), *l = s.low.data();
    const int n = 14;
    RunningExtremes range;
    for (int i = 0; i < bars; ++i) {
        out[i] = 0;
        if (i == 0 || i + 1 < n) continue;
        range.Update(h, l, i, n);
        out[i] = range.highest != range.lowest
                     ? (range.highest - c[i]) / (range.highest - range.lowest) * -100
                     : 0;
    }
}

struct Indicator {
    const char* name;
    std::int32_t typeId;
    CCalcParamBlock block;
    int width;
    PlainLoop plain;
};

const Indicator kIndicators[] = {
    {"SMA20", 3, {20, 0, 0, 0, 0, -1}, 1, PlainSma},
    {"EMA20", 2, {20, 0, 0, 0, 0, -1}, 1, PlainEma},
    {"RSI14", 1, {14, 0, 0, 0, 0, -1}, 4, PlainRsi},
    {"MACD12_26_9", 7, {12, 26, 9, 0, 0, -1}, 3, PlainMacd},
    {"Bollinger20_2", 14, {20, 2, 0, 0, 0, -1}, 6, PlainBollinger},
    {"ATR14", 4, {14, 0, 0, 0, 0, -1}, 4, PlainAtr},
    {"Stochastic14_3_3", 12, {14, 3, 3, 0, 0, -1}, 6, PlainStochastic},
    {"ADX14", 10, {14, 0, 0, 0, 0, -1}, 4, PlainAdx},
    {"CCI20", 8, {20, 0, 0, 0, 0, -1}, 3, PlainCci},
    {"OBV", 39, {1, 0, 0, 0, 0, -1}, 1, PlainObv},
    {"WilliamsR14", 13, {14, 0, 0, 0, 0, -1}, 1, PlainWilliamsR},
};

// One pass of a fresh calculator over the first `bars` bars, its rows kept in memory, as the
// calculation step of a symbol's set runs it: the stored bars handed over as one run.
std::unique_ptr<CCalcBase> CalculatorPass(const Indicator& indicator, int bars) {
    std::unique_ptr<CCalcBase> calculator = MakeCalculatorOfKind(indicator.typeId, indicator.block);
    const CCalcBarSeries series = jov::bench::BenchSeries(bars, true);
    calculator->Begin(true);
    calculator->ReserveRows(bars);
    calculator->AddBars(series);
    calculator->Finish();
    return calculator;
}

// Where the plain outputs leave the stored rows by more than 1e-9 (relative); empty when nowhere.
std::string Difference(const Indicator& indicator, int bars) {
    const std::unique_ptr<CCalcBase> calculator = CalculatorPass(indicator, bars);
    std::vector<double> plain(static_cast<size_t>(indicator.width) * bars);
    indicator.plain(bars, plain.data());
    const CCalcBaseData* rows = calculator->State();
    if (!rows || rows->RowCount() != bars || rows->Width() != indicator.width) return "rows missing";
    for (int row = 0; row < bars; ++row)
        for (int column = 1; column <= indicator.width; ++column) {
            const double mine = rows->Value(row, column);
            const double theirs = plain[static_cast<size_t>(row) * indicator.width + column - 1];
            if (std::fabs(mine - theirs) > 1e-9 * std::max({1.0, std::fabs(mine), std::fabs(theirs)}))
                return "bar " + std::to_string(row + 1) + " column " + std::to_string(column) + ": " +
                       std::to_string(mine) + " against " + std::to_string(theirs);
        }
    return {};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// state.range(0) the indicator, state.range(1) the bars.
void BM_CalculatorOverPlainLoop(benchmark::State& state) {
    const Indicator& indicator = kIndicators[state.range(0)];
    const auto bars = static_cast<int>(state.range(1));
    state.SetLabel(indicator.name);
    if (const std::string difference = Difference(indicator, bars); !difference.empty()) {
        state.SkipWithError(difference.c_str());
        return;
    }
    std::vector<double> plain(static_cast<size_t>(indicator.width) * bars);
    std::vector<double> ratios, calculatorTimes, plainTimes;
    using Clock = std::chrono::steady_clock;
    bool calculatorFirst = true;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            const bool calculatorSide = (side == 0) == calculatorFirst;
            const auto start = Clock::now();
            if (calculatorSide) {
                const std::unique_ptr<CCalcBase> calculator = CalculatorPass(indicator, bars);
                benchmark::DoNotOptimize(calculator->State());
            } else {
                indicator.plain(bars, plain.data());
                benchmark::DoNotOptimize(plain.data());
                benchmark::ClobberMemory();
            }
            seconds[calculatorSide ? 0 : 1] = std::chrono::duration<double>(Clock::now() - start).count();
        }
        calculatorFirst = !calculatorFirst;
        calculatorTimes.push_back(seconds[0]);
        plainTimes.push_back(seconds[1]);
        ratios.push_back(seconds[0] / seconds[1]);
        state.SetIterationTime(seconds[0]);
    }
    state.counters["ratio"] = Median(ratios);
    state.counters["calc_us"] = Median(calculatorTimes) * 1e6;
    state.counters["plain_us"] = Median(plainTimes) * 1e6;
}

void Indicators(benchmark::internal::Benchmark* b) {
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(std::size(kIndicators)); ++k)
        for (const std::int64_t bars : {5000, jov::bench::kBenchBars}) b->Args({k, bars});
}
BENCHMARK(BM_CalculatorOverPlainLoop)
    ->Apply(Indicators)
    ->UseManualTime()
    ->Iterations(301)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
