// Storing FMP's bulk end-of-day file of one day, 50,000 rows of CSV, through the FMP updater as its
// job does (journal off: one transaction), against a raw SQLite insert of the same rows in one
// transaction with one prepared statement, into a table of the same layout in the same database.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/providers/fmp/threads/fmp_thread.h"
#include "engine/updaters/bench/bulk_bench_support.h"
#include "engine/updaters/journal_off_scope.h"

namespace {

constexpr int kRows = 50000;
constexpr const char* kDate = "2024-03-01";
constexpr int kDay = 45352;  // 2024-03-01

struct BulkRow {
    std::string symbol;
    double open, low, high, unadjustedClose, close, volume;
};

BulkRow RowOf(int i) {
    const double price = 10.0 + (i % 997) * 0.37;
    return {"S" + std::to_string(i), price,     price * 0.98, price * 1.02, price * 1.01,
            price * 1.005,           1000.0 + i};
}

std::string BulkFile() {
    std::string text = "symbol,date,open,low,high,close,adjClose,volume\n";
    char line[256];
    for (int i = 0; i < kRows; ++i) {
        const BulkRow row = RowOf(i);
        std::snprintf(line, sizeof line, "%s,%s,%.4f,%.4f,%.4f,%.4f,%.4f,%.0f\n", row.symbol.c_str(), kDate,
                      row.open, row.low, row.high, row.unadjustedClose, row.close, row.volume);
        text += line;
    }
    return text;
}

using BenchUpdater = CBulkBenchUpdater<CFMPThread>;

BenchUpdater& Updater() {
    static BenchUpdater bench({314, 263, "HistoricBulk", "FMP_HistoricBulk2024-03-01.json"}, BulkFile());
    return bench;
}

void BM_FMPUpdaterStoresBulkDay(benchmark::State& state) {
    BenchUpdater& bench = Updater();
    const CDataRequestKind& kind = GetFMPRequestCatalog().HistoricBulk();
    for (auto _ : state) {
        state.PauseTiming();
        bench.Exec("DELETE FROM Bulk_Historic");
        state.ResumeTiming();
        CJournalOffScope journal(bench.Database());
        int processed = 0, added = 0, updated = 0;
        if (!bench.updater->StoreBulkHistoricCsv(kind, CString(kDate), processed, added, updated) ||
            added != kRows)
            state.SkipWithError("not every row stored");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FMPUpdaterStoresBulkDay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
            "fld_AdjClose, fld_Volume) VALUES (?,?,?,?,?,?,?,?)",
            -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const BulkRow row = RowOf(i);
            sqlite3_bind_text(insert, 1, row.symbol.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, kDay);
            const double values[] = {row.open, row.high, row.low, row.close, row.close, row.volume};
            for (int v = 0; v < 6; ++v) sqlite3_bind_double(insert, 3 + v, values[v]);
            if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        bench.Exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawSqliteInsertSameRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
