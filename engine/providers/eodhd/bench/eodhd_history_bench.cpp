// A 10-year EODHD daily answer (about 2,520 lines) read into a bar set, against the floor of any
// reader: splitting the same text into lines and fields and converting each with strtod. The
// reader should cost at most twice the floor.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/date_helpers.h"
#include "engine/providers/eodhd/eodhd_historic_simple.h"

namespace {

// Weekdays from 2014-01-02 on, in EODHD's end-of-day CSV layout.
std::string DailyAnswer(int lines) {
    std::string text = "Date,Open,High,Low,Close,Adjusted_close,Volume\n";
    int day = 41641;  // 2014-01-02
    char line[256];
    for (int i = 0; i < lines; ++i, ++day) {
        if (day % 7 == 0) day += 2;  // serial days divisible by 7 are Saturdays
        const double close = 100.0 + (i % 97) * 0.25;
        std::snprintf(line, sizeof line, "%s,%.2f,%.2f,%.2f,%.2f,%.4f,%d\n",
                      FormatIsoDay(day).ToUtf8().c_str(), close - 0.5, close + 1, close - 1, close,
                      close * 0.98, 1000000 + i);
        text += line;
    }
    return text;
}

const std::string& Answer() {
    static const std::string text = DailyAnswer(2520);
    return text;
}

void BM_ReadDailyAnswerIntoBarSet(benchmark::State& state) {
    for (auto _ : state) {
        CEODHDHistoricSimple client;
        client.ReadHistoryText(Answer(), 1, 2);
        benchmark::DoNotOptimize(client.barSet->BarCount());
    }
}
BENCHMARK(BM_ReadDailyAnswerIntoBarSet)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_PlainSplitWithStrtod)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
