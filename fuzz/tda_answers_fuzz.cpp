// TD Ameritrade's answers as its clients read them: the price history, a token answer, the user
// principals (and the streamer address and sign-in made of them), the instruments answer with its
// fundamentals and the REST quote objects applied to their quote records, and the streamer's
// messages applied to theirs. The first byte picks the reader.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/json_document.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/providers/tda/raw_quote_tda_equity.h"
#include "engine/providers/tda/raw_quote_tda_fundamental.h"
#include "engine/providers/tda/tda_connect_2019.h"
#include "engine/providers/tda/tda_helper_functions.h"
#include "engine/providers/tda/tda_historic_simple.h"
#include "engine/providers/tda/tda_websocket.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_quotes.h"

namespace {

enum Reader {
    kPriceHistory,
    kToken,
    kUserPrincipals,
    kInstruments,
    kRestQuotes,
    kStreamerMessage,
    kReaderCount
};

constexpr int kQuoteSource = 9;

void ReadPriceHistory(const jov::fuzz::FuzzInput& input) {
    CTDAHistoricSimple client;
    client.barSet = std::make_unique<CHistoricBarSet>();
    client.barSet->Kind = 1;
    jov::fuzz::DeliverAnswer(client, input);
    client.ParsePriceHistory();
}

void ReadPrincipals(const jov::fuzz::FuzzInput& input) {
    CTDAConnect2019 client;
    if (!client.ReadUserPrincipals(input.Text())) return;
    // What the streamer reads of them: its address and its sign-in.
    CTDAHelperFunctions streamer;
    streamer.userPrincipals = client.principals.get();
    streamer.GetStreamerUrl();
    streamer.BuildLoginRequest(0);
}

// Every member of the answer's root as an instrument (its fundamentals) or a REST quote object,
// applied to the quote record of its symbol.
void ReadQuoteObjects(const jov::fuzz::FuzzInput& input, bool instruments) {
    CJsonDocument document;
    if (!document.Parse(input.Text().c_str()) || !document.GetRoot()) return;
    jov::fuzz::FuzzQuoteRecords records(kQuoteSource, {L"IBM", L"BRK.B"});
    for (CJsonItem* root = document.GetRoot(); root->hasCurrent; root->Next()) {
        std::unique_ptr<CJsonItem> entry = root->GetChild();
        if (!entry) continue;
        if (instruments) {
            CRawQuoteTDAFundamental record;
            record.ReadInstrument(*entry);
            records.First().UpdateFromTDAFundamental(record);
        } else {
            CRawQuoteTDAEquity record;
            record.ReadQuoteObject(*entry);
            records.First().UpdateFromTDAEquity(record);
        }
    }
}

// The streamer is made once (its connection's machinery is costly to build) over records that
// live as long; each message is applied to them.
void ReadStreamerMessage(const jov::fuzz::FuzzInput& input) {
    static jov::fuzz::FuzzQuoteRecords* records =
        new jov::fuzz::FuzzQuoteRecords(kQuoteSource, {L"IBM", L"BRK.B", L"/ES", L"EUR/USD"});
    static std::atomic<bool> connected{false};
    static CTDAWebSocket* streamer = new CTDAWebSocket(&records->Lists(), &connected, nullptr);
    streamer->OnTextMessage(input.Wide());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const int reader = input.Choose(kReaderCount);
    switch (reader) {
        case kPriceHistory:
            ReadPriceHistory(input);
            break;
        case kToken: {
            CTDAConnect2019 client;
            jov::fuzz::DeliverAnswer(client, input);
            client.ReadTokenAnswer(true);
            break;
        }
        case kUserPrincipals:
            ReadPrincipals(input);
            break;
        case kInstruments:
        case kRestQuotes:
            ReadQuoteObjects(input, reader == kInstruments);
            break;
        default:
            ReadStreamerMessage(input);
            break;
    }
    return 0;
}
