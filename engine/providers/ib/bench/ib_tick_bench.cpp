// Speed of the Interactive Brokers tick path: a buffer of workstation tick frames (prices with
// their sizes, sizes, generic ticks) decoded and written into a subscribed quote, against the
// same bytes only cut into frames and fields. Items are frames.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/providers/ib/ib_callbacks.h"
#include "engine/providers/ib/ib_message_decoder.h"
#include "engine/providers/ib/ib_wire.h"
#include "engine/providers/ib/threads/ib_wrapper.h"
#include "engine/quotes/quote2.h"

namespace {

constexpr int kFrames = 3000;

// A realistic mix: bid, ask and last with sizes, a volume and a generic tick, prices moving.
std::string TickBytes() {
    std::string bytes;
    for (int i = 0; i < kFrames; ++i) {
        const double price = 140 + (i % 100) * 0.01;
        CIBFrameBuilder frame;
        switch (i % 5) {
            case 0:
                frame.Add(1).Add(6).Add(1).Add(1).Add(price).Add(100 + i % 7).Add(0);
                break;
            case 1:
                frame.Add(1).Add(6).Add(1).Add(2).Add(price + 0.02).Add(200 + i % 5).Add(0);
                break;
            case 2:
                frame.Add(1).Add(6).Add(1).Add(4).Add(price + 0.01).Add(50 + i % 3).Add(0);
                break;
            case 3:
                frame.Add(2).Add(6).Add(1).Add(8).Add(100000 + i);
                break;
            default:
                frame.Add(45).Add(1).Add(1).Add(24).Add(0.2 + (i % 10) * 0.001);
                break;
        }
        bytes += frame.Frame();
    }
    return bytes;
}

// Cuts the bytes into frames and hands each to the decoder, as the client's pump does.
void DecodeAll(CIBFrameSplitter& splitter, CIBMessageDecoder& decoder, const std::string& bytes) {
    splitter.Append(bytes.data(), bytes.size());
    std::string_view body;
    while (splitter.Next(body) == CIBFrameSplitter::Result::kFrame) decoder.Dispatch(body);
}

void BM_IBTickFramesSplitOnly(benchmark::State& state) {
    const std::string bytes = TickBytes();
    CIBFrameSplitter splitter;
    for (auto _ : state) {
        splitter.Append(bytes.data(), bytes.size());
        std::string_view body;
        std::size_t fields = 0;
        while (splitter.Next(body) == CIBFrameSplitter::Result::kFrame) {
            CIBFieldReader in(body);
            while (!in.Text().empty() || !in.Failed()) {
                if (in.Failed()) break;
                ++fields;
            }
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_IBTickFramesSplitOnly);

// The decoding alone: every frame turned into its callback, which does nothing.
void BM_IBTickFramesDecodedOnly(benchmark::State& state) {
    const std::string bytes = TickBytes();
    IIBCallbacks ignore;
    CIBMessageDecoder decoder(ignore);
    CIBFrameSplitter splitter;
    for (auto _ : state) DecodeAll(splitter, decoder, bytes);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_IBTickFramesDecodedOnly);

void BM_IBTickFramesDecodedAndApplied(benchmark::State& state) {
    const std::string bytes = TickBytes();
    auto quote = std::make_unique<CQuote2>(nullptr, 8);
    quote->SetSymbol(L"IBM[SMART,STK,USD]");
    CIBWrapper wrapper(nullptr);
    wrapper.MarketDataRequests.File(1, quote.get());
    CIBMessageDecoder decoder(wrapper);
    CIBFrameSplitter splitter;
    for (auto _ : state) DecodeAll(splitter, decoder, bytes);
    benchmark::DoNotOptimize(quote->GetValue(100));
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_IBTickFramesDecodedAndApplied);

}  // namespace
