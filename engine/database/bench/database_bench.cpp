// Storing records and reading a table through a grid cursor, in memory.

#include <benchmark/benchmark.h>

#include "engine/database/cursor.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/selection.h"
#include "engine/database/tests/test_tables.h"

namespace {

using jov::database::test::AddBar;
using jov::database::test::TestBarsTable;

void FillBars(CVDBDatabase& owner, TestBarsTable& bars, int rows) {
    owner.Kit()->SetJournaled(false);
    for (int i = 0; i < rows; ++i) AddBar(bars, L"SYM", 1000001 + i / 50000, 1 + i % 50000, i);
    owner.Kit()->SetJournaled(true);
}

void BM_StoreNewRecordsInOneTransaction(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CVDBDatabase owner;
        OpenLocalDatabase(&owner, CString(), 1);
        TestBarsTable::CreateIn(owner);
        TestBarsTable bars(&owner);
        state.ResumeTiming();
        FillBars(owner, bars, static_cast<int>(state.range(0)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreNewRecordsInOneTransaction)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CursorScan(benchmark::State& state) {
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, CString(), 1);
    TestBarsTable::CreateIn(owner);
    TestBarsTable bars(&owner);
    FillBars(owner, bars, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CVDBCursor cursor(&bars, TestBarsTable::kSymbol);
        cursor.Open(nullptr, nullptr, false);
        double sum = 0;
        for (std::int32_t row = 1; cursor.SetCurrentRow(row); ++row) sum += cursor.GetDouble(TestBarsTable::kClose);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CursorScan)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DateIndexAnswers(benchmark::State& state) {
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, CString(), 1);
    TestBarsTable::CreateIn(owner);
    TestBarsTable bars(&owner);
    FillBars(owner, bars, 100000);  // two symbols of 50,000 days
    jov::database::test::TestBarRecord record(&bars);
    record.SelectByKey(L"SYM");
    std::int32_t day = 1;
    for (auto _ : state) {
        std::int32_t index = 0;
        record.GetSelection()->GetDateIndex(day, index);
        benchmark::DoNotOptimize(index);
        day = day % 50000 + 997;
    }
}
BENCHMARK(BM_DateIndexAnswers)->Unit(benchmark::kMicrosecond);

}  // namespace
