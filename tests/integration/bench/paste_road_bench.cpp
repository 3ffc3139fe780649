// Stored closes pasted into a running `jovsheet --watch`, as a user pastes them: jovsheet starts
// with no formulas and its standard input a pipe; once it has settled, every formula of the
// paste is written to the pipe in one write, each on a line of its own, and the clock runs from
// that write to the first value printed and to the last. A fresh watch starts its RTD bridge with
// the paste's first cell; a warm one has shown one stored close of another symbol first, so its
// bridge runs already. Each round asks symbols no earlier round asked (so that every answer comes
// from the encrypted database, never from the engine's memory of a request), on the road of
// StoredRoad: all processes on one CPU (pinned) or on every CPU the benchmark has (unpinned, as
// users run it). The reference, measured in the same round: a raw SQLite scan of the same rows
// in (a copy of) the same file plus one raw Unix-socket round trip per cell.
//
// Counters (medians of the rounds unless said): last_value_ms and first_value_ms from the write,
// the worst round's last value beside them in last_value_worst_ms;
// last_entry_ms, when jovsheet printed the entry of its last cell; after_last_entry_ms, how long
// after that entry the last value came (0 when every value came before it), with its worst round
// in after_last_entry_worst_ms; raw_reference_ms and ratio (last value over the reference);
// sheet_cpu_us_per_cell and bridge_cpu_us_per_cell, the CPU time jovsheet and the bridge used
// from the write until the last value, over the cells.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/com/tests/fixtures/raw_round_trip.h"
#include "tests/integration/bench/bench_rounds.h"
#include "tests/integration/bench/stored_road.h"
#include "tests/integration/daily_chart.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"

namespace {

using jov::bench::CloseFormula;
using jov::bench::Median;
using jov::bench::StoredRoad;
using jov::test::ProgramProcess;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kBars = 5000;

// One benchmark's pastes: how many cells, on which CPUs, into which watch, how many rounds. A
// paste of more cells than a symbol has bars takes several symbols, each with all its bars. A
// watch with no formulas starts its RTD bridge with the paste's first cell; a warm one has shown
// one stored close (of a symbol of its own) before the paste, so its bridge runs already.
struct PasteKind {
    const char* tag;
    int cells;
    bool pinned;
    bool warm;
    int rounds;
};
constexpr PasteKind kPastes[] = {
    {"A", 1000, true, false, 9},
    // Unpinned rounds are many: the worst of them tells whether any value waited for a timer.
    {"B", 1000, false, false, 20},
    {"C", 10000, true, false, 9},
    {"D", 10000, false, false, 9},
    {"E", 1000, true, true, 9},
    {"F", 1000, false, true, 20},
    {"G", 10000, true, true, 9},
    {"H", 10000, false, true, 9},
};

int PartsOf(const PasteKind& kind) { return (kind.cells + kBars - 1) / kBars; }

std::string PasteSymbol(const PasteKind& kind, int round, int part) {
    return std::string("PASTE") + kind.tag + std::to_string(round) + "X" + std::to_string(part);
}
std::string WarmSymbol(const PasteKind& kind, int round) {
    return std::string("WARM") + kind.tag + std::to_string(round);
}

StoredRoad& Road() {
    static StoredRoad road(kBars, [] {
        std::vector<std::string> symbols;
        for (const PasteKind& kind : kPastes)
            for (int round = 0; round < kind.rounds; ++round) {
                for (int part = 0; part < PartsOf(kind); ++part)
                    symbols.push_back(PasteSymbol(kind, round, part));
                if (kind.warm) symbols.push_back(WarmSymbol(kind, round));
            }
        return symbols;
    }());
    return road;
}

// The CPU time the threads of a process have used so far, in seconds; 0 once it is gone.
double CpuSeconds(pid_t pid) {
    if (pid <= 0) return 0;
    long long nanoseconds = 0;
    std::error_code ec;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream stat(task.path() / "schedstat");
        long long ran = 0;
        if (stat >> ran) nanoseconds += ran;
    }
    return nanoseconds / 1e9;
}

// Waits until jovsheet (and its bridge, when it runs one) use next to no CPU for a while: the
// sheet is running and watching, as a user's is when they paste.
bool WaitUntilSettled(const ProgramProcess& sheet, const std::filesystem::path& home) {
    const pid_t bridge = jov::test::ProcessOfThisHome("jov2Bridge", home);
    double last = CpuSeconds(sheet.Pid()) + CpuSeconds(bridge);
    int quiet = 0;
    for (const auto until = Clock::now() + 20s; Clock::now() < until && quiet < 3;) {
        std::this_thread::sleep_for(100ms);
        const double now = CpuSeconds(sheet.Pid()) + CpuSeconds(bridge);
        quiet = now - last < 0.002 ? quiet + 1 : 0;
        last = now;
    }
    return quiet >= 3;
}

// The cell of a line jovsheet printed, and its text: "A12<tab>text" names its cell; the first
// cell entered, alone so far, is printed without its address.
bool ReadCellLine(const std::string& line, std::size_t& cell, std::string& text) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) {
        cell = 0;
        text = line;
        return true;
    }
    if (tab < 2 || line[0] != 'A' || line.find_first_not_of("0123456789", 1) != tab) return false;
    cell = std::stoul(line.substr(1, tab - 1)) - 1;
    text = line.substr(tab + 1);
    return true;
}

struct PasteTimes {
    bool settled = false;
    std::size_t shown = 0;
    double firstValue = -1;
    double lastValue = -1;
    double lastEntry = -1;
    // The CPU seconds jovsheet and the bridge used from the write until the last value.
    double sheetCpu = 0;
    double bridgeCpu = 0;
};

// A stored close that a warm watch shows before the paste.
struct WarmUp {
    std::string formula;
    double value = 0;
};

// Whether the line shows the wanted number.
bool ShowsNumber(const std::string& text, double wanted) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::abs(value - wanted) <= 1e-9;
}

// One paste into a settled watch (warmed up first when asked): the seconds from the write to the
// first and the last value and to the last entry; lastValue -1 when some cell showed no value in
// time.
PasteTimes Paste(const std::vector<std::string>& formulas, const std::vector<double>& wanted,
                 const std::optional<WarmUp>& warm, const std::filesystem::path& home) {
    PasteTimes times;
    ProgramProcess sheet(JOVSHEET_PROGRAM, {"--watch"});
    // The paste's cells follow the warm-up's.
    std::size_t firstCell = 0;
    if (warm) {
        sheet.WriteInput(warm->formula + "\n");
        bool warmed = false;
        for (const auto deadline = Clock::now() + 60s; !warmed && Clock::now() < deadline;) {
            std::size_t cell = 0;
            std::string text;
            warmed =
                ReadCellLine(sheet.ReadLine(1s), cell, text) && cell == 0 && ShowsNumber(text, warm->value);
        }
        if (!warmed) return times;
        firstCell = 1;
    }
    if (!WaitUntilSettled(sheet, home)) return times;
    times.settled = true;
    std::string input;
    for (const std::string& formula : formulas) input += formula + "\n";
    std::vector<bool> entered(formulas.size(), false), shown(formulas.size(), false);
    std::size_t toEnter = formulas.size(), toShow = formulas.size();
    const pid_t warmBridge = jov::test::ProcessOfThisHome("jov2Bridge", home);
    const double sheetBefore = CpuSeconds(sheet.Pid()), bridgeBefore = CpuSeconds(warmBridge);
    // The write may outgrow the pipe: it goes on while the output is read.
    const auto start = Clock::now();
    std::thread writer([&] { sheet.WriteInput(input); });
    auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    for (const auto deadline = start + 120s; toShow > 0 && Clock::now() < deadline;) {
        const std::string line = sheet.ReadLine(1s);
        if (line.empty()) continue;
        std::size_t cell = 0;
        std::string text;
        if (!ReadCellLine(line, cell, text) || cell < firstCell || cell - firstCell >= formulas.size())
            continue;
        cell -= firstCell;
        if (!entered[cell]) {
            entered[cell] = true;
            if (--toEnter == 0) times.lastEntry = since();
        }
        if (shown[cell] || !ShowsNumber(text, wanted[cell])) continue;
        shown[cell] = true;
        ++times.shown;
        if (times.firstValue < 0) times.firstValue = since();
        if (--toShow == 0) times.lastValue = since();
    }
    writer.join();
    times.sheetCpu = CpuSeconds(sheet.Pid()) - sheetBefore;
    // A fresh watch's bridge started with the paste: all its time is the paste's.
    times.bridgeCpu = warmBridge ? CpuSeconds(warmBridge) - bridgeBefore
                                 : CpuSeconds(jov::test::ProcessOfThisHome("jov2Bridge", home));
    sheet.Signal(SIGTERM);
    sheet.WaitForExit(10s);
    // The next round starts with no bridge of this one left.
    jov::test::WaitFor([&] { return jov::test::ProcessOfThisHome("jov2Bridge", home) == 0; }, 10s);
    return times;
}

void BM_PasteStoredCloses(benchmark::State& state, const PasteKind& kind) {
    StoredRoad& road = Road();
    if (!road.Ready()) return state.SkipWithError("the road could not be set up");
    if (kind.pinned)
        road.Pin();
    else
        road.Unpin();
    // The echo of the round trips runs where the benchmark runs.
    jov::com::test::RawRoundTrip raw;
    if (!raw.Ready()) return state.SkipWithError("no raw round trip");
    const jov::test::DailyChart& chart = road.Chart();
    const int parts = PartsOf(kind);
    const int perPart = kind.cells / parts;
    std::vector<double> last, first, entry, after, reference, ratio, sheetCpu, bridgeCpu;
    int round = 0;
    for (auto _ : state) {
        // The reference: the raw scan of the same rows and the raw round trips.
        double scan = 0;
        int rows = 0;
        for (int part = 0; part < parts; ++part) {
            int partRows = 0;
            const double seconds =
                road.RawScan(PasteSymbol(kind, round, part), kBars - perPart, kBars - 1, partRows);
            scan += seconds;
            rows += seconds < 0 ? 0 : partRows;
        }
        const auto tripsStart = Clock::now();
        bool trips = true;
        for (int i = 0; i < kind.cells && trips; ++i) trips = raw.Once();
        const double roundTrips = std::chrono::duration<double>(Clock::now() - tripsStart).count();
        if (rows != kind.cells || !trips) {
            const std::string why = "the reference failed: " + std::to_string(rows) + " rows scanned";
            return state.SkipWithError(why.c_str());
        }

        std::vector<std::string> formulas;
        std::vector<double> closes;
        for (int part = 0; part < parts; ++part)
            for (int i = kBars - perPart; i < kBars; ++i) {
                formulas.push_back(CloseFormula(PasteSymbol(kind, round, part), chart.SheetDate(i)));
                closes.push_back(jov::test::DailyChart::Close(i));
            }
        std::optional<WarmUp> warm;
        if (kind.warm)
            warm = WarmUp{CloseFormula(WarmSymbol(kind, round), chart.SheetDate(kBars - 1)),
                          jov::test::DailyChart::Close(kBars - 1)};
        const PasteTimes times = Paste(formulas, closes, warm, road.Home());
        if (!times.settled) return state.SkipWithError("the watch did not settle");
        if (times.lastValue < 0) {
            const std::string why = std::to_string(times.shown) + " of " + std::to_string(kind.cells) +
                                    " cells showed their stored value";
            return state.SkipWithError(why.c_str());
        }
        state.SetIterationTime(times.lastValue);
        last.push_back(times.lastValue * 1000);
        first.push_back(times.firstValue * 1000);
        entry.push_back(times.lastEntry * 1000);
        after.push_back(std::max(0.0, times.lastValue - times.lastEntry) * 1000);
        reference.push_back((scan + roundTrips) * 1000);
        ratio.push_back(times.lastValue / (scan + roundTrips));
        sheetCpu.push_back(times.sheetCpu / kind.cells * 1e6);
        bridgeCpu.push_back(times.bridgeCpu / kind.cells * 1e6);
        ++round;
    }
    state.counters["last_value_ms"] = Median(last);
    state.counters["last_value_worst_ms"] = last.empty() ? 0 : *std::max_element(last.begin(), last.end());
    state.counters["first_value_ms"] = Median(first);
    state.counters["last_entry_ms"] = Median(entry);
    state.counters["after_last_entry_ms"] = Median(after);
    state.counters["after_last_entry_worst_ms"] =
        after.empty() ? 0 : *std::max_element(after.begin(), after.end());
    state.counters["raw_reference_ms"] = Median(reference);
    state.counters["ratio"] = Median(ratio);
    state.counters["sheet_cpu_us_per_cell"] = Median(sheetCpu);
    state.counters["bridge_cpu_us_per_cell"] = Median(bridgeCpu);
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const PasteKind& kind : kPastes) {
        const std::string name = "BM_PasteStoredCloses/" + std::to_string(kind.cells) +
                                 (kind.warm ? "/warm" : "/fresh") + (kind.pinned ? "/pinned" : "/unpinned");
        benchmark::RegisterBenchmark(name.c_str(), BM_PasteStoredCloses, kind)
            ->UseManualTime()
            ->Iterations(kind.rounds)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
