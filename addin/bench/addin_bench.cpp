// What opening the add-in and calling its formulas cost: building the formula registry, Excel
// loading and opening the library (2,563 registrations), and one formula call through the host.

#include <benchmark/benchmark.h>

#include <string>

#include "addin/addin_state.h"
#include "addin/formula_dispatchers.h"
#include "addin/formula_registry.h"
#include "addin/xll_life_cycle.h"
#include "addin/xloper_functions.h"
#include "platform/excel/excel_host.h"

namespace {

void BM_BuildFormulaRegistry(benchmark::State& state) {
    for (auto _ : state) {
        FormulaRegistry registry;
        benchmark::DoNotOptimize(registry.generalList.size());
    }
}
BENCHMARK(BM_BuildFormulaRegistry)->Unit(benchmark::kMillisecond);

void BM_LoadAndOpenTheLibrary(benchmark::State& state) {
    for (auto _ : state) {
        jov::excel::ExcelHost host;
        host.SetRecordCalls(false);
        std::string error;
        if (!host.Load(JOV2_PATH, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(host.Registrations().size());
    }
}
BENCHMARK(BM_LoadAndOpenTheLibrary)->Unit(benchmark::kMillisecond);

extern "C" LPXLOPER12 BenchPrice(const char* symbol, const char* source) {
    return DispatchFormula12(100, symbol, source, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// A day-quote formula answered on the direct path (no loader: the library answers "#N/A").
void BM_FormulaCallThroughTheHost(benchmark::State& state) {
    jov::excel::ExcelHost host;
    host.SetRecordCalls(false);
    Jov2LibraryLoad();
    host.AttachLinkedAddin("bench-jov2", [](const char* name) -> void* {
        std::string n = name;
        if (n == "SetExcel12EntryPt") return reinterpret_cast<void*>(&SetExcel12EntryPt);
        if (n == "xlAutoFree12") return reinterpret_cast<void*>(&xlAutoFree12);
        if (n == "BenchPrice") return reinterpret_cast<void*>(&BenchPrice);
        return nullptr;
    });
    excel12Mode = true;
    host.RegisterProcedure("BenchPrice", "UCC#", "jovPrice");
    jov::excel::CellAddress cell = host.CellAt(0, 0);
    for (auto _ : state) benchmark::DoNotOptimize(host.Evaluate(cell, "=jovPrice(\"MSFT\", \"YAHOO\")"));
    Jov2LibraryUnload();
}
BENCHMARK(BM_FormulaCallThroughTheHost);

}  // namespace
