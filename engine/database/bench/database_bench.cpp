// Storing records and reading a table through a grid cursor, in memory; opening a historic
// database file, which reads every page once to find damage, against the bare open.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/database/cursor.h"
#include "engine/database/database_key.h"
#include "engine/database/kit/encrypted_vfs.h"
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
        for (std::int32_t row = 1; cursor.SetCurrentRow(row); ++row)
            sum += cursor.GetDouble(TestBarsTable::kClose);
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
        auto record =
            LoadHistStatsRecord(&table, CString(L"S") + CString(std::to_wstring(i).c_str()), found, true);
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
        auto record = LoadHistStatsRecord(
            &table, CString(L"S") + CString(std::to_wstring(symbol++ % 2000).c_str()), found, false);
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

// An encrypted historic database of `rows` bars on disk, made once per size.
CString HistoricFileOfRows(int rows) {
    static std::map<int, CString> made;
    auto found = made.find(rows);
    if (found != made.end()) return found->second;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("jov_open_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const CString path((folder / ("h2_" + std::to_string(rows))).string());
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, path, 1);
    TestBarsTable::CreateIn(owner);
    TestBarsTable bars(&owner);
    FillBars(owner, bars, rows);
    owner.Close();
    return made[rows] = path;
}

void ReportFileSize(benchmark::State& state, const CString& path) {
    const auto bytes = std::filesystem::file_size((path + kDatabaseExtension).ToUtf8());
    state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_OpenExistingHistoricDatabase(benchmark::State& state) {
    const CString path = HistoricFileOfRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CVDBDatabase owner;
        OpenLocalDatabase(&owner, path, 1);
        if (!owner.IsOpen()) state.SkipWithError("did not open");
    }
    ReportFileSize(state, path);
}
BENCHMARK(BM_OpenExistingHistoricDatabase)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The reference: the same file opened through the encrypting layer, its first page read, no
// check.
void BM_OpenExistingDatabaseFileBare(benchmark::State& state) {
    const CString path = HistoricFileOfRows(static_cast<int>(state.range(0)));
    const std::string file = (path + kDatabaseExtension).ToUtf8();
    const std::string key = CString(jov::database::kDefaultDatabaseKey).ToUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (jov::database::OpenDatabaseFile(file, key, false, &db) != jov::database::OpenOutcome::Opened)
            state.SkipWithError("did not open");
        sqlite3_close_v2(db);
    }
    ReportFileSize(state, path);
}
BENCHMARK(BM_OpenExistingDatabaseFileBare)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
