// One stored history value into a script: `jovsheet FORMULA` run to its end, against the same
// formula with `--watch` until its value shows, every piece a real process (jovsheet with the
// add-in and its loader, the RTD bridge, the engine running in the foreground as `make run`
// starts it, a fake Yahoo query host on 127.0.0.1). The two runs alternate, so that the load
// of a shared machine falls on both alike; the counters give each one's mean and their ratio.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kFormula = "=jovhClose(\"IBM\",45352,\"YAHOO\")";
constexpr const char* kValue = "188.2";

// A home with the engine running and the close stored.
class StoredClose {
  public:
    static StoredClose& Get() {
        static StoredClose road;
        return road;
    }
    bool Ready() const { return ready_; }
    ~StoredClose() {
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
    StoredClose() : yahoo_(jov::test::FakeHttpServer::Scheme::Https) {
        char home[] = "/tmp/jov-one-shot-bench-XXXXXX";
        if (!mkdtemp(home)) return;
        home_ = home;
        setenv("JOV_HOME", home, 1);
        yahoo_.Route("/v8/finance/chart/IBM",
                     HttpAnswer::Text(200, jov::test::ReadTestDataFile("yahoo/chart_ibm_daily.json"),
                                      {{"Content-Type", "application/json"}}));
        if (!jov::test::UseFakeYahooHistory(yahoo_.BaseUrl(), jov::test::TestPki().caFile)) return;
        // `make run`: the engine in the foreground, which registers its class for the clients.
        engine_ = std::make_unique<ProgramProcess>(JOV_ENGINE_PROGRAM, std::vector<std::string>{},
                                                   (home_ / "engine.out").string());
        if (!jov::test::WaitFor([&] {
                return jov::test::ReadTextFile(home_ / "engine.out").find("Crash Reporting") !=
                       std::string::npos;
            }))
            return;
        // The first call fetches and stores the close.
        ProgramProcess first(JOVSHEET_PROGRAM, {kFormula});
        ready_ = first.ReadToEnd(120s) == std::string(kValue) + "\n";
        first.WaitForExit(10s);
    }

    std::filesystem::path home_;
    jov::test::FakeHttpServer yahoo_;
    std::unique_ptr<ProgramProcess> engine_;
    bool ready_ = false;
};

double Seconds(Clock::duration spent) { return std::chrono::duration<double>(spent).count(); }

// The time from the start of `jovsheet FORMULA` to its end, its answer printed.
double OneShot() {
    const auto start = Clock::now();
    ProgramProcess sheet(JOVSHEET_PROGRAM, {kFormula});
    const bool answered = sheet.ReadToEnd(60s) == std::string(kValue) + "\n";
    const int status = sheet.WaitForExit(10s);
    const double spent = Seconds(Clock::now() - start);
    return answered && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? spent : -1;
}

// The time from the start of `jovsheet --watch FORMULA` until its value shows.
double WatchUntilShown() {
    const auto start = Clock::now();
    ProgramProcess sheet(JOVSHEET_PROGRAM, {"--watch", kFormula});
    // The first line is the cell's value when the formula is entered, later ones stand beside
    // the cell's address.
    bool shown = false;
    for (const auto deadline = start + 60s; !shown && Clock::now() < deadline;) {
        const std::string line = sheet.ReadLine(1s);
        shown = line == kValue || line == std::string("A1\t") + kValue;
    }
    const double spent = Seconds(Clock::now() - start);
    sheet.Signal(SIGTERM);
    sheet.WaitForExit(10s);
    return shown ? spent : -1;
}

void BM_OneShotAgainstWatch(benchmark::State& state) {
    if (!StoredClose::Get().Ready()) return state.SkipWithError("the road could not be set up");
    double oneShot = 0, watch = 0;
    for (auto _ : state) {
        const double once = OneShot();
        const double watched = WatchUntilShown();
        if (once < 0 || watched < 0) return state.SkipWithError("no answer");
        oneShot += once;
        watch += watched;
        state.SetIterationTime(once);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["one_shot_ms"] = oneShot / n * 1000;
    state.counters["watch_ms"] = watch / n * 1000;
    state.counters["ratio"] = oneShot / watch;
}
BENCHMARK(BM_OneShotAgainstWatch)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
