// E*Trade's answers as its client reads them: the account list, a portfolio, transactions,
// option expiry dates and a balance, the quote poll applied to its quote records, and the
// request-token and access-token answers of the sign-in. Each input meets a new E*Trade holder.
// The first byte picks the reader.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/brokers/account_info.h"
#include "engine/providers/etrade/etrade_connect.h"
#include "engine/providers/etrade/etrade_info.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_quotes.h"

namespace {

// The request kinds are read by their kind; these follow them.
enum Reader { kQuotes = CETradeConnect::Balance + 1, kRequestToken, kAccessToken, kReaderCount };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const int reader = input.Choose(kReaderCount);
    CETradeInfo holder;
    CETradeConnect connect(holder);
    switch (reader) {
        case kRequestToken:
            connect.ReadRequestTokenAnswer(input.Wide());
            return 0;
        case kAccessToken:
            connect.ReadAccessTokenAnswer(input.Wide());
            return 0;
        default:
            break;
    }
    CAccountInfo account(L"84010429");
    account.accountKey.value = L"KEY1";
    account.accountKey.present = true;
    connect.CurrentAccount = &account;
    connect.OptionSymbol = L"IBM";
    jov::fuzz::DeliverAnswer(connect, input);
    if (reader == kQuotes) {
        jov::fuzz::FuzzQuoteRecords records(CETradeInfo::kSourceId, {L"AAPL", L"MSFT", L"IBM"});
        std::map<CString, CQuote2*> batch = records.Map();
        connect.ReadQuotes(batch);
    } else {
        connect.ReadResponse(static_cast<CETradeConnect::RequestKind>(reader));
    }
    return 0;
}
