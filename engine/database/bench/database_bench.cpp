// Storing records and reading a table through a grid cursor, in memory.

#include <benchmark/benchmark.h>

#include "engine/database/cursor.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_hist_stats.h"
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

// A statistics row among many symbols: the symbol's row found and read, then every served
// field answered from the record.
void BM_HistStatsLoadAndAnswer(benchmark::State& state) {
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, CString(), 1);
    CVDBTableHistStats(nullptr).GetSchema().CreateTable(*owner.Kit());
    CVDBTableHistStats table(&owner);
    owner.Kit()->SetJournaled(false);
    for (int i = 0; i < 2000; ++i) {
        bool found = false;
        auto record = LoadHistStatsRecord(&table, CString(L"S") + CString(std::to_wstring(i).c_str()), found, true);
        for (std::int32_t column = 3; column < CVDBTableHistStats::kColumnCount; ++column)
            record->SetDouble(column, i + column * 0.5);
        record->Store();
    }
    owner.Kit()->SetJournaled(true);
    std::vector<std::int32_t> fields;
    for (std::int32_t id = 70700; id < 70910; ++id) fields.push_back(id);
    for (std::int32_t id = 100002; id <= 100555; ++id) fields.push_back(id);
    int symbol = 0;
    for (auto _ : state) {
        bool found = false;
        auto record = LoadHistStatsRecord(&table, CString(L"S") + CString(std::to_wstring(symbol++ % 2000).c_str()),
                                          found, false);
        double sum = 0;
        for (std::int32_t id : fields) {
            CFieldAnswer cell;
            record->GetValueByFieldId(id, cell);
            sum += cell.value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fields.size()));
}
BENCHMARK(BM_HistStatsLoadAndAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace
