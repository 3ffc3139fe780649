// Storing a retrieval's daily bars into an encrypted historic database: the bar store with its
// indicator walk against a raw prepared-statement insert of the same rows and columns in one
// transaction on the same file, and a merge of 250 new bars into 10,000 stored.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/database/database.h"
#include "engine/database/hist_symbol_index.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_hist_data.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/symbol_period_cache.h"
#include "engine/database/table_hist_data.h"
#include "engine/database/table_symbols.h"
#include "engine/indicators/std_indicator_set.h"
#include "engine/model/bars/historic_bar_set.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr std::int32_t kSource = 1031;
constexpr int kBars = 10000;
constexpr std::int32_t kFirstDay = 30000;

// A fresh encrypted historic database in its own folder, removed at the end.
class BenchDatabase {
  public:
    BenchDatabase() {
        folder_ = fs::temp_directory_path() / ("jov_hist_bench_" + std::to_string(getpid()));
        fs::create_directories(folder_);
        StartDatabaseKit(L"benchmark key");
        OpenLocalDatabase(&owner, CString((folder_ / "h1031").wstring().c_str()), 1);
        symbols = std::make_unique<CVDBTableSymbols>(&owner, kSource);
        day = std::make_unique<CVDBTableHistData>(&owner, L"HistDataDay", kSource);
        symbol = symbols->GetSymbolRecord(L"IBM", true, index);
        symbol->SetKeeps(0, true);
        symbol->StoreIfChanged();
    }
    ~BenchDatabase() {
        symbol.reset();
        day.reset();
        symbols.reset();
        owner.Close();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void EmptyBars() { owner.Kit()->Execute("DELETE FROM HistDataDay"); }

    CVDBDatabase owner;
    CHistSymbolIndex index;
    std::unique_ptr<CVDBTableSymbols> symbols;
    std::unique_ptr<CVDBTableHistData> day;
    std::unique_ptr<CVDBRecHistSymbol> symbol;
    CSymbolPeriodCache cache;

  private:
    fs::path folder_;
};

std::unique_ptr<CHistoricBarSet> Bars(std::int32_t firstDay, int count) {
    auto set = std::make_unique<CHistoricBarSet>();
    set->Kind = 'D';
    set->sourceId = kSource;
    for (int i = 0; i < count; ++i) {
        auto bar = std::make_unique<CHistoricBar>();
        const double close = 100 + (i % 37) * 0.25;
        bar->Set(firstDay + i, close - 0.5, close + 1, close - 1, close, 1e6 + i, 10, 0);
        set->AddBar(std::move(bar));
    }
    return set;
}

void StoreBars(BenchDatabase& db, const CHistoricBarSet& bars) {
    CVDBRecHistData record;
    record.SetTable(db.day.get());
    const bool merge = record.SelectSymbol(db.symbol.get(), db.symbol->GetPeriodKey(L'D'));
    CStdIndicatorSet set(db.cache.GetOrCreate(L'D', db.symbol->GetSymbolId(), L"IBM", kSource));
    record.StoreBars(&bars, kSource, merge, set);
}

// The same rows with every stored column, through one prepared statement in one transaction.
void RawInsert(BenchDatabase& db, const CHistoricBarSet& bars) {
    std::string columns = "fldAB";
    std::string places = "?1";
    int count = 1;
    for (std::int32_t c = 3; c < hist_columns::kCount; ++c) {
        if (c >= hist_columns::kFirstComputed && c <= hist_columns::kLastComputed) continue;
        columns += std::string(",\"") + CString(hist_columns::ColumnName(c)).ToUtf8() + "\"";
        places += ",?" + std::to_string(++count);
    }
    sqlite3* handle = db.owner.Kit()->Handle();
    sqlite3_stmt* statement = nullptr;
    sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(handle, ("INSERT INTO HistDataDay (" + columns + ") VALUES (" + places + ")").c_str(),
                       -1, &statement, nullptr);
    const std::int64_t id = db.symbol->GetSymbolId();
    for (const auto& bar : bars.Bars()) {
        sqlite3_bind_int64(statement, 1, (id << 32) + bar->day);
        int p = 2;
        for (std::int32_t c = 3; c < hist_columns::kCount; ++c) {
            if (c >= hist_columns::kFirstComputed && c <= hist_columns::kLastComputed) continue;
            double value = 0;
            switch (c) {
                case hist_columns::kOpen:
                    value = bar->open;
                    break;
                case hist_columns::kHigh:
                    value = bar->high;
                    break;
                case hist_columns::kLow:
                    value = bar->low;
                    break;
                case hist_columns::kClose:
                    value = bar->close;
                    break;
                case hist_columns::kVolume:
                    value = bar->volume;
                    break;
                case hist_columns::kTrades:
                    value = bar->count;
                    break;
                default:
                    break;
            }
            if (c == hist_columns::kBbScore || c == hist_columns::kFveScore)
                sqlite3_bind_int64(statement, p++, 0);
            else
                sqlite3_bind_double(statement, p++, value);
        }
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
}

// Both stores in every iteration on the same file; the counter is the bar store's time over the
// raw insert's.
void BM_StoreBarsOverRawInsert(benchmark::State& state) {
    BenchDatabase db;
    const auto bars = Bars(kFirstDay, kBars);
    SteadyClock::duration store{}, raw{};
    for (auto _ : state) {
        state.PauseTiming();
        db.EmptyBars();
        state.ResumeTiming();
        const auto start = SteadyClock::now();
        StoreBars(db, *bars);
        store += SteadyClock::now() - start;
        state.PauseTiming();
        db.EmptyBars();
        state.ResumeTiming();
        const auto middle = SteadyClock::now();
        RawInsert(db, *bars);
        raw += SteadyClock::now() - middle;
    }
    if (raw.count() > 0) state.counters["ratio"] = static_cast<double>(store.count()) / raw.count();
    state.counters["store_ms"] =
        std::chrono::duration<double, std::milli>(store).count() / state.iterations();
    state.counters["raw_ms"] = std::chrono::duration<double, std::milli>(raw).count() / state.iterations();
}
BENCHMARK(BM_StoreBarsOverRawInsert)->Unit(benchmark::kMillisecond)->Iterations(5);

// 250 new bars after 10,000 stored: the walk passes every stored row once.
void BM_MergeNewBarsIntoStored(benchmark::State& state) {
    BenchDatabase db;
    const auto stored = Bars(kFirstDay, kBars);
    const auto fresh = Bars(kFirstDay + kBars, 250);
    for (auto _ : state) {
        state.PauseTiming();
        db.EmptyBars();
        StoreBars(db, *stored);
        state.ResumeTiming();
        StoreBars(db, *fresh);
    }
}
BENCHMARK(BM_MergeNewBarsIntoStored)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
