// Storing an exchange's bulk end-of-day file of 50,000 elements through the EODHD updater, as its
// job does (journal off: one transaction), against a raw SQLite insert of the same rows in one
// transaction with one prepared statement, into a table of the same layout in the same database.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/database/kit/kit_cursor.h"
#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/updaters/bench/bulk_bench_support.h"
#include "engine/updaters/journal_off_scope.h"

namespace {

constexpr int kElements = 50000;
constexpr const char* kDate = "2024-03-01";
constexpr int kDay = 45352;  // 2024-03-01

struct BulkRow {
    std::string symbol;
    double open, high, low, close, adjusted, volume, marketCap;
};

BulkRow RowOf(int i) {
    const double price = 10.0 + (i % 997) * 0.37;
    return {"S" + std::to_string(i) + ".US",
            price,
            price * 1.02,
            price * 0.98,
            price * 1.01,
            price * 1.01,
            1000.0 + i,
            1.0e9 + i};
}

std::string BulkFile() {
    std::string text = "JOV    2024-03-01\n[";
    char element[512];
    for (int i = 0; i < kElements; ++i) {
        const BulkRow row = RowOf(i);
        std::snprintf(element, sizeof element,
                      "%s{\"code\":\"S%d\",\"exchange_short_name\":\"US\",\"date\":\"%s\",\"open\":%.4f,"
                      "\"high\":%.4f,\"low\":%.4f,\"close\":%.4f,\"adjusted_close\":%.4f,\"volume\":%.0f,"
                      "\"MarketCapitalization\":%.0f,\"type\":\"Common Stock\"}",
                      i ? "," : "", i, kDate, row.open, row.high, row.low, row.close, row.adjusted,
                      row.volume, row.marketCap);
        text += element;
    }
    return text + "]";
}

using BenchUpdater = CBulkBenchUpdater<CEODHDThread>;

BenchUpdater& Updater() {
    static BenchUpdater bench({289, 262, "HistoricBulk", "EODHD_HistoricBulkUS2024-03-01.json"}, BulkFile());
    return bench;
}

void BM_UpdaterStoresBulkFile(benchmark::State& state) {
    BenchUpdater& bench = Updater();
    for (auto _ : state) {
        state.PauseTiming();
        bench.Exec("DELETE FROM Bulk_Historic");
        state.ResumeTiming();
        CJournalOffScope journal(bench.Database());
        if (!bench.updater->StoreBulkHistoricFile(CString(L"US") + CString(kDate)))
            state.SkipWithError("no store");
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_UpdaterStoresBulkFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same rows into a copy of Bulk_Historic's layout (its columns and indexes) by plain SQLite.
void BM_RawSqliteInsertSameRows(benchmark::State& state) {
    BenchUpdater& bench = Updater();
    sqlite3* db = bench.Handle();
    static const bool created = (CopyTableLayout(db, "Bulk_Historic", "Bulk_RawBench"), true);
    (void)created;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Exec("DELETE FROM Bulk_RawBench");
        state.ResumeTiming();
        bench.Exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO Bulk_RawBench (fld_Symbol, fld_Date, fld_Open, fld_High, fld_Low, fld_Close, "
            "fld_AdjClose, fld_Volume, fld_MarketCap, fld_Type) VALUES (?,?,?,?,?,?,?,?,?,?)",
            -1, &insert, nullptr);
        for (int i = 0; i < kElements; ++i) {
            const BulkRow row = RowOf(i);
            sqlite3_bind_text(insert, 1, row.symbol.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, kDay);
            const double values[] = {row.open,     row.high,   row.low,      row.close,
                                     row.adjusted, row.volume, row.marketCap};
            for (int v = 0; v < 7; ++v) sqlite3_bind_double(insert, 3 + v, values[v]);
            sqlite3_bind_text(insert, 10, "Common Stock", -1, SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        bench.Exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_RawSqliteInsertSameRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
