#include "engine/streaming/streaming_thread_etrade.h"

#include <vector>

#include "engine/core/status_logs.h"
#include "engine/options/global_options.h"
#include "engine/providers/etrade/etrade_connect.h"
#include "engine/providers/etrade/etrade_info.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/quote_batch.h"
#include "platform/win/clock.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CStreamingThreadETrade, CStreamingThread)

namespace {
constexpr std::int32_t kOptionPaused = 42;

std::int32_t LongOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : 0;
}

// The quote set of source 3 starts the thread suspended and sets it up itself.
IQuoteStream* StartETradeThread(CDayQuote&) {
    return static_cast<CStreamingThreadETrade*>(
        AfxBeginThread(RUNTIME_CLASS(CStreamingThreadETrade), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
}
}  // namespace

BOOL CStreamingThreadETrade::InitInstance() {
    const BOOL started = CStreamingThread::InitInstance();
    EnableTicks("ETrade Thread");
    return started;
}

void CStreamingThreadETrade::AttachQuote(CQuote2* quote) {
    CSingleLock hold(&requestLock, TRUE);
    CStreamingThread::AttachQuote(quote);
}

void CStreamingThreadETrade::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, kTimerMilliseconds, nullptr);
}

void CStreamingThreadETrade::RunPass() {
    if (inPass_) return;
    inPass_ = true;
    if (stopRequested.load()) {
        stopDone = true;
    } else if (tickCount > handledTick) {
        handledTick = tickCount;
        if (updateInterval.IsDue()) {
            updateInterval.forced = false;
            if (LongOption(kOptionPaused) != 1 || updateInterval.woken.load()) {
                CETradeInfo* holder = GetETradeHolder();
                if (holder) holder->inUse.store(true);
                if (holder && holder->signedIn.load()) RunQuoteCycle();
                updateInterval.lastRun = jov::Clock::OleNow();
                updateInterval.woken = false;
            }
        }
    }
    CStreamingThread::RunPass();
    inPass_ = false;
}

bool CStreamingThreadETrade::RunQuoteCycle() {
    CETradeInfo* holder = GetETradeHolder();
    CSingleLock hold(&requestLock, TRUE);
    std::vector<CQuote2*> quotes;
    {
        CSingleLock lists(&symbolLists.m_mutex, TRUE);
        if (symbolLists.m_quoteMap.empty()) return true;
        quotes.assign(symbolLists.m_attachedQuotes.begin(), symbolLists.m_attachedQuotes.end());
    }
    size_t next = 0;
    bool changed = false;
    for (;;) {
        if (stopRequested.load()) return false;
        CQuoteBatch batch = NextQuoteBatch(quotes, next, CETradeConnect::kQuoteBatchSize, false);
        if (batch.count == 0) break;
        CString list = EncodeStreamSymbol(batch.first, false);
        if (!batch.others.IsEmpty()) list += L"," + batch.others;
        CETradeConnect connect(*holder);
        const CString path = CETradeConnect::QuotePath(list);
        if (!connect.SignRequest(path) || !connect.Perform(path, CString(), false)) {
            requestFailed = true;
            AddStatusLine(sourceId, L"Connection Failed ");
            Notify(kMsgProviderRequestOutcome, 0, kRequestFailed);
            return false;
        }
        if (connect.ReadQuotes(batch.quotes)) changed = true;
    }
    if (changed) Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
    return true;
}

void RegisterETradeStreamClass() { RegisterQuoteStreamClass(3, &StartETradeThread); }
