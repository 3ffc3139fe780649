// Tiingo's answers as its client reads them after each request: the meta record, the daily,
// weekly and monthly prices CSV, distributions and splits CSV, crypto prices JSON, IEX and
// crypto quote batches, a ticker's meta record, the crypto pair list and the websocket's data
// and answer messages (a data message applied to its quote record). The first byte picks the
// reader.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/model/bars/historic_bar_set.h"
#include "engine/providers/tiingo/tiingo_historic_simple.h"
#include "engine/providers/tiingo/tiingo_stream_quote.h"
#include "engine/providers/tiingo/tiingo_ticker_directory.h"
#include "engine/providers/tiingo/tiingo_websocket_session.h"
#include "engine/quotes/quote2.h"
#include "fuzz/fuzz_input.h"

namespace {

enum Reader {
    kMeta,
    kDailyPrices,
    kWeeklyPrices,
    kMonthlyPrices,
    kDistributions,
    kSplits,
    kCryptoPrices,
    kIexQuotes,
    kCryptoQuotes,
    kTickerMeta,
    kPairList,
    kStreamMessage,
    kReaderCount
};

void ReadStreamMessage(const jov::fuzz::FuzzInput& input) {
    CjovWSocketsTiingo::ParsedMessage parsed;
    CTiingoStreamQuote quote;
    if (!CjovWSocketsTiingo::ReadMessage(input.Wide(), parsed, quote) || quote.ticker.value.IsEmpty()) return;
    CQuote2 record(nullptr, CjovWSocketsTiingo::kSourceId);
    record.SetSymbol(quote.ticker.value);
    record.UpdateFromTiingoStream(quote);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const int reader = input.Choose(kReaderCount);
    switch (reader) {
        case kStreamMessage:
            ReadStreamMessage(input);
            return 0;
        case kTickerMeta:
            CTiingoHistoricSimple::ReadTickerMeta(input.Text());
            return 0;
        case kPairList: {
            CTiingoPairMaps maps;
            CTiingoHistoricSimple::ReadCryptoList(input.Text(), maps);
            return 0;
        }
        default:
            break;
    }
    CTiingoHistoricSimple client;
    client.barSet = std::make_unique<CHistoricBarSet>();
    jov::fuzz::DeliverAnswer(client, input);
    switch (reader) {
        case kMeta:
            client.ReadMetaAnswer();
            break;
        case kDailyPrices:
            client.ReadPricesCsv(1);
            break;
        case kWeeklyPrices:
            client.ReadPricesCsv(2);
            break;
        case kMonthlyPrices:
            client.ReadPricesCsv(3);
            break;
        case kDistributions:
            client.ReadDistributionsCsv();
            break;
        case kSplits:
            client.ReadSplitsCsv();
            break;
        case kCryptoPrices:
            client.ReadCryptoPricesJson(1);
            break;
        case kIexQuotes:
            client.ReadIexQuotes();
            break;
        default:
            client.ReadCryptoQuotes();
            break;
    }
    return 0;
}
