// CoinMarketCap's listings answer as its client reads a page: the status block, then every
// listing with its quote blocks, filed by symbol and applied to the records of a quote set (new
// symbols join it, as they do in the engine).

#include <cstddef>
#include <cstdint>

#include "engine/providers/coinmarketcap/coinmarketcap_listings_client.h"
#include "engine/quotes/day_quote.h"
#include "fuzz/fuzz_input.h"
#include "platform/win/single_lock.h"

namespace {

constexpr int kSourceId = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    CDayQuote quotes(kSourceId, nullptr, nullptr);
    {
        CSingleLock hold(&quotes.GetLock(), TRUE);
        quotes.AddSymbol(L"BTC", nullptr);
        quotes.AddSymbol(L"ETH", nullptr);
    }
    CCurlCoinMarketCap client(&quotes);
    jov::fuzz::DeliverAnswer(client, input);
    client.ParseListingsResponse();
    client.ApplyListingsToQuotes();
    return 0;
}
