// The historic thread's heartbeat and a connection's raw request: one pass of an idle source
// (its gate, pending symbols, calculations and daily-refresh checks; every source makes one
// every 100 ms), and one raw request with its whole reply against a server on 127.0.0.1.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/historic/thread/data_connection.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/historic/thread/historicals.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

namespace fs = std::filesystem;

// A fresh home folder for the benchmark's databases and settings, removed afterwards.
class BenchHome {
  public:
    BenchHome() {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder_ = fs::temp_directory_path() / ("jov_pass_bench_" + std::to_string(stamp));
        fs::create_directories(folder_);
        setenv("JOV_HOME", folder_.c_str(), 1);
    }
    ~BenchHome() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

  private:
    fs::path folder_;
};

void BM_IdleSourcePass(benchmark::State& state) {
    BenchHome home;
    CGlobalOptions options;
    options.Initialize();
    options.SetStringOption(jov::options::ids::kTimeServers, L" ");
    options.SetLongOption(125, 1);  // the own service: the gate lets the pass through
    SetGlobalOptions(&options);
    {
        CHistoricThread owner;  // never started: the pass runs on this thread
        CHistoricals source(L"A", 1005);
        source.Initialise(&owner);
        for (auto _ : state) benchmark::DoNotOptimize(source.RunPass());
    }
    SetGlobalOptions(nullptr);
}
BENCHMARK(BM_IdleSourcePass)->Unit(benchmark::kMicrosecond);

void BM_RawRequest(benchmark::State& state) {
    jov::test::FakeHttpServer server;
    server.SetRecording(false);
    jov::test::HttpAnswer answer =
        jov::test::HttpAnswer::Text(200, std::string(static_cast<size_t>(state.range(0)), 'x'));
    answer.closeAfterAnswer = true;
    server.Route("/raw", answer);
    CMsgThreadBase owner;
    CDataConnection connection(&owner);
    connection.host = L"127.0.0.1";
    connection.port = server.Port();
    const char request[] = "GET /raw HTTP/1.0\r\n\r\n";
    CDataConnection::RawBuffer buffer{};
    for (auto _ : state) {
        std::memcpy(buffer.data(), request, sizeof request);
        if (!connection.SendRawRequest(buffer)) state.SkipWithError("the raw request failed");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawRequest)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
