// Costs of reading settings by id, which every worker does on every pass: a long held by the
// engine, a long held by a setting descriptor, a text (copied under its lock), and the
// deciphered view of a protected text.
//
// The options load from a registry of their own: $JOV_HOME points at a fresh temporary folder
// so that the user's settings are neither read nor written.

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/settings/global_options.h"

namespace {

CGlobalOptions& Options() {
    static std::unique_ptr<CGlobalOptions> options = [] {
        auto made = std::make_unique<CGlobalOptions>();
        made->Initialize();
        made->BuildSourceLists();
        made->SetStringOption(112, L"a held enciphered token");
        return made;
    }();
    return *options;
}

void BM_GetEngineLong(benchmark::State& state) {
    CGlobalOptions& options = Options();
    for (auto _ : state) benchmark::DoNotOptimize(options.GetLongOption(30));
}
BENCHMARK(BM_GetEngineLong);

void BM_GetDescriptorLong(benchmark::State& state) {
    CGlobalOptions& options = Options();
    for (auto _ : state) benchmark::DoNotOptimize(options.GetLongOption(58));
}
BENCHMARK(BM_GetDescriptorLong);

void BM_GetText(benchmark::State& state) {
    CGlobalOptions& options = Options();
    for (auto _ : state) benchmark::DoNotOptimize(options.GetStringOption(22));
}
BENCHMARK(BM_GetText);

void BM_GetDecipheredView(benchmark::State& state) {
    CGlobalOptions& options = Options();
    for (auto _ : state) benchmark::DoNotOptimize(options.GetStringOption(165));
}
BENCHMARK(BM_GetDecipheredView);

}  // namespace

int main(int argc, char** argv) {
    const auto home =
        std::filesystem::temp_directory_path() /
        ("jov-options-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(home);
    setenv("JOV_HOME", home.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
