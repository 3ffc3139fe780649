// The host's cost of entering formulas: jovsheet --watch takes a paste of RTD formulas from its
// input, as a user pastes a column of them, and a stand-in RTD server answers each topic on the
// next refresh, as the bridge answers stored history. Counters: the host thread's CPU per
// formula entered (microseconds), the whole process's, and the calls made to the RTD server per
// formula.

#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/excel/excel_host.h"
#include "platform/excel/jovsheet_app.h"

namespace jov::excel {
namespace {

double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Answers "#jov" when a topic connects and tells the host at once that a value waits; the
// refresh brings every waiting topic its number. Once every topic was answered the watch is
// asked to stop.
class StandInServer : public RtdServer {
  public:
    StandInServer(std::size_t topics, std::atomic<bool>& stop, std::atomic<long>& calls)
        : topics_(topics), stop_(stop), calls_(calls) {}
    long ServerStart(RtdUpdateEvent* callback) override {
        callback_ = callback;
        return 1;
    }
    ExcelValue ConnectData(long topicId, const std::vector<std::wstring>&, bool&) override {
        calls_.fetch_add(1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            waiting_.push_back(topicId);
        }
        callback_->UpdateNotify();
        return ExcelValue::TextUtf8("#jov");
    }
    std::vector<std::pair<long, ExcelValue>> RefreshData() override {
        calls_.fetch_add(1);
        std::vector<std::pair<long, ExcelValue>> values;
        std::lock_guard<std::mutex> lock(mutex_);
        for (long id : waiting_) values.emplace_back(id, ExcelValue::Number(100.0 + static_cast<double>(id)));
        answered_ += waiting_.size();
        waiting_.clear();
        if (answered_ >= topics_) stop_.store(true);
        return values;
    }
    void DisconnectData(long) override {}
    void ServerTerminate() override {}

  private:
    const std::size_t topics_;
    std::atomic<bool>& stop_;
    std::atomic<long>& calls_;
    RtdUpdateEvent* callback_ = nullptr;
    std::mutex mutex_;
    std::vector<long> waiting_;
    std::size_t answered_ = 0;
};

void BM_PasteIntoWatch(benchmark::State& state) {
    const auto formulas = static_cast<std::size_t>(state.range(0));
    std::string paste;
    for (std::size_t i = 0; i < formulas; ++i)
        paste += "=TestRtd(\"StandIn.Server\",\"SYM" + std::to_string(i) + " D 2024-03-01\")\n";
    double hostCpu = 0, processCpu = 0;
    long calls = 0;
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<long> serverCalls{0};
        ExcelHost::SetDefaultRtdServerFactory([&](const std::wstring&) -> std::unique_ptr<RtdServer> {
            return std::make_unique<StandInServer>(formulas, stop, serverCalls);
        });
        // A watch stopped before its reader saw the end of the input leaves the reader to the
        // end of the process, as on the program's standard input: the stream lives as long.
        static auto* kept = new std::vector<std::unique_ptr<std::istringstream>>;
        std::istringstream& in = *kept->emplace_back(std::make_unique<std::istringstream>(paste));
        std::ostringstream out, err;
        std::string arguments[] = {"jovsheet", "--addin", TEST_XLL_PATH, "--watch"};
        char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data()};
        const double thread0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        RunJovsheet(4, argv, in, out, err, stop);
        hostCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0;
        processCpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
        calls += serverCalls.load();
        ExcelHost::SetDefaultRtdServerFactory({});
        benchmark::DoNotOptimize(out.str().size());
    }
    const double entered = static_cast<double>(formulas) * static_cast<double>(state.iterations());
    state.counters["host_us_per_formula"] = hostCpu * 1e6 / entered;
    state.counters["process_us_per_formula"] = processCpu * 1e6 / entered;
    state.counters["server_calls_per_formula"] = static_cast<double>(calls) / entered;
}
BENCHMARK(BM_PasteIntoWatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace jov::excel
