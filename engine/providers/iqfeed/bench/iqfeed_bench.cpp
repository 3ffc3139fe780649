// Reading recorded IQFeed "Q" lines against a plain comma split with atof of the same bytes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/providers/iqfeed/bench/iqfeed_recorded_lines.h"
#include "engine/providers/iqfeed/iqfeed_update_message.h"

namespace {

constexpr int kLineCount = kIQFeedRecordedLineCount;

const std::string& RecordedStream() { return IQFeedRecordedStream(); }

void BM_ReadUpdateMessages(benchmark::State& state) {
    const std::string& bytes = RecordedStream();
    const int count = static_cast<int>(bytes.size());
    for (auto _ : state) {
        int position = 0, messages = 0;
        while (position < count) {
            CRawQuoteIQFeedUpdate message(bytes.data(), position, count);
            benchmark::DoNotOptimize(message.last);
            ++messages;
        }
        benchmark::DoNotOptimize(messages);
    }
    state.SetItemsProcessed(state.iterations() * kLineCount);
}
BENCHMARK(BM_ReadUpdateMessages)->Unit(benchmark::kMillisecond);

// The floor: every field cut at its comma and read with atof, nothing stored.
void BM_PlainCommaSplitAtof(benchmark::State& state) {
    const std::string& bytes = RecordedStream();
    for (auto _ : state) {
        double sum = 0;
        char field[80];
        size_t length = 0;
        for (char c : bytes) {
            if (c == ',' || c == '\n') {
                field[length] = 0;
                sum += std::atof(field);
                length = 0;
            } else if (length < 79) {
                field[length++] = c;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLineCount);
}
BENCHMARK(BM_PlainCommaSplitAtof)->Unit(benchmark::kMillisecond);

}  // namespace
