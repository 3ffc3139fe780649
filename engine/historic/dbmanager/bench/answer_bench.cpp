// Answering a request from a source's historic database: 1,000 rows asking the close of one
// symbol on 1,000 stored dates (10,000 daily bars stored), through the manager's AnswerRequest,
// against a raw prepared statement reading the same 1,000 rows (every column) by key range from
// the same file. The counter "ratio" is the answer's time over the raw read's.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "common/client/request_array.h"
#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/table_hist_data.h"
#include "engine/historic/dbmanager/hist_data_tables.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/model/bars/historic_bar_set.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr std::int32_t kSource = 1001;
constexpr int kStoredBars = 10000;
constexpr int kRows = 1000;
constexpr std::int32_t kFirstDay = 30000;

class BenchManager {
  public:
    BenchManager() {
        folder_ = fs::temp_directory_path() / ("jov_answer_bench_" + std::to_string(getpid()));
        fs::create_directories(folder_);
        StartDatabaseKit(L"benchmark key");
        CHistDBManagerSettings settings;
        const CString data((folder_.string() + "/").c_str());
        settings.getString = [data](std::int32_t id) { return id == 22 ? data : CString(); };
        settings.getLong = [](std::int32_t) { return 0; };
        manager = std::make_unique<CHistDBManager>(settings);
        manager->Init(kSource);
        auto first = Request(kFirstDay + kStoredBars - 1, 1);
        manager->AnswerRequest(L'D', *first);
        auto bars = std::make_unique<CHistoricBarSet>();
        bars->symbol = L"IBM";
        bars->Kind = 1;
        for (int i = 0; i < kStoredBars; ++i) {
            auto bar = std::make_unique<CHistoricBar>();
            const double close = 100 + (i % 37) * 0.25;
            bar->Set(kFirstDay + i, close - 0.5, close + 1, close - 1, close, 1e6 + i, 10, 0);
            bars->AddBar(std::move(bar));
        }
        bars->FirstDay = kFirstDay;
        bars->LastDay = kFirstDay + kStoredBars - 1;
        manager->ApplyRetrieval(std::move(bars));
        symbolId = manager->FindSymbol(L"IBM", L'D', false)->GetSymbolId();
    }
    ~BenchManager() {
        manager.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The close on the last `rows` stored dates.
    static std::unique_ptr<CRequestArray> Request(std::int32_t lastDay, int rows) {
        auto request = std::make_unique<CRequestArray>();
        request->SetRowCount(rows);
        request->CreateHeader(1, L"IBM", kSource, 0);
        for (int i = rows - 1; i >= 0; --i) request->AddRow(10000, lastDay - i);
        return request;
    }

    std::unique_ptr<CHistDBManager> manager;
    std::int32_t symbolId = 0;

  private:
    fs::path folder_;
};

double RawRead(sqlite3* handle, std::int32_t symbolId) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, "SELECT * FROM HistDataDay WHERE fldAB BETWEEN ?1 AND ?2 ORDER BY fldAB", -1,
                       &statement, nullptr);
    const std::int64_t base = static_cast<std::int64_t>(symbolId) << 32;
    sqlite3_bind_int64(statement, 1, base + kFirstDay + kStoredBars - kRows);
    sqlite3_bind_int64(statement, 2, base + kFirstDay + kStoredBars - 1);
    double sum = 0.0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c) sum += sqlite3_column_double(statement, c);
    sqlite3_finalize(statement);
    return sum;
}

void BM_AnswerRequestOverRawRead(benchmark::State& state) {
    BenchManager bench;
    // The engine holds its historic files exclusively: the raw read goes through the manager's
    // own connection to the same file.
    sqlite3* raw = bench.manager->GetDataTables()->GetTableOfLetter(L'D')->GetOwner()->Kit()->Handle();
    SteadyClock::duration answer{}, read{};
    for (auto _ : state) {
        auto request = BenchManager::Request(kFirstDay + kStoredBars - 1, kRows);
        const auto start = SteadyClock::now();
        bench.manager->AnswerRequest(L'D', *request);
        answer += SteadyClock::now() - start;
        benchmark::DoNotOptimize(request->GetRowNumber(kRows));
        const auto middle = SteadyClock::now();
        benchmark::DoNotOptimize(RawRead(raw, bench.symbolId));
        read += SteadyClock::now() - middle;
    }
    if (read.count() > 0) state.counters["ratio"] = static_cast<double>(answer.count()) / read.count();
    state.counters["answer_ms"] =
        std::chrono::duration<double, std::milli>(answer).count() / state.iterations();
    state.counters["raw_ms"] = std::chrono::duration<double, std::milli>(read).count() / state.iterations();
}
BENCHMARK(BM_AnswerRequestOverRawRead)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
