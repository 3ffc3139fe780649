#include "engine/providers/fmp/threads/streaming_thread_fmp_ws.h"

#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/quotes/quote2.h"

IMPLEMENT_DYNCREATE(CStreamingThreadFMP_WS, CWebSocketStreamingThread)

CStreamingThreadFMP_WS::CStreamingThreadFMP_WS() : session_(&symbolLists) {}

CStreamingThreadFMP_WS::~CStreamingThreadFMP_WS() = default;

BOOL CStreamingThreadFMP_WS::InitInstance() {
    const BOOL started = CWebSocketStreamingThread::InitInstance();
    session_.notifyWindow = notifyWindow;
    session_.StartEndpoints();
    return started;
}

int CStreamingThreadFMP_WS::ResolveSubscription(CQuote2* quote, CString& text) {
    const CString symbol = quote->GetSymbol();
    CString name, type;
    if (!GetFMPRequestCatalog().LookUpSymbol(symbol, name, type)) {
        if (quote->GetStatus() != kQuoteStatusNotFound) quote->SetNotFoundNow();
        return -1;
    }
    if (!name.IsEmpty()) SetQuoteName(*quote, name);
    type.MakeLower();
    text = symbol;
    return type == L"crypto" || type == L"forex" ? CjovWSocketsFMP::kGroupCryptos
                                                 : CjovWSocketsFMP::kGroupStocks;
}
