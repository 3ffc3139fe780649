#include "engine/providers/tiingo/threads/streaming_thread_tiingo_ws.h"

#include "engine/providers/tiingo/tiingo_ticker_directory.h"
#include "engine/quotes/quote2.h"

IMPLEMENT_DYNCREATE(CStreamingThreadTiingo_WS, CWebSocketStreamingThread)

CStreamingThreadTiingo_WS::CStreamingThreadTiingo_WS() : session_(&symbolLists) {}

CStreamingThreadTiingo_WS::~CStreamingThreadTiingo_WS() = default;

BOOL CStreamingThreadTiingo_WS::InitInstance() {
    const BOOL started = CWebSocketStreamingThread::InitInstance();
    session_.notifyWindow = notifyWindow;
    session_.StartEndpoints();
    return started;
}

int CStreamingThreadTiingo_WS::StreamGroupOf(const CString& symbol, CString& text, CString& pairTicker) {
    CTiingoTickerDirectory& directory = GetTiingoTickerDirectory();
    if (const CTiingoCryptoSymbol* pair = directory.GetPairMeta(symbol)) {
        text = pairTicker = pair->ticker.value;
        const bool forex = directory.IsCurrencyCode(pair->baseCurrency.value) &&
                           directory.IsCurrencyCode(pair->quoteCurrency.value);
        return forex ? CjovWSocketsTiingo::kGroupForex : CjovWSocketsTiingo::kGroupCryptos;
    }
    text = symbol;
    pairTicker.Empty();
    return CjovWSocketsTiingo::kGroupTrades;
}

int CStreamingThreadTiingo_WS::ResolveSubscription(CQuote2* quote, CString& text) {
    const CString symbol = quote->GetSymbol();
    CString pairTicker;
    const int group = StreamGroupOf(symbol, text, pairTicker);
    // Pair messages name the Tiingo ticker; the session maps it back to the symbol.
    if (!pairTicker.IsEmpty()) session_.SetTickerValue(pairTicker, symbol);
    return group;
}
