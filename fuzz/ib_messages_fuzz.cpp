// The trading workstation's byte stream as an IB connection reads it: length-prefixed frames cut
// from the bytes, each message decoded and handed to the engine's wrapper, whose callbacks write
// ticks, sizes, greeks, contract details, errors, positions and account values into the quote
// records, or bars into a backfill or a history retrieval. The first byte picks the wrapper's
// owner: the streaming thread (with quotes subscribed), the streaming thread during an intraday
// backfill, or a message thread of the history pool with a retrieval running.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_symbol_state.h"
#include "engine/providers/ib/ib_historic_request.h"
#include "engine/providers/ib/ib_message_decoder.h"
#include "engine/providers/ib/ib_wire.h"
#include "engine/providers/ib/threads/ib_wrapper.h"
#include "engine/providers/ib/threads/streaming_thread_ib.h"
#include "engine/quotes/quote_intraday_links.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_quotes.h"
#include "platform/win/single_lock.h"

namespace {

enum Owner { kStreaming, kBackfill, kHistory, kOwnerCount };

// The frames of the bytes, each dispatched as the connection does, until one is malformed.
void ReadStream(IIBCallbacks& callbacks, std::string_view bytes) {
    CIBFrameSplitter splitter;
    splitter.Append(bytes.data(), bytes.size());
    CIBMessageDecoder decoder(callbacks);
    std::string_view body;
    while (splitter.Next(body) == CIBFrameSplitter::Result::kFrame)
        if (!decoder.Dispatch(body)) break;
}

void ReadAsStreamingThread(std::string_view bytes, bool backfill) {
    jov::fuzz::FuzzQuoteRecords records(CStreamingThreadIB::kSourceId, {L"IBM", L"AAPL", L"EUR.USD"});
    CStreamingThreadIB thread;
    CIBWrapper& wrapper = thread.GetWrapper();
    {
        CSingleLock hold(&thread.symbolLists.m_mutex, TRUE);
        long id = 1;
        for (const auto& [symbol, quote] : records.Map()) {
            thread.symbolLists.m_quoteMap[symbol] = quote;
            wrapper.MarketDataRequests.File(id++, quote);
        }
    }
    if (backfill) {
        wrapper.HistoricRequests.File(7, &records.First());
        wrapper.PendingHistoric = std::make_unique<CIBHistoricRequest>();
        wrapper.PendingHistoric->barMinutes = 5;
        wrapper.PendingHistoric->backlogBars = std::make_unique<std::vector<CIntradayBackfillBar>>();
    }
    ReadStream(wrapper, bytes);
}

void ReadAsHistoryThread(std::string_view bytes) {
    HistoricSymbolState state(L'D', L"IBM", 1004);
    CMsgThreadBase thread;
    thread.StartRetrieval(1004, &state);
    CIBWrapper wrapper(nullptr, &thread);
    wrapper.HistoricRequests.File(7, nullptr);
    ReadStream(wrapper, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const int owner = input.Choose(kOwnerCount);
    if (owner == kHistory)
        ReadAsHistoryThread(input.View());
    else
        ReadAsStreamingThread(input.View(), owner == kBackfill);
    return 0;
}
