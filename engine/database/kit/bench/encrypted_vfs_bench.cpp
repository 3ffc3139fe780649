// Scanning 100,000 rows of an encrypted database file against the same rows in a plain file,
// each iteration on a new connection so that SQLite's page cache starts cold.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "engine/database/kit/encrypted_vfs.h"

namespace {

namespace fs = std::filesystem;
using jov::database::OpenDatabaseFile;
using jov::database::OpenOutcome;

constexpr int kRows = 100000;
const std::string kKey = "Wobblyfernquiltpans";

// Both files in a folder of their own, removed when the program ends.
struct BenchFiles {
    fs::path folder;
    std::string plain;
    std::string encrypted;
    ~BenchFiles() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

void Fill(sqlite3* db) {
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL;"
                 "CREATE TABLE quotes (id INTEGER PRIMARY KEY, symbol TEXT, day INTEGER, close REAL);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                 "INSERT INTO quotes SELECT i, 'SYM' || (i % 500), 45000 + i / 500, i * 0.25 FROM n;"
                 "PRAGMA wal_checkpoint(TRUNCATE);",
                 nullptr, nullptr, nullptr);
}

const BenchFiles& Files() {
    static const BenchFiles files = [] {
        BenchFiles made;
        made.folder = fs::temp_directory_path() / ("jov_vfs_bench_" + std::to_string(std::random_device{}()));
        fs::create_directories(made.folder);
        made.plain = (made.folder / "plain.db").string();
        made.encrypted = (made.folder / "encrypted.jov2db1").string();
        sqlite3* db = nullptr;
        sqlite3_open(made.plain.c_str(), &db);
        Fill(db);
        sqlite3_close(db);
        db = nullptr;
        if (OpenDatabaseFile(made.encrypted, kKey, true, &db) == OpenOutcome::Created) Fill(db);
        sqlite3_close(db);
        return made;
    }();
    return files;
}

// Opens the file, sums every row, closes; the row count read, so a broken scan shows.
std::int64_t ScanOnce(const std::string& path) {
    sqlite3* db = nullptr;
    if (OpenDatabaseFile(path, kKey, false, &db) != OpenOutcome::Opened) return -1;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, symbol, day, close FROM quotes", -1, &statement, nullptr);
    std::int64_t rows = 0;
    double sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        sum += sqlite3_column_double(statement, 3) + sqlite3_column_bytes(statement, 1);
        ++rows;
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

void ScanBenchmark(benchmark::State& state, bool encrypted) {
    const std::string& path = encrypted ? Files().encrypted : Files().plain;
    for (auto _ : state) {
        if (ScanOnce(path) != kRows) {
            state.SkipWithError("scan did not read every row");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ScanPlainFile(benchmark::State& state) { ScanBenchmark(state, false); }
void BM_ScanEncryptedFile(benchmark::State& state) { ScanBenchmark(state, true); }

// Both scans in every iteration; the counter is encrypted time over plain time.
void BM_EncryptedOverPlainRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration plain{};
    Clock::duration encrypted{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool plainRead = ScanOnce(Files().plain) == kRows;
        const auto middle = Clock::now();
        const bool encryptedRead = ScanOnce(Files().encrypted) == kRows;
        encrypted += Clock::now() - middle;
        plain += middle - start;
        if (!plainRead || !encryptedRead) {
            state.SkipWithError("scan did not read every row");
            break;
        }
    }
    if (plain.count() > 0) {
        state.counters["ratio"] = static_cast<double>(encrypted.count()) / static_cast<double>(plain.count());
    }
}

BENCHMARK(BM_ScanPlainFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanEncryptedFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptedOverPlainRatio)->Unit(benchmark::kMillisecond);

}  // namespace
