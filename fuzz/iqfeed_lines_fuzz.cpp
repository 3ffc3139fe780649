// The IQFeed client's lines as each session kind reads them from its port: the level-1 port's
// quote, fundamental, news and system lines applied to the quote records, the admin port's
// status and statistics, the lookup port's listed markets, security types, SIC and NAICS codes,
// and the history lines of a daily history, an intraday history (after its quarter files), a
// stream backfill, a day backfill and an intraday download. The first byte picks the session, the
// second where the bytes are cut into two receipts, as a socket may cut them.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/model/bars/historic_symbol_state.h"
#include "engine/providers/iqfeed/iqfeed_connect_admin.h"
#include "engine/providers/iqfeed/iqfeed_connect_historic.h"
#include "engine/providers/iqfeed/iqfeed_connect_lookup.h"
#include "engine/providers/iqfeed/threads/iqfeed_receiver_thread.h"
#include "engine/providers/iqfeed/threads/streaming_thread_iqfeed.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_quotes.h"

namespace {

enum Session {
    kLevel1,
    kAdmin,
    kListedMarkets,
    kSecurityTypes,
    kSicCodes,
    kNaicsCodes,
    kDailyHistory,
    kIntradayHistory,
    kStreamBackfill,
    kDayBackfill,
    kIntradayDownload,
    kSessionCount
};

constexpr int kQuoteSource = 7;

// The bytes in two receipts, the session reading each as it arrives.
void Deliver(CIQFeedSession& session, std::string_view bytes, std::size_t cut) {
    session.m_bNotifyPerChunk = true;
    jov::fuzz::DeliverAnswer(session, bytes.substr(0, cut));
    jov::fuzz::DeliverAnswer(session, bytes.substr(cut));
}

void ReadLevel1(std::string_view bytes, std::size_t cut) {
    jov::fuzz::FuzzQuoteRecords records(kQuoteSource, {L"MSFT", L"IBM", L"@ES#"});
    CStreamingThreadIQFeed owner;
    for (const auto& [symbol, quote] : records.Map()) owner.symbolLists.m_quoteMap[symbol] = quote;
    CIQFeedReceiverThread receiver;
    receiver.SetOwner(&owner);
    for (std::string_view part : {bytes.substr(0, cut), bytes.substr(cut), std::string_view()}) {
        receiver.AppendReceived(part.data(), part.size());
        receiver.ParseMessage();
    }
}

// A history request as the historical side sends it; the command counts as sent, and the input
// is the client's answer.
void ReadHistory(Session session, std::string_view bytes, std::size_t cut) {
    jov::fuzz::FuzzQuoteRecords records(kQuoteSource, {L"MSFT"});
    CIQFeedConnectHistoric history;
    switch (session) {
        case kDailyHistory:
            history.RequestHistory(HistoricSymbolState(L'D', L"MSFT", 1003));
            break;
        case kIntradayHistory:
            history.RequestHistory(HistoricSymbolState(L'I', L"MSFT", 1003));
            break;
        case kStreamBackfill:
            history.RequestStreamBackfill(&records.First());
            break;
        case kDayBackfill:
            history.RequestIntradayBackfill(&records.First());
            break;
        default:
            history.RequestIntradayDownload(L"MSFT", 5, true);
            break;
    }
    history.m_nConnectionState = CIQFeedSession::kOpenStateReceiving;
    if (history.BarSet()) history.BarSet()->ConnectionFailed = false;
    Deliver(history, bytes, cut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const auto session = static_cast<Session>(input.Choose(kSessionCount));
    const std::string_view bytes = input.View().substr(input.View().empty() ? 0 : 1);
    const std::size_t cut =
        input.View().empty() ? 0 : static_cast<unsigned char>(input.View()[0]) * bytes.size() / 256;
    switch (session) {
        case kLevel1:
            ReadLevel1(bytes, cut);
            break;
        case kAdmin: {
            CIQFeedConnectAdmin admin;
            Deliver(admin, bytes, cut);
            break;
        }
        case kListedMarkets:
        case kSecurityTypes:
        case kSicCodes:
        case kNaicsCodes: {
            static constexpr int kKinds[] = {
                CIQFeedConnectLookup::kListedMarkets, CIQFeedConnectLookup::kSecurityTypes,
                CIQFeedConnectLookup::kSicCodes, CIQFeedConnectLookup::kNaicsCodes};
            CIQFeedConnectLookup lookup;
            lookup.RequestLists(kKinds[session - kListedMarkets]);
            lookup.m_nConnectionState = CIQFeedSession::kOpenStateReceiving;
            Deliver(lookup, bytes, cut);
            break;
        }
        default:
            ReadHistory(session, bytes, cut);
            break;
    }
    return 0;
}
