// Costs of the Preferences pages' build and apply steps over a real options store: opening the
// Norgate page, an Apply with nothing changed (compares only), an Apply whose change rewrites the
// schedule and the fourteen last-update times, and a new CoinMarketCap token (enciphered, written,
// the key state set and the thread woken).
//
// The options load from a registry of their own: $JOV_HOME points at a fresh temporary folder
// so that the user's settings are neither read nor written.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/gui/preferences/page_coinmarketcap.h"
#include "engine/gui/preferences/page_norgate.h"
#include "engine/settings/global_options.h"

namespace {

CGlobalOptions& Options() {
    static std::unique_ptr<CGlobalOptions> options = [] {
        auto made = std::make_unique<CGlobalOptions>();
        made->Initialize();
        made->Load();
        SetGlobalOptions(made.get());
        return made;
    }();
    return *options;
}

const PreferenceActions& Actions() {
    static const PreferenceActions actions = [] {
        PreferenceActions made;
        made.promptRestart = [](bool) {};
        made.logHistoricUpdateTimes = [] {};
        made.wakeStreamThreads = [](int) {};
        return made;
    }();
    return actions;
}

template <class Page>
std::unique_ptr<Page> OpenPage() {
    auto page = std::make_unique<Page>(Options(), Actions());
    page->OnInitDialog();
    return page;
}

void BM_NorgateOpen(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(OpenPage<CPreferencePageSourceNorgate>());
}
BENCHMARK(BM_NorgateOpen);

void BM_NorgateApplyUnchanged(benchmark::State& state) {
    auto page = OpenPage<CPreferencePageSourceNorgate>();
    for (auto _ : state) page->OnApply();
}
BENCHMARK(BM_NorgateApplyUnchanged);

void BM_NorgateApplyZoneChange(benchmark::State& state) {
    auto page = OpenPage<CPreferencePageSourceNorgate>();
    jov::ui::CBCGPProp* zone = page->GetPropList().FindItemByName(L"Timezone of Historic update time");
    bool local = false;
    for (auto _ : state) {
        local = !local;
        jov::ui::TakeTypedText(*zone, local ? L"Local Time" : L"EDT / EST (New York Time)");
        page->OnApply();
    }
}
BENCHMARK(BM_NorgateApplyZoneChange);

void BM_CoinMarketCapNewToken(benchmark::State& state) {
    auto page = OpenPage<CPreferencePageSourceCoinmarketcap>();
    jov::ui::CBCGPProp* token = page->GetPropList().FindItemByName(L"Token");
    long long count = 0;
    for (auto _ : state) {
        jov::ui::TakeTypedText(*token, CString(("cmc-bench-" + std::to_string(++count)).c_str()));
        page->OnApply();
    }
}
BENCHMARK(BM_CoinMarketCapNewToken);

}  // namespace

int main(int argc, char** argv) {
    const auto home = std::filesystem::temp_directory_path() /
                      ("jov-preferences-bench-" +
                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(home);
    setenv("JOV_HOME", home.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetGlobalOptions(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
