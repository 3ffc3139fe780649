#include "engine/providers/eodhd/threads/streaming_thread_eodhd_ws.h"

#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"

IMPLEMENT_DYNCREATE(CStreamingThreadEODHD_WS, CWebSocketStreamingThread)

namespace {

constexpr std::int32_t kOptionEodhdQuotes = 250;
constexpr std::int32_t kOptionEodhdHistory = 251;
constexpr std::int32_t kOptionEodhdTokenState = 262;

// Whether the EODHD updater runs (EODHD quotes or history switched on, with a token) and has not
// yet loaded the exchanges' symbol lists that the stream looks symbols up in.
bool SymbolListsStillLoading() {
    if (GetEODHDRequestCatalog().StartupJobsDone.load()) return false;
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    const bool updaterRuns =
        options->GetLongOption(kOptionEodhdQuotes) == 1 || options->GetLongOption(kOptionEodhdHistory) == 1;
    return updaterRuns && options->GetLongOption(kOptionEodhdTokenState) == 1;
}

}  // namespace

CStreamingThreadEODHD_WS::CStreamingThreadEODHD_WS() : session_(&symbolLists) {}

CStreamingThreadEODHD_WS::~CStreamingThreadEODHD_WS() = default;

BOOL CStreamingThreadEODHD_WS::InitInstance() {
    const BOOL started = CWebSocketStreamingThread::InitInstance();
    session_.notifyWindow = notifyWindow;
    session_.StartEndpoints();
    return started;
}

int CStreamingThreadEODHD_WS::StreamTicker(const CString& symbol, CString& ticker) {
    struct Suffix {
        const wchar_t* text;
        int group;
    };
    static const Suffix kSuffixes[] = {{L".CC", CjovWSocketsEODHD::kGroupCryptos},
                                       {L".FOREX", CjovWSocketsEODHD::kGroupForex},
                                       {L".US", CjovWSocketsEODHD::kGroupTrades}};
    if (symbol.GetLength() <= 3) {
        ticker = symbol;
        return CjovWSocketsEODHD::kGroupTrades;
    }
    for (const Suffix& suffix : kSuffixes) {
        const int length = static_cast<int>(wcslen(suffix.text));
        if (symbol.GetLength() > length && symbol.Right(length) == suffix.text) {
            ticker = symbol.Left(symbol.GetLength() - length);
            return suffix.group;
        }
    }
    ticker.Empty();
    return -1;
}

int CStreamingThreadEODHD_WS::ResolveSubscription(CQuote2* quote, CString& text) {
    const CString symbol = quote->GetSymbol();
    const int group = StreamTicker(symbol, text);
    // A formula typed while the engine starts, before the updater has opened its database and
    // loaded the symbol lists, would otherwise find nothing and stay not found for good.
    if (group >= 0 && SymbolListsStillLoading()) return kResolveLater;
    CString name, exchange;
    if (group < 0 || !GetEODHDRequestCatalog().LookUpSymbol(symbol, name, exchange)) {
        if (quote->GetStatus() != kQuoteStatusNotFound) quote->SetNotFoundNow();
        return -1;
    }
    if (!name.IsEmpty()) SetQuoteName(*quote, name);
    // Messages name the ticker; the session maps it back to the symbol.
    session_.SetTickerValue(text, symbol);
    return group;
}
