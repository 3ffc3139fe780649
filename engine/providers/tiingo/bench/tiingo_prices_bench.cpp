// A 25-year daily prices answer (about 6,300 lines) read into a bar set, against the floor of
// any reader: splitting the same text into lines and fields and converting each with strtod.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/providers/tiingo/tiingo_historic_simple.h"

namespace {

// Weekdays from 2000-01-03 on, in Tiingo's daily CSV layout.
std::string PricesAnswer(int lines) {
    std::string text =
        "date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,adjVolume,divCash,splitFactor\n";
    int day = 36528;  // 2000-01-03, a Monday
    char line[256];
    for (int i = 0; i < lines; ++i, ++day) {
        if (day % 7 == 0) day += 2;  // serial days divisible by 7 are Saturdays
        const double close = 100.0 + (i % 97) * 0.25;
        std::snprintf(line, sizeof line, "%s,%.2f,%.2f,%.2f,%.2f,%d,%.4f,%.4f,%.4f,%.4f,%d,0.0,1.0\n",
                      CTiingoHistoricSimple::FormatDay(day).ToUtf8().c_str(), close, close + 1, close - 1,
                      close - 0.5, 1000000 + i, close, close + 1, close - 1, close - 0.5, 1000000 + i);
        text += line;
    }
    return text;
}

const std::string& Answer() {
    static const std::string text = PricesAnswer(6300);
    return text;
}

void BM_ReadPricesIntoBarSet(benchmark::State& state) {
    for (auto _ : state) {
        CTiingoHistoricSimple client;
        client.ReadPricesText(Answer(), 1);
        benchmark::DoNotOptimize(client.barSet->BarCount());
    }
}
BENCHMARK(BM_ReadPricesIntoBarSet)->Unit(benchmark::kMillisecond);

void BM_PlainSplitWithStrtod(benchmark::State& state) {
    const std::string& text = Answer();
    for (auto _ : state) {
        double sum = 0;
        const char* at = text.c_str();
        at = std::strchr(at, '\n') + 1;  // the header
        while (*at) {
            const char* end = std::strchr(at, '\n');
            const char* field = std::strchr(at, ',') + 1;  // after the date
            while (field < end) {
                char* next = nullptr;
                sum += std::strtod(field, &next);
                field = next + 1;
            }
            at = end + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainSplitWithStrtod)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
