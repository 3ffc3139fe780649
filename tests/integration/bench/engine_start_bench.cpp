// The engine's start as a client meets it, every piece a real process: the client's first call
// starts jovEng1 through its COM registration, and the time runs until the engine has answered
// it (a settings-counter request); then the engine stands idle for a while and its resident
// memory and mapped libraries are read from /proc. Once without a display (DISPLAY unset),
// once on a virtual desktop (Xvfb with a tray). Each round starts a fresh engine, which ends
// when its client goes.
//
// Counters (medians over the repetitions): the start-to-answer time (the benchmark's own time),
// rss_mib (VmRSS at idle), toolkit_maps (mappings of the GUI toolkit: libwx*, libgtk*, libgdk*)
// and browser_maps (libwebkit*, libjavascriptcore*).

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "common/client/engine_driver.h"
#include "common/client/engine_ids.h"
#include "common/client/request_array.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/support/desktop/virtual_desktop.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";
// How long the engine stands idle before its memory is read: its start-up passes are done.
constexpr auto kIdle = 3s;

// A home of the benchmark's own with the engine registered as its clients start it, asking no
// public time server and no broker sign-in, whose windows would open at start with a display.
class EngineHome {
  public:
    static EngineHome& Get() {
        static EngineHome home;
        return home;
    }
    bool Ready() const { return ready_; }
    const std::filesystem::path& Path() const { return home_; }
    ~EngineHome() {
        if (!home_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(home_, ignored);
        }
    }

  private:
    EngineHome() {
        char home[] = "/tmp/jov-engine-start-bench-XXXXXX";
        if (!mkdtemp(home)) return;
        home_ = home;
        setenv("JOV_HOME", home, 1);
        if (FAILED(CoInitialize(nullptr))) return;
        jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        CRegKey settings;
        if (settings.Create(HKEY_CURRENT_USER, kSettingsKey) != ERROR_SUCCESS) return;
        settings.SetStringValue(L"TIMESERVERS", L" ");
        ready_ = jov::test::TurnSchwabOff() && jov::test::RegisterEngineClass(JOV_ENGINE_PROGRAM) == S_OK;
    }

    std::filesystem::path home_;
    bool ready_ = false;
};

// What /proc tells of a process at idle.
struct Footprint {
    double rssMib = -1;
    int toolkitMaps = 0;
    int browserMaps = 0;
};

Footprint FootprintOf(pid_t pid) {
    Footprint footprint;
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    std::ifstream status(proc / "status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) footprint.rssMib = std::stod(line.substr(6)) / 1024.0;
    std::ifstream maps(proc / "maps");
    for (std::string line; std::getline(maps, line);) {
        const std::size_t slash = line.rfind('/');
        if (slash == std::string::npos) continue;
        const std::string file = line.substr(slash + 1);
        for (const char* prefix : {"libwx", "libgtk", "libgdk"})
            if (file.rfind(prefix, 0) == 0) ++footprint.toolkitMaps;
        for (const char* prefix : {"libwebkit", "libjavascriptcore"})
            if (file.rfind(prefix, 0) == 0) ++footprint.browserMaps;
    }
    return footprint;
}

// The first call of a client: the settings counters, answered by a running engine only.
bool AskCounters(CJOVEngineDriver& client) {
    CRequestArray counters;
    counters.SetRowCount(3);
    if (!counters.CreateHeader(kRequestSettingsCounters, L"NEWPROCESSING", -1, 0)) return false;
    for (int row = 1; row <= 3; ++row) counters.AddRow(0, 0);
    client.GetGroupInfo(counters);
    return counters.GetStatus() == 0;
}

// One round: the engine started by the client's connection until its first answer, then its
// footprint at idle; the engine ends with its client.
bool StartOnce(double& seconds, Footprint& footprint) {
    const std::filesystem::path& home = EngineHome::Get().Path();
    pid_t pid = 0;
    {
        CJOVEngineDriver client;
        const auto start = Clock::now();
        if (!client.Connect(nullptr) || !AskCounters(client)) return false;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        pid = jov::test::ProcessOfThisHome("jovEng1", home);
        if (pid <= 0) return false;
        std::this_thread::sleep_for(kIdle);
        footprint = FootprintOf(pid);
    }
    const bool ended = jov::test::WaitFor([&] { return jov::test::ProcessGone(pid); }, 20000ms);
    if (!ended) jov::test::EndEngine(pid);
    return footprint.rssMib > 0;
}

void Measure(benchmark::State& state) {
    Footprint footprint;
    for (auto _ : state) {
        double seconds = 0;
        if (!StartOnce(seconds, footprint)) return state.SkipWithError("the engine did not answer");
        state.SetIterationTime(seconds);
    }
    state.counters["rss_mib"] = footprint.rssMib;
    state.counters["toolkit_maps"] = footprint.toolkitMaps;
    state.counters["browser_maps"] = footprint.browserMaps;
}

void BM_EngineStartHeadless(benchmark::State& state) {
    if (!EngineHome::Get().Ready()) return state.SkipWithError("the home could not be set up");
    unsetenv("DISPLAY");
    Measure(state);
}
BENCHMARK(BM_EngineStartHeadless)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_EngineStartOnDisplay(benchmark::State& state) {
    if (!EngineHome::Get().Ready()) return state.SkipWithError("the home could not be set up");
    // One desktop for every round: Xvfb's own start is no part of the engine's.
    static jov::test::VirtualDesktop desktop;
    static const bool started = desktop.Start(true);
    if (!started) return state.SkipWithError("no virtual desktop (Xvfb)");
    setenv("DISPLAY", desktop.DisplayName().c_str(), 1);
    Measure(state);
}
BENCHMARK(BM_EngineStartOnDisplay)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
