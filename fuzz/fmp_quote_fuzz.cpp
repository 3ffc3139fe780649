// FMP's quote answers (kinds 2 and 45) as the streaming thread hands them to the client: the
// answer classified, its items read and applied to the records asked for.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/providers/fmp/fmp_historic_simple.h"
#include "engine/quotes/quote2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the kind; the rest is the answer.
    const int kind = (data[0] & 1) ? CFMPHistoricSimple::kKindRealTimePrice : CFMPHistoricSimple::kKindQuote;
    CFMPHistoricSimple client;
    client.m_strResponseNarrow.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    client.ClassifyAnswer();
    CQuote2 apple(nullptr, 18);
    apple.SetSymbol(L"AAPL");
    CQuote2 msft(nullptr, 18);
    msft.SetSymbol(L"MSFT");
    std::map<CString, CQuote2*> quotes{{L"AAPL", &apple}, {L"MSFT", &msft}};
    client.OnQuotesAnswer(kind, quotes);
    return 0;
}
