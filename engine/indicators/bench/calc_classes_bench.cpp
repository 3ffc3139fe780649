// One pass of 10,000 bars through each band, statistics, volume, trend and flexible-average
// calculator, without stored rows: the cost per bar of each class's arithmetic.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/indicators/bench/bench_bars.h"
#include "engine/indicators/calc_factory.h"

namespace {

using jov::bench::BenchBar;
constexpr int kBars = jov::bench::kBenchBars;

// state.range(0) the type id, state.range(1) p0, state.range(2) p1, state.range(3) p3.
void BM_Pass(benchmark::State& state) {
    const CCalcParamBlock block{static_cast<std::int32_t>(state.range(1)),
                                static_cast<std::int32_t>(state.range(2)),
                                2,
                                static_cast<std::int32_t>(state.range(3)),
                                0,
                                -1};
    std::unique_ptr<CCalcBase> calculator =
        MakeCalculatorOfKind(static_cast<std::int32_t>(state.range(0)), block);
    if (!calculator) {
        state.SkipWithError("no such calculator");
        return;
    }
    for (auto _ : state) {
        calculator->Begin(false);
        std::int32_t date = 20000;
        for (const BenchBar& bar : jov::bench::BenchBars())
            calculator->AddBar(bar.open, bar.close, bar.high, bar.low, bar.volume, date++);
        calculator->Finish();
        benchmark::DoNotOptimize(calculator->BarCount());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

// Bollinger, Keltner, standard deviation, SQN, mean, rate of return, largest LSMA, LSMA,
// efficiency ratio, fractals, historic volatility, on-balance volume, average volume, Chaikin,
// balance of power, Aroon, SuperTrend, CHOP, force index, money flow, UDVR, streak, percent
// rank, Connors RSI, and the flexible average of every kind.
BENCHMARK(BM_Pass)
    ->Args({14, 20, 2, 0})
    ->Args({29, 20, 10, 0})
    ->Args({15, 20, 0, 0})
    ->Args({16, 30, 0, 0})
    ->Args({32, 14, 0, 0})
    ->Args({31, 12, 0, 0})
    ->Args({11, 5, 20, 0})
    ->Args({9, 14, 0, 0})
    ->Args({17, 10, 0, 0})
    ->Args({22, 30, 0, 0})
    ->Args({23, 20, 252, 0})
    ->Args({39, 1, 0, 0})
    ->Args({6, 10, 0, 0})
    ->Args({49, 20, 0, 0})
    ->Args({50, 14, 0, 1})
    ->Args({38, 25, 0, 0})
    ->Args({40, 10, 3, 0})
    ->Args({44, 14, 0, 0})
    ->Args({20, 13, 0, 0})
    ->Args({34, 14, 0, 0})
    ->Args({36, 10, 0, 0})
    ->Args({25, 0, 0, 0})
    ->Args({26, 20, 0, 0})
    ->Args({24, 3, 2, 0})
    ->Args({37, 20, 10, 0})
    ->Args({37, 20, 10, 1})
    ->Args({37, 20, 10, 2})
    ->Args({37, 20, 10, 3})
    ->Args({37, 20, 10, 4})
    ->Args({37, 20, 10, 5})
    ->Args({37, 20, 10, 6})
    ->Args({37, 20, 10, 7})
    ->Args({37, 20, 10, 8});

}  // namespace
