#include "engine/providers/schwab/threads/streaming_thread_schwab_ws.h"

#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/schwab/threads/streaming_thread_schwab.h"
#include "engine/quotes/quote2.h"

IMPLEMENT_DYNCREATE(CStreamingThreadSchwab_WS, CWebSocketStreamingThread)

CStreamingThreadSchwab_WS::CStreamingThreadSchwab_WS() : session_(&symbolLists) {}

CStreamingThreadSchwab_WS::~CStreamingThreadSchwab_WS() = default;

BOOL CStreamingThreadSchwab_WS::InitInstance() {
    const BOOL started = CWebSocketStreamingThread::InitInstance();
    EnableTicks("SchwabWS Thread");
    session_.notifyWindow = notifyWindow;
    session_.StartEndpoint();
    return started;
}

int CStreamingThreadSchwab_WS::ResolveSubscription(CQuote2* quote, CString& text) {
    text = quote->GetSymbol();
    return CStreamingThreadSchwab::GroupOfAssetKind(quote->assetKind);
}

void CStreamingThreadSchwab_WS::RunPass() {
    if (!stopRequested.load() && tickCount > handledTick) {
        handledTick = tickCount;
        CSchwabInfo* holder = GetSchwabHolder();
        // The streamer's address and ids come with the user preference of a usable sign-in.
        if (holder && holder->EnsureAccessToken()) {
            holder->CheckRefreshValidity();
            if (holder->CountStreamerInfos() == 0) holder->RequestUserPreferenceOnce();
            ProcessIntradayBacklog();
        }
    }
    CWebSocketStreamingThread::RunPass();
}

void CStreamingThreadSchwab_WS::ProcessIntradayBacklog() { RunBrokerBacklog(L"Schwab intraday", kSourceId); }
