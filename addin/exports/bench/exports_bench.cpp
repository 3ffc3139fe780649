// What the 5,284 entry points cost the library: loading and unloading libjov2.so (the dynamic
// loader binds every exported symbol), and finding every entry point by name, as registration
// with Excel does once per formula.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "addin/exports/export_table.h"
#include "platform/win/cstring.h"
#include "platform/win/library.h"

namespace {

void BM_LoadAndUnloadTheLibrary(benchmark::State& state) {
    for (auto _ : state) {
        HMODULE library = LoadLibrary(CString(JOV2_PATH));
        if (!library) {
            state.SkipWithError("libjov2.so did not load");
            return;
        }
        FreeLibrary(library);
    }
}
BENCHMARK(BM_LoadAndUnloadTheLibrary)->Unit(benchmark::kMillisecond);

void BM_FindEveryEntryPoint(benchmark::State& state) {
    HMODULE library = LoadLibrary(CString(JOV2_PATH));
    if (!library) {
        state.SkipWithError("libjov2.so did not load");
        return;
    }
    std::vector<std::string> names;
    for (const auto& row : jov::exports::ExportTable()) {
        names.emplace_back(row.name);
        names.push_back("X12" + std::string(row.name));
    }
    for (auto _ : state) {
        for (const std::string& name : names) benchmark::DoNotOptimize(GetProcAddress(library, name.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
    FreeLibrary(library);
}
BENCHMARK(BM_FindEveryEntryPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
