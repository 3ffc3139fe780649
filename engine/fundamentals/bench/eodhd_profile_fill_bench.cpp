// What refreshing the HistStats and Summary rows of 500 symbols from their fundamentals document
// costs: the first fill (500 new rows in each table) and a refill with unchanged data, which
// should cost only the look-up of each row (nothing is written).
// Run: build/bench/engine_providers_eodhd_profile_fill_bench

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/database/rec_hist_stats.h"
#include "engine/database/rec_summary.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_fundamentals_document.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_tables.h"

namespace {

constexpr int kSymbols = 500;

std::filesystem::path BenchFolder() {
    auto folder =
        std::filesystem::temp_directory_path() / ("jov_profile_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

struct BenchDocument {
    BenchDocument() {
        std::ifstream in(std::string(JOV_TEST_DATA_DIR) + "/eodhd/fundamentals_stock.json", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        json.Parse(text.c_str());
        CJsonItem root(&json);
        document = std::make_unique<CEODHDData_Fundamentals>(&root);
    }
    rapidjson::Document json;
    std::unique_ptr<CEODHDData_Fundamentals> document;
};

struct BenchTables {
    BenchTables() {
        setenv("JOV_HOME", BenchFolder().c_str(), 0);
        RegisterEODHDTableSets();
        path = (BenchFolder() / "profile_bench").string();
        std::filesystem::remove(path + ".jov2db1");
        tables = std::make_unique<CEODHDDatabaseTables>(CString(path.c_str()), 4, 1031);
        for (int s = 0; s < kSymbols; ++s) symbols.emplace_back(("S" + std::to_string(s) + ".US").c_str());
    }
    ~BenchTables() {
        tables.reset();
        std::filesystem::remove_all(BenchFolder());
    }
    // The updater's step for every symbol, in one transaction per table.
    void FillAll(const CEODHDData_Fundamentals& document) {
        CVDBTableBase* stats = tables->Table(L"HistStats");
        CVDBTableBase* summary = tables->Table(L"Summary");
        CEODHDStoreScope statsScope(*stats);
        for (const CString& symbol : symbols) {
            bool found = false;
            auto statsRecord = LoadHistStatsRecord(stats, symbol, found, true);
            statsRecord->FillFromEODHDFundamentals(document);
            statsRecord->UnlockTable();
            auto summaryRecord = LoadSummaryRecord(summary, symbol, found, true);
            summaryRecord->LockTable();
            summaryRecord->FillFromEODHDFundamentals(document);
            summaryRecord->UnlockTable();
        }
    }
    std::string path;
    std::unique_ptr<CEODHDDatabaseTables> tables;
    std::vector<CString> symbols;
};

void BM_FirstFillOf500Symbols(benchmark::State& state) {
    BenchDocument doc;
    BenchTables db;
    for (auto _ : state) {
        state.PauseTiming();
        db.tables->Database().RunSql(L"DELETE FROM HistStats");
        db.tables->Database().RunSql(L"DELETE FROM Summary");
        state.ResumeTiming();
        db.FillAll(*doc.document);
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_FirstFillOf500Symbols)->Unit(benchmark::kMillisecond);

void BM_UnchangedRefillOf500Symbols(benchmark::State& state) {
    BenchDocument doc;
    BenchTables db;
    db.FillAll(*doc.document);
    for (auto _ : state) db.FillAll(*doc.document);
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_UnchangedRefillOf500Symbols)->Unit(benchmark::kMillisecond);

}  // namespace
