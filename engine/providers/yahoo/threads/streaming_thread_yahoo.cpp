#include "engine/providers/yahoo/threads/streaming_thread_yahoo.h"

#include "engine/core/status_logs.h"
#include "engine/quotes/quote2.h"
#include "platform/win/messages.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CStreamingThreadYahoo, CIntervalStreamingThread)

void CStreamingThreadYahoo::RunPass() {
    if (stopRequested.load() && !passRunning) {
        stopDone = true;
        return;
    }
    if (passRunning || PausedUnlessWoken()) return;
    CStreamingThread::RunPass();
    updateInterval.forced = false;
    updateInterval.MarkRun();
    updateInterval.woken = false;
    if (yahooMode != 2) return;
    AddStatusLine(sourceId, L"Yahoo no longer provides day data, please use historic or another source");
    bool changed = false;
    {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        for (auto& [symbol, quote] : symbolLists.m_quoteMap) {
            if (quote->GetStatus() != kQuoteStatusNotFound && quote->SetNotFoundNow()) changed = true;
        }
    }
    if (changed) Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
}
