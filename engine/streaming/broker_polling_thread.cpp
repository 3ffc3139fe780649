#include "engine/streaming/broker_polling_thread.h"

#include <vector>

#include "engine/brokers/source_info_base.h"
#include "engine/core/status_logs.h"
#include "engine/net/connection_backoff.h"
#include "engine/net/curl_single.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"
#include "engine/streaming/quote_batch.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNAMIC(CBrokerPollingThread, CStreamingThread)

namespace {
constexpr std::int32_t kOptionPaused = 42;

std::int32_t LongOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : 0;
}
}  // namespace

bool CBrokerPollingThread::IsSignedIn(CSourceInfoBase& holder) { return holder.signedIn.load(); }

void CBrokerPollingThread::AttachQuote(CQuote2* quote) {
    CSingleLock hold(&requestLock, TRUE);
    CStreamingThread::AttachQuote(quote);
}

void CBrokerPollingThread::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, kTimerMilliseconds, nullptr);
}

void CBrokerPollingThread::RunPass() {
    if (inPass_) return;
    inPass_ = true;
    if (stopRequested.load()) {
        stopDone = true;
    } else if (tickCount > handledTick) {
        handledTick = tickCount;
        if (updateInterval.IsDue()) {
            updateInterval.forced = false;
            if (LongOption(kOptionPaused) != 1 || updateInterval.woken.load()) {
                CSourceInfoBase* holder = Holder();
                if (holder) holder->inUse.store(true);
                const bool signedIn = holder && IsSignedIn(*holder);
                // Without a sign-in nothing can be asked: the quotes that wait say so.
                SetNotServing(signedIn ? 0 : kNotAvailable);
                if (signedIn && MayPoll()) {
                    // A request that hangs is given up well before the next cycle.
                    const CTransferBoundScope bound(updateInterval.TransferBound());
                    jov::net::TakeUnreachablePeerNote();
                    RunQuoteCycle();
                    FollowProvider(jov::net::TakeUnreachablePeerNote());
                }
                updateInterval.MarkRun();
                updateInterval.woken = false;
            }
        }
    }
    CStreamingThread::RunPass();
    inPass_ = false;
}

bool CBrokerPollingThread::RunQuoteCycle() {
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
        CQuoteBatch batch = NextQuoteBatch(quotes, next, kBatchSize, false);
        if (batch.count == 0) break;
        CString list = EncodeStreamSymbol(batch.first, false);
        if (!batch.others.IsEmpty()) list += L"," + batch.others;
        if (!PollBatch(list, batch.quotes, changed)) {
            requestFailed = true;
            AddStatusLine(sourceId, L"Connection Failed ");
            Notify(kMsgProviderRequestOutcome, 0, kRequestFailed);
            return false;
        }
    }
    if (changed) Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
    return true;
}
