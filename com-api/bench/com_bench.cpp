// What jovCom adds to a script's call: jovDayValue from a client through jovCom to a stand-in
// engine process, against the same request sent straight to that engine twice (the script's
// call makes two hops: client to jovCom, jovCom to the engine). Both run in the same process and
// run, so that the machine's load weighs on them alike; the ratio is printed at the end.
//
// The client, jovCom and the engine share one CPU (the one the run starts on; the servers inherit
// it), so that the figures measure the work of the hops rather than how long the machine takes to
// wake a process on another CPU, which a chain of three processes meets more often than a pair.
// COM_BENCH_ACROSS_CPUS=1 leaves them free.

#include <benchmark/benchmark.h>

#include <sched.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "com-api/com_ids.h"
#include "com-api/script_request_layout.h"
#include "com-api/tests/script_client.h"
#include "common/client/engine_driver.h"
#include "platform/com/com_runtime.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using jov::script::test::Out;
using jov::script::test::ScriptClient;
using jov::script::test::ScriptVariable;
using jov::script::test::Text;

// The stand-in engine, jovCom registered for it, one script object and one direct engine client.
class Setup {
  public:
    static Setup& Get() {
        static Setup setup;
        return setup;
    }
    bool Ready() const { return client_ && engine_.IsConnected(); }
    ScriptClient& Client() { return *client_; }
    CJOVEngineDriver& Engine() { return engine_; }
    DISPID DayValueId() const { return dayValue_; }

  private:
    Setup() {
        char home[] = "/tmp/jov-com-bench-XXXXXX";
        if (!mkdtemp(home)) return;
        setenv("JOV_HOME", home, 1);
        if (!std::getenv("COM_BENCH_ACROSS_CPUS")) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(static_cast<unsigned>(sched_getcpu()), &one);
            sched_setaffinity(0, sizeof(one), &one);
        }
        std::ofstream(std::string(home) + "/quote_AAPL") << "190.25\n";
        if (FAILED(CoInitialize(nullptr))) return;
        if (jov::test::RegisterEngineClass(FAKE_ENGINE_PROGRAM) != S_OK) return;
        jov::test::ProgramProcess registration(JOVCOM_PROGRAM, {"/RegServer"});
        if (WEXITSTATUS(registration.WaitForExit(std::chrono::seconds(10))) != 0) return;
        if (!engine_.Connect(nullptr)) return;
        client_ = ScriptClient::CreateObject(kComProgId);
        if (!client_) return;
        dayValue_ = client_->Bind(L"jovDayValue");
    }

    CJOVEngineDriver engine_;
    std::unique_ptr<ScriptClient> client_;
    DISPID dayValue_ = DISPID_UNKNOWN;
};

double scriptCallsPerSecond = 0;
double rawPairsPerSecond = 0;

void BM_ScriptDayValue(benchmark::State& state) {
    Setup& setup = Setup::Get();
    if (!setup.Ready()) return state.SkipWithError("no jovCom or engine");
    const auto start = Clock::now();
    for (auto _ : state) {
        ScriptVariable value;
        const short status = setup.Client().Call(
            setup.DayValueId(), {Text(L"jovPrice"), Text(L"AAPL"), Text(L"IQFEED"), Out(&value.value)});
        if (status != 0 || value.Number() != 190.25) return state.SkipWithError("jovDayValue did not answer");
    }
    const std::chrono::duration<double> spent = Clock::now() - start;
    scriptCallsPerSecond = static_cast<double>(state.iterations()) / spent.count();
    state.counters["per_second"] = scriptCallsPerSecond;
}
BENCHMARK(BM_ScriptDayValue)->UseRealTime()->MinTime(2.0);

// One hop alone: a formula jovDayValue refuses is answered by jovCom without the engine.
void BM_ScriptRefusedCall(benchmark::State& state) {
    Setup& setup = Setup::Get();
    if (!setup.Ready()) return state.SkipWithError("no jovCom or engine");
    for (auto _ : state) {
        ScriptVariable value;
        setup.Client().Call(setup.DayValueId(),
                            {Text(L"jovName"), Text(L"AAPL"), Text(L"IQFEED"), Out(&value.value)});
    }
}
BENCHMARK(BM_ScriptRefusedCall)->UseRealTime()->MinTime(1.0);

// Two hops without the stand-in engine's file work: IsDataReady asks the engine's GetMiscInfo.
void BM_ScriptDataReady(benchmark::State& state) {
    Setup& setup = Setup::Get();
    if (!setup.Ready()) return state.SkipWithError("no jovCom or engine");
    const DISPID id = setup.Client().Bind(L"IsDataReady");
    for (auto _ : state) setup.Client().Call(id, {});
}
BENCHMARK(BM_ScriptDataReady)->UseRealTime()->MinTime(1.0);

void BM_TwoRawEngineCalls(benchmark::State& state) {
    Setup& setup = Setup::Get();
    if (!setup.Ready()) return state.SkipWithError("no engine");
    const LONG args[6] = {};
    const auto start = Clock::now();
    for (auto _ : state) {
        for (int hop = 0; hop < 2; ++hop) {
            CRequestArray request;
            jov::script::InitFieldRequest(request, L"AAPL", 7, 100, args, 0.0);
            if (!setup.Engine().GetGroupInfo(request) || request.GetRowNumber(1) != 190.25)
                return state.SkipWithError("the engine did not answer");
        }
    }
    const std::chrono::duration<double> spent = Clock::now() - start;
    rawPairsPerSecond = static_cast<double>(state.iterations()) / spent.count();
    state.counters["per_second"] = rawPairsPerSecond;
}
BENCHMARK(BM_TwoRawEngineCalls)->UseRealTime()->MinTime(2.0);

// Printed after both have run.
struct Report {
    ~Report() {
        if (scriptCallsPerSecond > 0 && rawPairsPerSecond > 0)
            std::printf("jovDayValue: %.0f calls/s; two raw engine calls: %.0f pairs/s; ratio %.2fx\n",
                        scriptCallsPerSecond, rawPairsPerSecond, rawPairsPerSecond / scriptCallsPerSecond);
    }
} report;

}  // namespace
