#pragma once
// The bars the calculator benchmarks walk: 10,000 days of a deterministic random walk with
// opens, highs, lows and volumes.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/indicators/calc_bar_series.h"

namespace jov::bench {

constexpr int kBenchBars = 10000;

struct BenchBar {
    double open, close, high, low, volume;
};

inline const std::vector<BenchBar>& BenchBars() {
    static const std::vector<BenchBar> bars = [] {
        std::vector<BenchBar> b;
        std::uint64_t seed = 88172645463325252ull;
        const auto next = [&] {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            return static_cast<double>(seed % 1000000) / 1000000.0;
        };
        double close = 100;
        for (int i = 0; i < kBenchBars; ++i) {
            const double open = close * (1 + (next() - 0.5) * 0.02);
            close = std::max(1.0, close * (1 + (next() - 0.5) * 0.06));
            b.push_back({open, close, std::max(open, close) * (1 + next() * 0.02),
                         std::min(open, close) * (1 - next() * 0.02), 1000 + next() * 100000});
        }
        return b;
    }();
    return bars;
}

// The same bars as columns, as a symbol's stored block hands them to the calculators, with
// consecutive dates from day 20000.
struct BenchBarColumns {
    std::vector<double> open, close, high, low, volume;
    std::vector<std::int32_t> dates;
};

inline const BenchBarColumns& BenchColumns() {
    static const BenchBarColumns columns = [] {
        BenchBarColumns c;
        std::int32_t date = 20000;
        for (const BenchBar& bar : BenchBars()) {
            c.open.push_back(bar.open);
            c.close.push_back(bar.close);
            c.high.push_back(bar.high);
            c.low.push_back(bar.low);
            c.volume.push_back(bar.volume);
            c.dates.push_back(date++);
        }
        return c;
    }();
    return columns;
}

// The first `bars` of the columns as the run a calculator takes; the calculator set's benchmark
// feeds no volume (one zero read for every bar), as the set's own walk over closes does.
inline CCalcBarSeries BenchSeries(int bars, bool withVolume) {
    static const double kNoVolume = 0.0;
    const BenchBarColumns& c = BenchColumns();
    CCalcBarSeries series;
    series.dates = c.dates.data();
    series.open.first = c.open.data();
    series.close.first = c.close.data();
    series.high.first = c.high.data();
    series.low.first = c.low.data();
    series.volume = withVolume ? CCalcBarColumn{c.volume.data(), 1} : CCalcBarColumn{&kNoVolume, 0};
    series.count = bars;
    return series;
}

}  // namespace jov::bench
