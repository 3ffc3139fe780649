// Reading a MetaStock tree: a daily data file of 10,000 records (about 40 years) into a bar
// set, and the index of a "US" folder of 255 MASTER securities plus 2,000 XMASTER ones. Items
// per second count records.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/historic/metastock/metastock_reader.h"
#include "engine/historic/metastock/tests/metastock_test_files.h"
#include "engine/model/bars/historic_bar_set.h"

namespace {

namespace fs = std::filesystem;
using namespace jov::metastock::test;

constexpr int kDays = 10000;
constexpr int kMasterEntries = 255;
constexpr int kXMasterEntries = 2000;

fs::path BenchFolder() {
    const char* home = std::getenv("JOV_HOME");
    return fs::path(home ? home : fs::temp_directory_path().string()) / "metastock-bench";
}

float RealDate(std::chrono::sys_days day) {
    const std::chrono::year_month_day date{day};
    return static_cast<float>((static_cast<int>(date.year()) - 1900) * 10000 +
                              static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
                              static_cast<int>(static_cast<unsigned>(date.day())));
}

const fs::path& Tree() {
    static const fs::path root = [] {
        const fs::path folder = BenchFolder();
        std::vector<MasterEntry> master;
        for (int i = 1; i <= kMasterEntries; ++i) master.push_back({i, "M" + std::to_string(i), "master"});
        WriteMaster(folder / "US" / "MASTER", master);
        std::vector<XMasterEntry> xmaster;
        for (int i = 0; i < kXMasterEntries; ++i)
            xmaster.push_back({256 + i, "X" + std::to_string(i), "extended"});
        WriteXMaster(folder / "US" / "XMASTER", xmaster);
        std::vector<DayValues> days;
        const std::chrono::sys_days first = std::chrono::year(1985) / 1 / 1;
        for (int i = 0; i < kDays; ++i) {
            const float price = 100.0f + static_cast<float>(i % 37) * 0.25f;
            days.push_back(
                {RealDate(first + std::chrono::days(i)), price, price + 1, price - 1, price, 1000.0f + i, 0});
        }
        WriteDataFile(folder / "US" / "F1.dat", days);
        return folder;
    }();
    return root;
}

void BM_ReadMetaStockDataFile(benchmark::State& state) {
    const CMetaStockReader reader(CString(Tree().wstring()));
    const CMetaStockSecurity* security = reader.FindSecurity(L"M1", 1009);
    for (auto _ : state) {
        std::unique_ptr<CHistoricBarSet> bars = security->ReadDataFile();
        benchmark::DoNotOptimize(bars->BarCount());
    }
    state.SetItemsProcessed(state.iterations() * kDays);
}
BENCHMARK(BM_ReadMetaStockDataFile)->Unit(benchmark::kMillisecond);

void BM_IndexMetaStockTree(benchmark::State& state) {
    const CString root(Tree().wstring());
    for (auto _ : state) {
        const CMetaStockReader reader(root);
        benchmark::DoNotOptimize(reader.SecurityCount(0));
    }
    state.SetItemsProcessed(state.iterations() * (kMasterEntries + kXMasterEntries));
}
BENCHMARK(BM_IndexMetaStockTree)->Unit(benchmark::kMillisecond);

}  // namespace
