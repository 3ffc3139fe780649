// Direct-path formulas through a real jovsheet: the engine running as `make run` starts it, and
// jovsheet (with the add-in and its loader) evaluating a column of formulas the engine answers
// from memory, its output read through a pipe as a script reads it. The time of one formula is
// the difference between a run of 10,000 formulas and a run of 1,000, divided by 9,000 (the
// start of jovsheet, its add-in and its connection to the engine cancel out). The reference, in
// the same round: raw Unix-socket round trips of the same bytes as the formula's engine call.
// Every process runs on one CPU; each round measures both, and the counters give the medians of
// the rounds.

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/com/tests/fixtures/raw_round_trip.h"
#include "tests/integration/bench/bench_rounds.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"

namespace {

using jov::bench::Median;

using jov::test::ProgramProcess;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A day quote of a source without a key, asked on the direct path ("#" before the source).
constexpr const char* kFormula = "=jovPrice(\"AAPL\",\"#FMP\")";
constexpr const char* kAnswer = "#SOURCE_NOT_SUBSCRIBED";
constexpr int kFewFormulas = 1000;
constexpr int kManyFormulas = 10000;
constexpr int kRawTripsPerRound = 20000;
constexpr int kRounds = 9;

double Seconds(Clock::duration spent) { return std::chrono::duration<double>(spent).count(); }

// This process and every process and thread it starts from now on run on the CPU it runs on.
void PinToOneCpu() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    CPU_SET(sched_getcpu(), &cpus);
    sched_setaffinity(0, sizeof(cpus), &cpus);
}

// A home with the engine running in the foreground, on the pinned CPU.
class RunningEngine {
  public:
    static RunningEngine& Get() {
        static RunningEngine road;
        return road;
    }
    bool Ready() const { return ready_; }
    ~RunningEngine() {
        if (engine_) {
            engine_->Signal(SIGTERM);
            engine_->WaitForExit(20s);
        }
        if (!home_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(home_, ignored);
        }
    }

  private:
    RunningEngine() {
        PinToOneCpu();
        char home[] = "/tmp/jov-jovsheet-bench-XXXXXX";
        if (!mkdtemp(home)) return;
        home_ = home;
        setenv("JOV_HOME", home, 1);
        if (!jov::test::UseMarketHoursClock()) return;
        engine_ = std::make_unique<ProgramProcess>(JOV_ENGINE_PROGRAM, std::vector<std::string>{},
                                                   (home_ / "engine.out").string());
        if (!jov::test::WaitFor([&] {
                return jov::test::ReadTextFile(home_ / "engine.out").find("Crash Reporting") !=
                       std::string::npos;
            }))
            return;
        // The first run registers the add-in and connects to the engine.
        ready_ = SheetSeconds(1) > 0;
    }

    std::filesystem::path home_;
    std::unique_ptr<ProgramProcess> engine_;
    bool ready_ = false;

  public:
    // The time from the start of jovsheet with `count` formulas on its standard input to its
    // end, every answer read; -1 when an answer was wrong or missing.
    static double SheetSeconds(int count) {
        std::string input;
        input.reserve(static_cast<std::size_t>(count) * 32);
        for (int i = 0; i < count; ++i) input.append(kFormula).push_back('\n');
        const auto start = Clock::now();
        const jov::test::ProgramRun run = jov::test::RunToEnd(JOVSHEET_PROGRAM, {}, input, 120s);
        const double spent = Seconds(Clock::now() - start);
        if (!run.Ended(0)) return -1;
        // One value alone, several each beside its cell address.
        std::size_t lines = 0, at = 0;
        for (std::size_t end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1, ++lines) {
            const std::string line = run.out.substr(at, end - at);
            const std::string value = count == 1 ? line : line.substr(line.find('\t') + 1);
            if (value != kAnswer) return -1;
        }
        return lines == static_cast<std::size_t>(count) ? spent : -1;
    }
};

// One round trip of the raw socket, in seconds.
double RawTripSeconds(jov::com::test::RawRoundTrip& raw) {
    const auto start = Clock::now();
    for (int i = 0; i < kRawTripsPerRound; ++i)
        if (!raw.Once()) return -1;
    return Seconds(Clock::now() - start) / kRawTripsPerRound;
}

void BM_JovsheetDirectFormulas(benchmark::State& state) {
    if (!RunningEngine::Get().Ready()) return state.SkipWithError("the engine could not be set up");
    jov::com::test::RawRoundTrip raw;  // its echo process runs on the pinned CPU too
    if (!raw.Ready()) return state.SkipWithError("socketpair");
    std::vector<double> formulaSeconds, rawSeconds, ratios;
    for (auto _ : state) {
        const double trip = RawTripSeconds(raw);
        const double few = RunningEngine::SheetSeconds(kFewFormulas);
        const double many = RunningEngine::SheetSeconds(kManyFormulas);
        if (trip <= 0 || few <= 0 || many <= 0) return state.SkipWithError("no answer");
        const double formula = (many - few) / (kManyFormulas - kFewFormulas);
        if (formula <= 0) return state.SkipWithError("the longer run was not longer");
        state.SetIterationTime(formula);
        formulaSeconds.push_back(formula);
        rawSeconds.push_back(trip);
        ratios.push_back(trip / formula);
    }
    state.counters["formula_us"] = Median(formulaSeconds) * 1e6;
    state.counters["raw_round_trip_us"] = Median(rawSeconds) * 1e6;
    state.counters["formulas_per_second"] = 1 / Median(formulaSeconds);
    state.counters["raw_round_trips_per_second"] = 1 / Median(rawSeconds);
    // Formulas per second against raw round trips per second, the median of the rounds.
    state.counters["vs_raw"] = Median(ratios);
}
BENCHMARK(BM_JovsheetDirectFormulas)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMicrosecond);

}  // namespace
