// Reading recorded IQFeed "Q" lines against a plain comma split with atof of the same bytes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/providers/iqfeed/iqfeed_update_message.h"

namespace {

constexpr int kLineCount = 100000;

// 100,000 lines made of the recorded ones, repeated.
const std::string& RecordedStream() {
    static const std::string stream = [] {
        std::ifstream file(JOV_TEST_DATA_DIR "/iqfeed/level1_q_lines.txt", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        std::string lines = text.str(), all;
        int count = 0;
        for (size_t at = 0; count < kLineCount; ++count) {
            size_t end = lines.find('\n', at);
            all.append(lines, at, end + 1 - at);
            at = end + 1 >= lines.size() ? 0 : end + 1;
        }
        return all;
    }();
    return stream;
}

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
