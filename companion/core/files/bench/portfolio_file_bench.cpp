// Opening a portfolio file of 10,000 rows into tabs and row records, recalculated, against the
// XML parser's parse of the same file alone (the rest is what reading the rows costs); closing
// the document apart; and saving it.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "companion/core/files/portfolio_file.h"
#include "companion/core/files/portfolio_model.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/settings/global_options_companion.h"

namespace {

namespace rows = jov::companion::rows;

constexpr int kTabs = 4;
constexpr int kRowsPerTab = 2500;

// A home folder of the benchmark's own, so that the options never read or write the user's.
struct BenchHome {
    BenchHome() {
        folder = (std::filesystem::temp_directory_path() / "jov-bench-XXXXXX").string();
        if (mkdtemp(folder.data())) setenv("JOV_HOME", folder.c_str(), 1);
        options.Initialize();
        options.BuildSourceLists();
        path = std::filesystem::path(folder) / "portfolio.jvp";
        CPortfolioDocument document;
        for (int t = 0; t < kTabs; ++t) {
            auto tab = std::make_unique<CPortfolioTab>();
            tab->title.Format(L"Portfolio %i", t + 1);
            tab->layouts[0] = {L"X1000,1001,1003,1004,100,101",
                               L"1000;80,1001;60,1003;60,1004;60,100;60,101;60"};
            for (int r = 0; r < kRowsPerTab; ++r) {
                auto row = std::make_unique<CCompData>(options);
                CString symbol;
                symbol.Format(L"SYM%i", t * kRowsPerTab + r);
                row->SetSymbol(symbol);
                row->SetFieldNumber(rows::kQuantity, 100 + r);
                row->SetFieldNumber(rows::kPurchasePrice, 12.5 + r / 3.0);
                row->SetFieldNumber(rows::kPurchaseDate, 45000 + r % 300);
                row->SetFieldText(rows::kCustomText1, L"bought on a \"dip\"");
                tab->rows.push_back(std::move(row));
            }
            document.tabs.push_back(std::move(tab));
        }
        SavePortfolioFile(document, CString(path.wstring()));
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~BenchHome() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string folder;
    CGlobalOptionsCompanion options;
    std::filesystem::path path;
    std::string text;
};

BenchHome& Home() {
    static BenchHome home;
    return home;
}

// The heap bytes a loaded document holds per row, as the allocator counts them.
double HeapBytesPerRow(const CString& path, const CGlobalOptionsCompanion& options) {
    const std::size_t before = mallinfo2().uordblks;
    CPortfolioDocument document;
    LoadPortfolioFile(document, path, options, nullptr);
    const std::size_t after = mallinfo2().uordblks;
    return after > before ? static_cast<double>(after - before) / (kTabs * kRowsPerTab) : 0.0;
}

// The allocator keeps small freed blocks aside and folds them into free space at its next large
// request: after a document's thousands of rows are freed, whichever of the two timed runs comes
// next would pay that for both. A large request made here, untimed, has it done beforehand.
void SettleFreedMemory() {
    constexpr std::size_t kLargeRequest = 64 * 1024;  // above the small blocks, below mapped ones
    void* block = std::malloc(kLargeRequest);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// Loading only: each document is freed with the timer stopped (closing it is measured below).
void BM_LoadPortfolioFile(benchmark::State& state) {
    BenchHome& home = Home();
    const CString path(home.path.wstring());
    for (auto _ : state) {
        auto document = std::make_unique<CPortfolioDocument>();
        benchmark::DoNotOptimize(LoadPortfolioFile(*document, path, home.options, nullptr));
        state.PauseTiming();
        document.reset();
        SettleFreedMemory();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTabs * kRowsPerTab);
    state.counters["heap_bytes_per_row"] = HeapBytesPerRow(path, home.options);
}
BENCHMARK(BM_LoadPortfolioFile)->Unit(benchmark::kMillisecond);

// Freeing a loaded document: its tabs, rows and quote records.
void BM_ClosePortfolioDocument(benchmark::State& state) {
    BenchHome& home = Home();
    const CString path(home.path.wstring());
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<CPortfolioDocument>();
        LoadPortfolioFile(*document, path, home.options, nullptr);
        state.ResumeTiming();
        document.reset();
    }
    state.SetItemsProcessed(state.iterations() * kTabs * kRowsPerTab);
}
BENCHMARK(BM_ClosePortfolioDocument)->Unit(benchmark::kMillisecond);

// The XML parser's parse of the file's text alone, as the load parses it.
void ParseAlone(const std::string& text) {
    pugi::xml_document tree;
    benchmark::DoNotOptimize(
        tree.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8));
}

void BM_ParseOnly(benchmark::State& state) {
    const std::string& text = Home().text;
    for (auto _ : state) ParseAlone(text);
    state.SetItemsProcessed(state.iterations() * kTabs * kRowsPerTab);
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// The two above, paired: each iteration parses the text alone and loads the file, in turns
// first one and then the other, and the figure is the median of the iterations' ratios. Timed a
// few milliseconds apart, both meet the same machine, where two benchmarks run seconds apart may
// not (a shared machine's speed drifts by more than the figure's margin), and the median leaves
// out the pairs that a burst of other work met in one half only.
void BM_LoadAgainstParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchHome& home = Home();
    const CString path(home.path.wstring());
    auto timed = [](auto&& work) {
        const Clock::time_point start = Clock::now();
        work();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    auto parse = [&home] { ParseAlone(home.text); };
    std::vector<double> ratios;
    bool parseFirst = true;
    for (auto _ : state) {
        auto document = std::make_unique<CPortfolioDocument>();
        auto load = [&] {
            benchmark::DoNotOptimize(LoadPortfolioFile(*document, path, home.options, nullptr));
        };
        double parsing = 0;
        double loading = 0;
        if (parseFirst) {
            parsing = timed(parse);
            loading = timed(load);
        } else {
            loading = timed(load);
            parsing = timed(parse);
        }
        if (parsing > 0) ratios.push_back(loading / parsing);
        parseFirst = !parseFirst;
        state.PauseTiming();
        document.reset();
        SettleFreedMemory();
        state.ResumeTiming();
    }
    if (!ratios.empty()) {
        auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
        std::nth_element(ratios.begin(), middle, ratios.end());
        state.counters["load_to_parse"] = *middle;
    }
}
BENCHMARK(BM_LoadAgainstParse)->Unit(benchmark::kMillisecond);

void BM_SavePortfolioFile(benchmark::State& state) {
    BenchHome& home = Home();
    CPortfolioDocument document;
    LoadPortfolioFile(document, CString(home.path.wstring()), home.options, nullptr);
    const CString path((std::filesystem::path(home.folder) / "saved.jvp").wstring());
    for (auto _ : state) benchmark::DoNotOptimize(SavePortfolioFile(document, path));
    state.SetItemsProcessed(state.iterations() * kTabs * kRowsPerTab);
}
BENCHMARK(BM_SavePortfolioFile)->Unit(benchmark::kMillisecond);

}  // namespace
