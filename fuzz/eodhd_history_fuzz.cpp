// EODHD's answers to a history download as its client reads them after each request: the daily
// split-adjusted and end-of-day CSV (daily, weekly, monthly), an intraday quarter (cached, then
// read back from its file), dividends JSON, splits and short-interest CSV, the market
// capitalisation JSON, and the websocket session's messages applied to their quote records.
// The first byte picks the reader.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/fundamentals/eodhd_readers.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/providers/eodhd/eodhd_historic_simple.h"
#include "engine/providers/eodhd/eodhd_history_items.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/providers/eodhd/eodhd_websocket_session.h"
#include "engine/settings/data_folders.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_quotes.h"

namespace {

enum Reader {
    kSplitAdjustedDaily,
    kEndOfDayDaily,
    kAdjustedWeekly,
    kEndOfDayMonthly,
    kIntradayQuarter,
    kDividends,
    kSplits,
    kShortInterest,
    kMarketCap,
    kStreamMessage,
    kReaderCount
};

const CString kSymbol = L"AAPL.US";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const int reader = input.Choose(kReaderCount);
    if (reader == kStreamMessage)
        return jov::fuzz::ParseSessionMessage<CjovWSocketsEODHD>(
            input, {L"AAPL", L"BTC-USD", L"EURUSD"},
            [](CjovWSocketsEODHD& session) { session.SetTickerValue(L"BTC-USD", L"BTC-USD"); });
    jov::fuzz::EmptyFolderOf(jov::options::folder_ids::kEodhd);
    CEODHDHistoricSimple client;
    client.symbol = kSymbol;
    client.barSet = std::make_unique<CHistoricBarSet>();
    client.barSet->eodhdExtras = MakeEODHDHistoricExtras();
    // The market capitalisation reader takes the answer's text before the client clears it.
    const std::string answer = input.Text();
    jov::fuzz::DeliverAnswer(client, input);
    switch (reader) {
        case kSplitAdjustedDaily:
            client.OnHistoryAnswer(1, 0);
            break;
        case kEndOfDayDaily:
            client.OnHistoryAnswer(1, 2);
            break;
        case kAdjustedWeekly:
            client.OnHistoryAnswer(2, 3);
            break;
        case kEndOfDayMonthly:
            client.OnHistoryAnswer(3, 2);
            break;
        case kIntradayQuarter: {
            const CString quarterKey = kSymbol + L"_Y2024_Q1";
            client.OnIntradayQuarterAnswer(quarterKey);
            client.ReadIntradayQuarterFile(quarterKey);
            break;
        }
        case kDividends:
            client.OnCorporateActionAnswer(0);
            break;
        case kSplits:
            client.OnCorporateActionAnswer(1);
            break;
        case kShortInterest:
            client.OnCorporateActionAnswer(2);
            break;
        default:
            client.OnDocumentAnswer(GetEODHDRequestCatalog().MarketCap, 7);
            AppendEODHDMarketCaps(*client.barSet->eodhdExtras, answer);
            break;
    }
    return 0;
}
