#include "engine/providers/coinmarketcap/threads/coinmarketcap_sources.h"

#include "engine/providers/coinmarketcap/threads/streaming_thread_coinmarketcap.h"
#include "engine/streaming/stream_class_starters.h"

namespace {

constexpr int kCoinMarketCapSource = 2;

}  // namespace

void RegisterCoinMarketCapSources() {
    RegisterQuoteStreamClass(kCoinMarketCapSource, &StartThreadWithSet<CStreamingThreadCoinmarketcap>);
}
