// What the FMP period-table store costs beside plain SQLite on the same database file: storing
// 40 quarters of ratios for 500 symbols from newest-first lists (FMP's order, so every symbol's
// stored rows are rebuilt, one transaction per symbol), against raw inserts of the same rows and
// 57 columns in one transaction.
// Run: build/bench/engine_providers_fmp_data_bench

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json_item.h"
#include "engine/database/kit/kit_database.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/settings/global_options.h"

namespace {

constexpr int kSymbols = 500;
constexpr int kQuarters = 40;
constexpr std::int32_t kFirstQuarter = 40000;

std::filesystem::path BenchFolder() {
    auto folder = std::filesystem::temp_directory_path() / ("jov_fmp_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

struct BenchFolderRemoval {
    ~BenchFolderRemoval() {
        std::error_code ignored;
        std::filesystem::remove_all(BenchFolder(), ignored);
    }
} gBenchFolderRemoval;

struct BenchDatabase {
    explicit BenchDatabase(const char* name) {
        setenv("JOV_HOME", BenchFolder().c_str(), 0);
        options.Initialize();
        SetGlobalOptions(&options);
        RegisterFMPTableSets();
        const std::string path = (BenchFolder() / name).string();
        std::filesystem::remove(path + ".jov2db1");
        tables = std::make_unique<CEODHDDatabaseTables>(CString(path.c_str()), 5, 1037);
    }
    ~BenchDatabase() { SetGlobalOptions(nullptr); }
    sqlite3* Handle() { return tables->Database().Kit()->Handle(); }
    CGlobalOptions options;
    std::unique_ptr<CEODHDDatabaseTables> tables;
};

std::string DateText(std::int32_t day) {
    // Day numbers as FMP's dates: the bench only needs distinct, ordered dates.
    const std::int32_t y = 1900 + day / 372, m = 1 + day % 372 / 31, d = 1 + day % 31;
    char text[40];  // room for any int the format could be given
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

// One symbol's answer, newest first.
std::vector<std::unique_ptr<CFMPDData_Ratios>> RatiosAnswer(int symbol) {
    std::string json = "[";
    for (int q = kQuarters - 1; q >= 0; --q) {
        json += "{\"symbol\":\"S" + std::to_string(symbol) + "\",\"date\":\"" +
                DateText(kFirstQuarter + 93 * q) + "\",\"period\":\"Q" + std::to_string(q % 4 + 1) + "\"";
        for (const CEODHDColumn& column : fmp_layouts::kRatios.columns)
            if (column.index >= 3)
                json += ",\"" + CString(column.name).ToUtf8() +
                        "\":" + std::to_string(symbol + q * 0.01 + column.index);
        json += q ? "}," : "}";
    }
    json += "]";
    rapidjson::Document document;
    document.Parse(json.c_str());
    std::vector<std::unique_ptr<CFMPDData_Ratios>> items;
    for (CJsonItem array(&document); array.hasCurrent; array.Next())
        items.push_back(std::make_unique<CFMPDData_Ratios>(array.GetChild()));
    return items;
}

const std::vector<std::vector<std::unique_ptr<CFMPDData_Ratios>>>& Answers() {
    static const auto answers = [] {
        std::vector<std::vector<std::unique_ptr<CFMPDData_Ratios>>> all;
        for (int s = 0; s < kSymbols; ++s) all.push_back(RatiosAnswer(s));
        return all;
    }();
    return answers;
}

void BM_StoreRatiosNewestFirstEachARebuild(benchmark::State& state) {
    BenchDatabase db("store");
    CVDBTableBase* table = db.tables->Table(L"Ratios_Q");
    const auto& answers = Answers();
    auto storeAll = [&] {
        for (int s = 0; s < kSymbols; ++s)
            StoreFMPPeriodList<fmp_layouts::kRatios>(table, CString(("S" + std::to_string(s)).c_str()),
                                                     answers[s]);
    };
    storeAll();  // the stored rows every timed pass rebuilds
    for (auto _ : state) storeAll();
    state.SetItemsProcessed(state.iterations() * kSymbols * kQuarters);
}
BENCHMARK(BM_StoreRatiosNewestFirstEachARebuild)->Unit(benchmark::kMillisecond);

void BM_RawInsertRatiosInOneTransaction(benchmark::State& state) {
    BenchDatabase db("raw");
    sqlite3* handle = db.Handle();
    std::string sql = "INSERT INTO Ratios_Q VALUES (";
    for (int i = 0; i < 57; ++i) sql += i ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(handle, sql.c_str(), -1, &insert, nullptr);
    for (auto _ : state) {
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "DELETE FROM Ratios_Q", nullptr, nullptr, nullptr);
        for (int s = 0; s < kSymbols; ++s) {
            const std::string symbol = "S" + std::to_string(s);
            for (int q = 0; q < kQuarters; ++q) {
                sqlite3_bind_text(insert, 1, symbol.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(insert, 2, kFirstQuarter + 93 * q);
                sqlite3_bind_text(insert, 3, "Q1", -1, SQLITE_STATIC);
                for (int c = 3; c < 57; ++c) sqlite3_bind_double(insert, c + 1, s + q * 0.01 + c);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    state.SetItemsProcessed(state.iterations() * kSymbols * kQuarters);
}
BENCHMARK(BM_RawInsertRatiosInOneTransaction)->Unit(benchmark::kMillisecond);

}  // namespace
