// Stored history through the whole road, every piece a real process (jovsheet with the add-in
// and its loader, the RTD bridge, the engine running in the foreground as `make run` starts it,
// a fake Yahoo query host on 127.0.0.1), everything pinned to one CPU. Each round, on symbols no
// earlier round asked (so that every answer comes from the database, never from the engine's
// memory of a request):
// - 1,000 stored closes through `jovsheet --watch`, from the first cell's entry until the last
//   shows, against its reference measured in the same round: a raw SQLite scan of the same
//   1,000 rows in (a copy of) the same encrypted file plus 1,000 raw Unix-socket round trips;
// - one stored close, from its entry until it shows;
// - an SMA(20) and an RSI(14) over 5,000 stored bars, from their entry until both show.
// The counters are the medians of the rounds.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/com/tests/fixtures/raw_round_trip.h"
#include "tests/integration/bench/bench_rounds.h"
#include "tests/integration/bench/stored_road.h"
#include "tests/integration/daily_chart.h"
#include "tests/integration/program_process.h"

namespace {

using jov::bench::CloseFormula;
using jov::bench::Median;
using jov::bench::StoredRoad;
using jov::test::ProgramProcess;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRounds = 11;
constexpr int kBars = 5000;
constexpr int kCells = 1000;

std::string CellsSymbol(int round) { return "CELLS" + std::to_string(round); }
std::string FirstSymbol(int round) { return "FIRST" + std::to_string(round); }
std::string IndicatorSymbol(int round) { return "CALC" + std::to_string(round); }

StoredRoad& Road() {
    static StoredRoad road(kBars, [] {
        std::vector<std::string> symbols;
        for (int round = 0; round < kRounds; ++round)
            for (const std::string& symbol : {CellsSymbol(round), FirstSymbol(round), IndicatorSymbol(round)})
                symbols.push_back(symbol);
        return symbols;
    }());
    return road;
}

// Watches the formulas from their entry (the first line jovsheet prints) until every cell shows
// a number; the seconds that took, -1 on time-out. `wanted` gives each cell's value, or NaN
// for any number.
double WatchUntilShown(const std::vector<std::string>& formulas, const std::vector<double>& wanted,
                       double* allEntered = nullptr) {
    ProgramProcess sheet(JOVSHEET_PROGRAM, [&] {
        std::vector<std::string> arguments{"--watch"};
        arguments.insert(arguments.end(), formulas.begin(), formulas.end());
        return arguments;
    }());
    const bool labelled = formulas.size() > 1;
    std::vector<bool> shown(formulas.size(), false);
    std::size_t left = formulas.size();
    Clock::time_point entered{};
    bool started = false;
    // jovsheet prints each cell as it enters it, then the cells RTD changes.
    std::size_t lines = 0;
    for (const auto deadline = Clock::now() + 60s; left > 0 && Clock::now() < deadline;) {
        const std::string line = sheet.ReadLine(1s);
        if (line.empty()) continue;
        if (!started) {
            entered = Clock::now();
            started = true;
        }
        if (++lines == formulas.size() && allEntered)
            *allEntered = std::chrono::duration<double>(Clock::now() - entered).count();
        std::size_t cell = 0;
        std::string text = line;
        if (labelled || line.rfind("A", 0) == 0) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            cell = std::stoul(line.substr(1, tab - 1)) - 1;
            text = line.substr(tab + 1);
        }
        if (cell >= shown.size() || shown[cell]) continue;
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0') continue;
        if (!std::isnan(wanted[cell]) && std::abs(value - wanted[cell]) > 1e-9) continue;
        shown[cell] = true;
        --left;
    }
    const double spent = std::chrono::duration<double>(Clock::now() - entered).count();
    sheet.Signal(SIGTERM);
    sheet.WaitForExit(10s);
    return left == 0 ? spent : -1;
}

void BM_StoredHistoryThroughTheRoad(benchmark::State& state) {
    StoredRoad& road = Road();
    if (!road.Ready()) return state.SkipWithError("the road could not be set up");
    jov::com::test::RawRoundTrip raw;
    if (!raw.Ready()) return state.SkipWithError("no raw round trip");
    const jov::test::DailyChart& chart = road.Chart();
    std::vector<double> sheet, entry, reference, ratio, first, indicators;
    int round = 0;
    for (auto _ : state) {
        // The reference: the raw scan of the same rows and the raw round trips.
        int rows = 0;
        const double scan = road.RawScan(CellsSymbol(round), kBars - kCells, kBars - 1, rows);
        const auto tripsStart = Clock::now();
        bool trips = true;
        for (int i = 0; i < kCells && trips; ++i) trips = raw.Once();
        const double roundTrips = std::chrono::duration<double>(Clock::now() - tripsStart).count();
        if (scan < 0 || rows != kCells || !trips) {
            const std::string why = "the reference failed: " + std::to_string(rows) + " rows scanned";
            return state.SkipWithError(why.c_str());
        }

        std::vector<std::string> formulas;
        std::vector<double> closes;
        for (int i = kBars - kCells; i < kBars; ++i) {
            formulas.push_back(CloseFormula(CellsSymbol(round), chart.SheetDate(i)));
            closes.push_back(jov::test::DailyChart::Close(i));
        }
        double entering = 0;
        const double cells = WatchUntilShown(formulas, closes, &entering);
        const double one = WatchUntilShown({CloseFormula(FirstSymbol(round), chart.SheetDate(kBars - 1))},
                                           {jov::test::DailyChart::Close(kBars - 1)});
        const std::string symbol = IndicatorSymbol(round);
        const double calc = WatchUntilShown({"=jovxhSMA(\"" + symbol + "\",-1,20,\"YAHOO\")",
                                             "=jovxhRSI(\"" + symbol + "\",-1,14,\"YAHOO\")"},
                                            {std::nan(""), std::nan("")});
        if (cells < 0 || one < 0 || calc < 0) return state.SkipWithError("a cell showed no stored value");
        state.SetIterationTime(cells);
        sheet.push_back(cells * 1000);
        entry.push_back(entering * 1000);
        reference.push_back((scan + roundTrips) * 1000);
        ratio.push_back(cells / (scan + roundTrips));
        first.push_back(one * 1000);
        indicators.push_back(calc * 1000);
        ++round;
    }
    state.counters["sheet_1000_ms"] = Median(sheet);
    state.counters["raw_reference_ms"] = Median(reference);
    // How long the 1,000 entries took of it, as jovsheet printed them.
    state.counters["sheet_entry_ms"] = Median(entry);
    state.counters["ratio"] = Median(ratio);
    state.counters["first_cell_ms"] = Median(first);
    state.counters["sma_rsi_ms"] = Median(indicators);
}
BENCHMARK(BM_StoredHistoryThroughTheRoad)
    ->UseManualTime()
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);

}  // namespace
