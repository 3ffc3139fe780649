// Reading the own data service's whole-market quote list: a package whose QuoteListV2.csv holds
// 12,000 rows, read into the market container, against the floor of unpacking the same package
// and splitting the file at its tabs. The container should cost at most twice that floor.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/providers/jov2/jov2iex2_data_market.h"
#include "engine/providers/jov2/package_archive.h"
#include "tests/support/package_zip.h"

namespace {

constexpr int kQuoteRows = 12000;

// A realistic quote line: prices, epoch-millisecond times, volumes, labels.
std::string QuoteLine(int index) {
    const std::string symbol = "S" + std::to_string(100000 + index);
    const std::string price = std::to_string(100 + index % 900) + "." + std::to_string(10 + index % 89);
    const std::string time = std::to_string(1704297600000LL + index * 1000LL);
    std::string line = symbol + "\ttops";
    for (int column = 2; column < 49; ++column) {
        line += '\t';
        switch (column) {
            case 9:
                line += "IEX real time price";
                break;
            case 10:
                line += "3:59:58 PM";
                break;
            case 3:
            case 5:
            case 11:
            case 15:
            case 17:
            case 21:
            case 37:
            case 38:
            case 40:
            case 41:
            case 43:
            case 45:
                line += time;
                break;
            case 12:
            case 26:
            case 27:
            case 46:
            case 47:
                line += std::to_string(1000000 + index * 37);
                break;
            default:
                line += price;
        }
    }
    return line + "\t1\tUSD\n";
}

const std::string& QuotePackage() {
    static const std::string package = [] {
        std::string file = "symbol\tcalculationPrice\n";
        for (int i = 0; i < kQuoteRows; ++i) file += QuoteLine(i);
        return jov::test::BuildZipPackage({{"QuoteListV2.csv", file}, {"ZipVer.txt", "Ver=1\n"}});
    }();
    return package;
}

void BM_QuoteListIntoMarketContainer(benchmark::State& state) {
    const std::string& package = QuotePackage();
    for (auto _ : state) {
        Cjov2iex2DataMarket market;
        ReadPackageMembers(package, [&](const CString& name, const CString& content) {
            if (name == L"QuoteListV2.csv") market.AddFile(65, content.str());
        });
        benchmark::DoNotOptimize(market.DataArray(Cjov2iex2DataMarket::kQuotes).GetSize());
    }
    state.SetItemsProcessed(state.iterations() * kQuoteRows);
}
BENCHMARK(BM_QuoteListIntoMarketContainer)->Unit(benchmark::kMillisecond);

void BM_UnpackAndTabSplitFloor(benchmark::State& state) {
    const std::string& package = QuotePackage();
    for (auto _ : state) {
        size_t columns = 0;
        ReadPackageMembers(package, [&](const CString& name, const CString& content) {
            if (name != L"QuoteListV2.csv") return;
            const std::wstring& text = content.str();
            for (size_t at = text.find(L'\t'); at != std::wstring::npos; at = text.find(L'\t', at + 1))
                ++columns;
        });
        benchmark::DoNotOptimize(columns);
    }
    state.SetItemsProcessed(state.iterations() * kQuoteRows);
}
BENCHMARK(BM_UnpackAndTabSplitFloor)->Unit(benchmark::kMillisecond);

}  // namespace
