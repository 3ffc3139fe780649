// How fast the Schwab streamer session reads level-one messages and applies them to the quote
// records, against RapidJSON parsing alone of the same messages in the same run: one message
// carries ten equities with the members a busy stream sends.

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/net/stream_symbol_lists.h"
#include "engine/providers/schwab/schwab_websocket_session.h"
#include "engine/quotes/quote2.h"

namespace {

constexpr int kSymbols = 10;

std::string LevelOneMessage(int step) {
    std::string content;
    for (int i = 0; i < kSymbols; ++i) {
        if (i) content += ",";
        const std::string price = std::to_string(100 + i) + "." + std::to_string(step % 100);
        content += R"({"key":"S)" + std::to_string(i) + R"(","delayed":false,"assetMainType":"EQUITY","1":)" +
                   price + R"(,"2":)" + price + R"(,"3":)" + price +
                   R"(,"4":3,"5":5,"8":1234567,"9":100,"10":)" + price + R"(,"11":)" + price +
                   R"(,"34":1700000012345,"35":1700000012345,"37":12345678,"38":12345679})";
    }
    return R"({"data":[{"service":"LEVELONE_EQUITIES","timestamp":1700000012345,"command":"SUBS","content":[)" +
           content + "]}]}";
}

// Sixteen messages with moving prices, as the socket receives them (UTF-8 frames).
struct Messages {
    Messages() {
        for (int step = 0; step < 16; ++step) utf8.push_back(LevelOneMessage(step));
    }
    std::vector<std::string> utf8;
};

void BM_RapidJsonParseOnly(benchmark::State& state) {
    const Messages messages;
    size_t next = 0;
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(messages.utf8[next++ % messages.utf8.size()].c_str());
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RapidJsonParseOnly);

void BM_SessionReadsAndApplies(benchmark::State& state) {
    const Messages messages;
    CStreamSymbolLists lists;
    std::vector<std::unique_ptr<CQuote2>> quotes;
    for (int i = 0; i < kSymbols; ++i) {
        quotes.push_back(std::make_unique<CQuote2>(nullptr, CjovWSocketsSchwab::kSourceId));
        quotes.back()->SetSymbol(CString(L"S") + CString(std::to_wstring(i).c_str()));
        lists.m_quoteMap[quotes.back()->GetSymbol()] = quotes.back().get();
    }
    CjovWSocketsSchwab session(&lists);
    size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(session.ParseFrame(0, messages.utf8[next++ % messages.utf8.size()]));
    state.SetItemsProcessed(state.iterations());
    lists.m_quoteMap.clear();
}
BENCHMARK(BM_SessionReadsAndApplies);

}  // namespace
