// Reading downloaded history into bars: a Yahoo chart answer of 10,000 daily bars (about 40
// years) read into a bar set, and 10,000 generic CSV lines parsed into bars. Items per second
// count bars.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/model/bars/historic_bar_parse.h"
#include "engine/providers/yahoo/yahoo_historic_simple.h"

namespace {

constexpr int kBars = 10000;
constexpr long long kFirstTimestamp = 315532800 + 52200;  // 1980-01-01 14:30 UTC

std::string ChartAnswer() {
    std::string stamps, closes;
    for (int i = 0; i < kBars; ++i) {
        const char* comma = i ? "," : "";
        stamps += comma + std::to_string(kFirstTimestamp + 86400LL * i);
        closes += comma + std::to_string(100 + (i % 37) * 0.25);
    }
    return R"({"chart":{"result":[{"meta":{"symbol":"IBM"},"timestamp":[)" + stamps +
           R"(],"indicators":{"quote":[{"open":[)" + closes + "],\"high\":[" + closes + "],\"low\":[" +
           closes + "],\"close\":[" + closes + "],\"volume\":[" + closes +
           R"(]}],"adjclose":[{"adjclose":[)" + closes + "]}]}}],\"error\":null}}";
}

void BM_ReadYahooChart(benchmark::State& state) {
    const std::string answer = ChartAnswer();
    for (auto _ : state) {
        CYahooHistoricSimple client;
        client.ReadChartText(1, answer.c_str());
        benchmark::DoNotOptimize(client.barSet->BarCount());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_ReadYahooChart)->Unit(benchmark::kMillisecond);

void BM_ParseGenericCsvLines(benchmark::State& state) {
    const CString line(L"2020-01-02,10.25,11.5,9.75,10.5,10.4,1234567");
    for (auto _ : state) {
        for (int i = 0; i < kBars; ++i)
            benchmark::DoNotOptimize(ParseHistoricBarLine(line, kLayoutGenericCsv)->day);
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_ParseGenericCsvLines)->Unit(benchmark::kMillisecond);

}  // namespace
