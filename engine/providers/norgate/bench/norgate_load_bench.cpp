// A whole load of a Norgate database of 20,000 assets from the fake bridge into a fresh symbol
// table, beside a raw SQLite insert of the same rows in one transaction into the same kind of
// database (the floor any load stands on). The load should stay within twice the raw insert.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/database/database.h"
#include "engine/providers/norgate/norgate_bridge.h"
#include "engine/providers/norgate/norgate_table_set.h"
#include "engine/providers/norgate/table_norgate.h"
#include "engine/settings/global_options.h"
#include "tests/support/norgate/fake_norgate_data.h"
#include "tests/support/norgate/fake_norgate_options.h"

namespace {

constexpr int kAssets = 20000;

std::string Symbol(int i) { return "SYM" + std::to_string(i); }
std::string Name(int i) { return "Company number " + std::to_string(i) + " Incorporated"; }

// A fresh home with the fake's 20,000 US assets, and the engine's options on the fake bridge.
const std::filesystem::path& Home() {
    static const std::filesystem::path home = [] {
        char pattern[] = "/tmp/jov-norgate-bench-XXXXXX";
        const std::filesystem::path folder = mkdtemp(pattern);
        setenv("JOV_HOME", folder.c_str(), 1);
        CFakeNorgateData data;
        data.Initialised().Database(2, 45001.0);
        for (int i = 0; i < kAssets; ++i)
            data.Asset(2, 100000 + i, Symbol(i), Name(i),
                       {{"exchange", "NYSE"}, {"currency", "USD"}, {"gics", "45103010"}, {"first", "36526"}});
        data.Write();
        static CFakeNorgateOptions options;
        options.Initialize();
        SetGlobalOptions(&options);
        options.UseFakeBridge();
        std::int32_t count = 0;
        norgate_bridge::IsDataBaseAvailable(2, count);  // the fake reads its file once, here
        RegisterNorgateTableSet();
        return folder;
    }();
    return home;
}

void RemoveDatabase(const std::filesystem::path& base) {
    for (const char* suffix : {".jov2db1", ".jov2db1-wal", ".jov2db1-shm", ".jov2db1-journal"})
        std::filesystem::remove(base.string() + suffix);
}

void BM_NorgateLoadFromBridge(benchmark::State& state) {
    const std::filesystem::path base = Home() / "h2_norgate";
    for (auto _ : state) {
        state.PauseTiming();
        RemoveDatabase(base);
        auto database = std::make_unique<CVDBDatabase>();
        OpenLocalDatabase(database.get(), CString(base.wstring().c_str()), 2);
        auto table = std::make_unique<CVDBTableNorgate>(database.get(), 2, kAssets, L"US");
        table->MarkForReload();
        state.ResumeTiming();
        const bool loaded = table->LoadSymbols(false, CNorgateLoadContext{});
        state.PauseTiming();
        if (!loaded) state.SkipWithError("the load did not complete");
        table.reset();
        database->Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_NorgateLoadFromBridge)->Unit(benchmark::kMillisecond);

// The floor: the same rows written straight through SQLite's own calls, in one transaction, into
// the same kind of database file (a new h2_norgate, encrypted as every engine database is).
void BM_RawSqliteInsertOfTheSameRows(benchmark::State& state) {
    const std::filesystem::path base = Home() / "h2_norgate_raw";
    std::string marks = "?";
    for (int c = 1; c < CVDBTableNorgate::kColumnCount; ++c) marks += ", ?";
    for (auto _ : state) {
        state.PauseTiming();
        RemoveDatabase(base);
        auto database = std::make_unique<CVDBDatabase>();
        OpenLocalDatabase(database.get(), CString(base.wstring().c_str()), 2);
        sqlite3* db = database->Kit()->Handle();
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, ("INSERT INTO US VALUES (" + marks + ")").c_str(), -1, &insert, nullptr);
        for (int i = 0; i < kAssets; ++i) {
            const std::string symbol = Symbol(i), name = Name(i);
            for (int c = 1; c <= CVDBTableNorgate::kColumnCount; ++c) sqlite3_bind_int(insert, c, 0);
            sqlite3_bind_text(insert, 1, symbol.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, 100000 + i);
            sqlite3_bind_text(insert, 4, "", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 6, "", -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 7, 2);
            sqlite3_bind_text(insert, 8, "NYSE", -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 9, 36526);
            sqlite3_bind_double(insert, 10, 45103010.0);
            sqlite3_bind_text(insert, 12, "USD", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 14, "", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 20, "", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        database->Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_RawSqliteInsertOfTheSameRows)->Unit(benchmark::kMillisecond);

}  // namespace
