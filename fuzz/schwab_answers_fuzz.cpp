// Schwab's answers as its clients read them: every answer kind of a request by kind (quotes,
// user preference, expirations, option chains whole and by halves, account numbers, accounts
// with positions, transactions), the price history of a daily and of a minute request, a token
// answer, and the streamer's frames (responses, notifications, level-one data of every service,
// account activity) applied to their quote records. Each input meets a new Schwab holder. The
// first byte picks the reader.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/brokers/account_info.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/schwab/schwab_request.h"
#include "engine/providers/schwab/schwab_websocket_session.h"
#include "engine/settings/global_options.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_quotes.h"

namespace {

// The request kinds 0 to 13 are read by their kind; these follow them.
enum Reader {
    kDailyHistory = kSchwabPutsSecondHalf + 1,
    kMinuteHistory,
    kTokenAnswer,
    kStreamerFrame,
    kReaderCount
};

constexpr std::int32_t kDailyKind = 1;
constexpr std::int32_t kRecentMinutesKind = 7;

void ReadPriceHistory(CSchwabSimpleRequest& request, std::int32_t kind) {
    request.barSet->Kind = kind;
    request.ReadPriceHistoryAnswer();
    request.TakeQuoteDetails();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const int reader = input.Choose(kReaderCount);
    jov::fuzz::FuzzHome().InstallBrokerHolder(CSchwabInfo::kSourceId, std::make_unique<CSchwabInfo>());
    if (reader == kStreamerFrame)
        return jov::fuzz::ParseSessionMessage<CjovWSocketsSchwab>(input,
                                                                  {L"AAPL", L"MSFT", L"/ES", L"EUR/USD"});
    CSchwabSimpleRequest request;
    request.symbol = L"AAPL";
    request.barSet = std::make_unique<CHistoricBarSet>();
    request.barSet->symbol = request.symbol;
    CAccountInfo account(L"12345678");
    account.accountKey.value = L"E5B2D3F1A0";
    account.accountKey.present = true;
    request.account = &account;
    jov::fuzz::DeliverAnswer(request, input);
    switch (reader) {
        case kDailyHistory:
            ReadPriceHistory(request, kDailyKind);
            break;
        case kMinuteHistory:
            ReadPriceHistory(request, kRecentMinutesKind);
            break;
        case kTokenAnswer:
            request.ReadTokenAnswer(true);
            break;
        default:
            request.DispatchAnswer(reader);
            break;
    }
    return 0;
}
