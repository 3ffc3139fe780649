// The standard indicator set over 5,000 and over 10,000 bars (the benchmark's argument) as the
// historic database runs it: built, fed
// every bar with its outputs written into an in-memory history row right after, and finished;
// against the same 42 calculators fed bare, their outputs copied into a plain array per bar:
// what the set adds to its calculators' own arithmetic.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/database/rec_hist_data.h"
#include "engine/indicators/bench/bench_bars.h"
#include "engine/indicators/bench/std_set_reference.h"
#include "engine/indicators/calc_adx.h"
#include "engine/indicators/calc_factory.h"
#include "engine/indicators/std_indicator_set.h"

namespace {

using jov::bench::BenchBar;
constexpr int kBars = jov::bench::kBenchBars;

void BM_StdIndicatorSetPass(benchmark::State& state) {
    const auto bars = static_cast<size_t>(state.range(0));
    const std::vector<BenchBar> walk(jov::bench::BenchBars().begin(), jov::bench::BenchBars().begin() + bars);
    CVDBRecHistData row;
    for (auto _ : state) {
        CStdIndicatorSet set(nullptr);
        std::int32_t date = 20000;
        for (const BenchBar& bar : walk) {
            set.AddBar(date++, bar.open, bar.close, bar.high, bar.low, bar.volume);
            set.StoreResults(row);
        }
        set.FinishCalculators();
        benchmark::DoNotOptimize(row.Get(41));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdIndicatorSetPass)->Arg(5000)->Arg(kBars)->Unit(benchmark::kMillisecond);

// The first `bars` benchmark bars as columns.
jov::bench::Series SeriesOfFirst(int bars) {
    jov::bench::Series s;
    for (int i = 0; i < bars; ++i) {
        const BenchBar& bar = jov::bench::BenchBars()[static_cast<size_t>(i)];
        s.open.push_back(bar.open);
        s.close.push_back(bar.close);
        s.high.push_back(bar.high);
        s.low.push_back(bar.low);
        s.volume.push_back(bar.volume);
    }
    return s;
}

const jov::bench::Series& TheSeries() {
    static const jov::bench::Series series = SeriesOfFirst(kBars);
    return series;
}

// The plain loops of the same indicators and the set's own change columns, their values written
// into a plain row per bar.
void BM_PlainReferenceLoop(benchmark::State& state) {
    const auto bars = static_cast<int>(state.range(0));
    const jov::bench::Series series = SeriesOfFirst(bars);
    std::vector<double> row(110);
    for (auto _ : state) {
        const std::vector<jov::bench::ReferenceOutput> outputs = jov::bench::ReferencePass(series);
        const jov::bench::ChangeColumns changes = jov::bench::ReferenceChanges(series);
        for (int bar = 0; bar < bars; ++bar) {
            const auto at = static_cast<size_t>(bar);
            row[0] = changes.priorClose[at];
            row[1] = changes.change[at];
            row[2] = changes.changePercent[at];
            for (size_t k = 0; k < outputs.size(); ++k) row[k + 3] = outputs[k].values[at];
            benchmark::DoNotOptimize(row.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * bars);
}
BENCHMARK(BM_PlainReferenceLoop)->Arg(5000)->Arg(kBars)->Unit(benchmark::kMillisecond);

// Not a timing: the plain loops give the set's numbers, bar by bar (checked once).
void BM_ReferenceEqualsTheSet(benchmark::State& state) {
    const std::vector<jov::bench::ReferenceOutput> outputs = jov::bench::ReferencePass(TheSeries());
    const jov::bench::ChangeColumns changes = jov::bench::ReferenceChanges(TheSeries());
    CStdIndicatorSet set(nullptr);
    std::string error;
    std::int32_t date = 20000;
    for (int bar = 0; bar < kBars && error.empty(); ++bar) {
        const BenchBar& b = jov::bench::BenchBars()[static_cast<size_t>(bar)];
        set.AddBar(date++, b.open, b.close, b.high, b.low, b.volume);
        const auto at = static_cast<size_t>(bar);
        if (set.GetPriorClose() != changes.priorClose[at] || set.GetChange() != changes.change[at] ||
            set.GetChangePercent() != changes.changePercent[at])
            error = "change columns bar " + std::to_string(bar + 1);
        for (const auto& output : outputs) {
            const CCalcBase& calculator = *set.Calculators()[static_cast<size_t>(output.calculator)];
            const auto& adx = static_cast<const CCalcADX&>(calculator);
            const double mine = output.column == -1   ? adx.BarDirectionalMove()
                                : output.column == -2 ? adx.BarDirectionalRatio()
                                                      : calculator.Output(output.column);
            const double plain = output.values[static_cast<size_t>(bar)];
            const bool same =
                (std::isnan(mine) && std::isnan(plain)) ||
                std::fabs(mine - plain) <= 1e-9 * std::max({1.0, std::fabs(mine), std::fabs(plain)});
            if (!same)
                error = "calculator " + std::to_string(output.calculator) + " column " +
                        std::to_string(output.column) + " bar " + std::to_string(bar + 1) + ": set " +
                        std::to_string(mine) + ", plain " + std::to_string(plain);
        }
    }
    for (auto _ : state) {
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_ReferenceEqualsTheSet)->Iterations(1);

// The set's calculators made again by the factory with the set's parameters and fed directly.
void BM_SameCalculatorsBare(benchmark::State& state) {
    std::vector<CCalcParamBlock> blocks;
    std::vector<std::int32_t> kinds;
    {
        const CStdIndicatorSet set(nullptr);
        for (const auto& calculator : set.Calculators()) {
            kinds.push_back(calculator->TypeId());
            blocks.push_back(calculator->Params());
        }
    }
    std::vector<double> outputs;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CCalcBase>> calculators;
        for (size_t i = 0; i < kinds.size(); ++i) {
            calculators.push_back(MakeCalculatorOfKind(kinds[i], blocks[i]));
            calculators.back()->Begin(false);
        }
        std::int32_t date = 20000;
        for (const BenchBar& bar : jov::bench::BenchBars()) {
            outputs.clear();
            for (auto& calculator : calculators) {
                calculator->AddBar(bar.open, bar.close, bar.high, bar.low, bar.volume, date);
                for (std::int32_t column = 1; column <= calculator->OutputCount(); ++column)
                    outputs.push_back(calculator->Output(column));
            }
            ++date;
        }
        for (auto& calculator : calculators) calculator->Finish();
        benchmark::DoNotOptimize(outputs.data());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_SameCalculatorsBare)->Unit(benchmark::kMillisecond);

// One of the set's calculators (by its place in the set) alone: where the pass spends its time.
void BM_OneCalculatorOfTheSet(benchmark::State& state) {
    CCalcParamBlock block;
    std::int32_t kind = 0;
    {
        const CStdIndicatorSet set(nullptr);
        const CCalcBase& calculator = *set.Calculators()[static_cast<size_t>(state.range(0))];
        kind = calculator.TypeId();
        block = calculator.Params();
    }
    for (auto _ : state) {
        std::unique_ptr<CCalcBase> calculator = MakeCalculatorOfKind(kind, block);
        calculator->Begin(false);
        std::int32_t date = 20000;
        for (const BenchBar& bar : jov::bench::BenchBars())
            calculator->AddBar(bar.open, bar.close, bar.high, bar.low, bar.volume, date++);
        calculator->Finish();
        benchmark::DoNotOptimize(calculator->Output(1));
    }
    state.SetLabel("type " + std::to_string(kind));
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_OneCalculatorOfTheSet)->DenseRange(0, 41)->Unit(benchmark::kMicrosecond);

}  // namespace
