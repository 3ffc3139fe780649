#include "engine/providers/tradier/threads/streaming_thread_tradier_ws.h"

#include <algorithm>

#include "engine/core/status_logs.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/providers/tradier/tradier_request.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/quote_batch.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CStreamingThreadTradier_WS, CWebSocketStreamingThread)

namespace {

IQuoteStream* StartTradierWebSocketThread(CDayQuote&) {
    return static_cast<CStreamingThreadTradier_WS*>(AfxBeginThread(
        RUNTIME_CLASS(CStreamingThreadTradier_WS), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
}

}  // namespace

CStreamingThreadTradier_WS::CStreamingThreadTradier_WS() : session_(&symbolLists) {}

CStreamingThreadTradier_WS::~CStreamingThreadTradier_WS() = default;

BOOL CStreamingThreadTradier_WS::InitInstance() {
    const BOOL started = CWebSocketStreamingThread::InitInstance();
    EnableTicks("TradierWS Thread");
    session_.notifyWindow = notifyWindow;
    session_.StartEndpoint();
    return started;
}

int CStreamingThreadTradier_WS::ResolveSubscription(CQuote2* quote, CString& text) {
    text = quote->GetSymbol();
    attachList_.push_back(quote);
    return CjovWSocketsTradier::kGroup;
}

void CStreamingThreadTradier_WS::RunPass() {
    if (!inPass && !stopRequested.load() && tickCount > handledTick) {
        handledTick = tickCount;
        const CTradierInfo* holder = GetTradierHolder();
        if (holder && holder->quotaResetTime.load() <= 0 && holder->ready.load()) {
            if (RequestSnapshots()) attachList_.clear();
            ProcessIntradayBacklog();
        }
    }
    CWebSocketStreamingThread::RunPass();
}

void CStreamingThreadTradier_WS::ProcessIntradayBacklog() {
    RunBrokerBacklog(L"Tradier intraday", kSourceId);
}

bool CStreamingThreadTradier_WS::RequestSnapshots() {
    if (attachList_.empty()) return true;
    std::vector<CQuote2*> quotes;
    {
        // Only records still attached: a detached one may be freed by the next publishing.
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        for (CQuote2* quote : attachList_)
            if (quote->attachedToStream.load() && quote->GetStatus() != kQuoteStatusNotFound)
                quotes.push_back(quote);
    }
    size_t next = 0;
    bool changed = false;
    for (;;) {
        if (stopRequested.load()) return false;
        CQuoteBatch batch = NextQuoteBatch(quotes, next, CTradierSimpleRequest::kQuoteBatchSize, false);
        if (batch.count == 0) break;
        CString list = EncodeStreamSymbol(batch.first, false);
        if (!batch.others.IsEmpty()) list += L"," + batch.others;
        CTradierSimpleRequest request;
        request.PrepareBearerRequest();
        if (!request.RequestQuotes(list, batch.quotes, true, changed)) {
            requestFailed = true;
            return false;
        }
    }
    if (changed) Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
    return true;
}

void RegisterTradierWebSocketStreamClass() {
    RegisterQuoteStreamClass(CjovWSocketsTradier::kSourceId, &StartTradierWebSocketThread);
}
