// Tradier's answers as its clients read them: every answer kind of a request by kind (dividends,
// corporate actions and calendars, option lookup, expirations and chains, financials, history
// bars and time sales, the user profile, balances, positions and account history, quotes and
// look-ups), the quote poll, the stream-session answer, a token answer, and the websocket
// session's messages applied to their quote records. Each input meets a new Tradier holder.
// The first byte picks the reader.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/brokers/account_info.h"
#include "engine/brokers/option_chains.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/providers/tradier/tradier_corporate_data.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/providers/tradier/tradier_request.h"
#include "engine/providers/tradier/tradier_websocket_session.h"
#include "engine/settings/global_options.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_quotes.h"

namespace {

// The request kinds 0 to 18 are read by their kind; these follow them.
enum Reader {
    kQuotePoll = CTradierSimpleRequest::kSearch + 1,
    kStreamSession,
    kToken,
    kStreamMessage,
    kReaderCount
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const int reader = input.Choose(kReaderCount);
    jov::fuzz::FuzzHome().InstallBrokerHolder(CTradierInfo::kSourceId, std::make_unique<CTradierInfo>());
    if (reader == kStreamMessage)
        return jov::fuzz::ParseSessionMessage<CjovWSocketsTradier>(input, {L"AAPL", L"MSFT", L"SPY"});
    CTradierSimpleRequest request;
    request.symbol = L"AAPL";
    request.barSet = std::make_unique<CHistoricBarSet>();
    request.barSet->symbol = request.symbol;
    request.corporateData = std::make_unique<CTradierCorporateData>();
    CAccountInfo account(L"VA000001");
    request.account = &account;
    COptionSymbolDate expiry(L"2024-04-19");
    request.currentExpiry = &expiry;
    jov::fuzz::DeliverAnswer(request, input);
    switch (reader) {
        case kQuotePoll: {
            jov::fuzz::FuzzQuoteRecords records(CTradierInfo::kSourceId, {L"AAPL", L"MSFT"});
            std::map<CString, CQuote2*> quotes = records.Map();
            request.ReadQuotesAnswer(quotes, false);
            break;
        }
        case kStreamSession: {
            CString sessionId;
            request.ReadStreamSession(sessionId);
            break;
        }
        case kToken: {
            request.CopyResponseToAnsiString();
            bool refreshStored = false;
            request.ReadTokenAnswer(refreshStored);
            break;
        }
        default:
            request.DispatchAnswer(reader);
            break;
    }
    return 0;
}
