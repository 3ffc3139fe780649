// The level-1 receiver's whole path for recorded IQFeed "Q" lines (cut into lines, parsed and
// applied to the streaming thread's quote records) against the same bytes only cut into lines
// and fields, in the same run.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/providers/iqfeed/bench/iqfeed_recorded_lines.h"
#include "engine/providers/iqfeed/threads/iqfeed_receiver_thread.h"
#include "engine/providers/iqfeed/threads/streaming_thread_iqfeed.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"

namespace {

constexpr int kLineCount = kIQFeedRecordedLineCount;
constexpr size_t kChunk = 65536;

const std::string& RecordedStream() { return IQFeedRecordedStream(); }

// A streaming thread object (its thread never started) whose map holds a record per symbol of
// the recorded lines, and a receiver that parses for it.
struct ReceiverRig {
    ReceiverRig() {
        options.Initialize();
        SetGlobalOptions(&options);
        InstallQuoteSettings(options);
        const std::string& bytes = RecordedStream();
        for (size_t at = 0; at < bytes.size();) {
            const size_t comma = bytes.find(',', at + 2);
            const std::string symbol = bytes.substr(at + 2, comma - at - 2);
            const CString key(std::wstring(symbol.begin(), symbol.end()).c_str());
            if (!thread.symbolLists.m_quoteMap.count(key)) {
                records.push_back(std::make_unique<CQuote2>(nullptr, 7));
                records.back()->SetSymbol(key);
                thread.symbolLists.m_quoteMap[key] = records.back().get();
            }
            at = bytes.find('\n', at) + 1;
        }
        receiver.SetOwner(&thread);
    }
    ~ReceiverRig() { SetGlobalOptions(nullptr); }

    CGlobalOptions options;
    CStreamingThreadIQFeed thread;
    CIQFeedReceiverThread receiver;
    std::vector<std::unique_ptr<CQuote2>> records;
};

void BM_ReceiverParsesAndApplies(benchmark::State& state) {
    static ReceiverRig rig;
    const std::string& bytes = RecordedStream();
    for (auto _ : state) {
        // Chunks as a socket delivers them: lines cut at the chunk edges wait for the next one.
        for (size_t at = 0; at < bytes.size(); at += kChunk) {
            rig.receiver.AppendReceived(bytes.data() + at, std::min(kChunk, bytes.size() - at));
            rig.receiver.ParseMessage();
        }
    }
    benchmark::DoNotOptimize(rig.thread.UpdateCount());
    state.SetItemsProcessed(state.iterations() * kLineCount);
}
BENCHMARK(BM_ReceiverParsesAndApplies)->Unit(benchmark::kMillisecond);

// The floor: the same bytes cut into lines and fields (each field copied out), nothing read.
void BM_LinesAndFieldsOnly(benchmark::State& state) {
    const std::string& bytes = RecordedStream();
    for (auto _ : state) {
        size_t fields = 0, lines = 0;
        char field[80];
        size_t length = 0;
        for (char c : bytes) {
            if (c == ',' || c == '\n') {
                field[length] = 0;
                benchmark::DoNotOptimize(field);
                ++fields;
                length = 0;
                if (c == '\n') ++lines;
            } else if (length < 79) {
                field[length++] = c;
            }
        }
        benchmark::DoNotOptimize(fields);
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * kLineCount);
}
BENCHMARK(BM_LinesAndFieldsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
