#include "engine/streaming/streaming_thread.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "engine/core/status_logs.h"
#include "engine/core/thread_name.h"
#include "engine/net/connection_backoff.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_change_sequence.h"
#include "engine/settings/global_options.h"
#include "engine/streaming/detached_quotes.h"
#include "platform/win/crash_handler.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/single_lock.h"
#include "platform/win/window.h"

IMPLEMENT_DYNAMIC(CStreamingThread, CWinThread)

BEGIN_MESSAGE_MAP(CStreamingThread, CWinThread)
ON_THREAD_MESSAGE(WM_TIMER, OnTimerMessage)
ON_THREAD_MESSAGE(kMsgStreamQuoteAttached, OnQuoteAttachedMessage)
ON_THREAD_MESSAGE(kMsgStreamPublish, OnPublishMessage)
ON_THREAD_MESSAGE(kMsgStreamSettingsChanged, OnSettingsChangedMessage)
ON_THREAD_MESSAGE(kMsgStreamPass, OnPassRequestMessage)
ON_THREAD_MESSAGE(kMsgStreamIntradayBacklog, OnIntradayBacklogMessage)
ON_THREAD_MESSAGE(kMsgStreamHistoryBacklog, OnHistoryBacklogMessage)
END_MESSAGE_MAP()

namespace {

constexpr std::int32_t kOptionCrashReporting = 139;
constexpr int kNotFound = 2;

std::int32_t LongOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : 0;
}

}  // namespace

CStreamingThread::CStreamingThread() {
    // The thread object outlives its thread: the day-quote thread deletes it once it has ended.
    m_bAutoDelete = FALSE;
}

CStreamingThread::~CStreamingThread() = default;

BOOL CStreamingThread::InitInstance() {
    if (LongOption(kOptionCrashReporting) == 1) jov::win::InstallCrashHandlerOnCurrentThread();
    updateInterval.Init(sourceId);
    RestartTimer();
    SetThreadName(m_nThreadID, ThreadName());
    return TRUE;
}

int CStreamingThread::ExitInstance() {
    if (timerId) {
        ::KillTimer(nullptr, timerId);
        timerId = 0;
    }
    // Whatever the option says now (it may have changed, or the options may be gone): a thread
    // must not end on the signal stack it installed.
    jov::win::UninstallCrashHandlerFromCurrentThread();
    return CWinThread::ExitInstance();
}

void CStreamingThread::SetUp(HWND window, int tag, int source) {
    sourceId = source;
    symbolLists.m_nOwnerSourceId = source;
    notifyWindow = window;
    creatorTag = tag;
    if (source == 3 || source == 13 || source == 16 || source == 18 || source == 19)
        symbolLists.m_bKeepOrdered = true;
}

void CStreamingThread::AttachQuote(CQuote2* quote) {
    quote->attachedToStream = 1;
    {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        const CString& symbol = quote->GetSymbol();
        auto found = symbolLists.m_quoteMap.find(symbol);
        // An older record of the symbol stays reachable under "-delete" until it is freed; one
        // that held that key already moves on to the next "-delete", so that none is lost.
        CQuote2* displaced =
            found != symbolLists.m_quoteMap.end() && found->second != quote ? found->second : nullptr;
        for (CString key = symbol + L"-delete"; displaced; key += L"-delete") {
            CQuote2*& slot = symbolLists.m_quoteMap[key];
            if (slot == displaced) break;
            std::swap(slot, displaced);
        }
        symbolLists.m_quoteMap[symbol] = quote;
        if (symbolLists.m_bKeepOrdered) symbolLists.m_attachedQuotes.push_back(quote);
    }
    updateInterval.forced = true;
    if (quote->GetStatus() != kNotFound) {
        if (quote->intradayBackfillPending.load()) intradayBacklogWanted = true;
        if (quote->historyBackfillPending.load()) historyBacklogWanted = true;
    }
    ::PostThreadMessage(m_nThreadID, kMsgStreamQuoteAttached, reinterpret_cast<WPARAM>(quote), 0);
}

bool CStreamingThread::DetachQuote(CQuote2* quote) {
    quote->attachedToStream = 0;
    return true;
}

void CStreamingThread::Stop() {
    stopRequested = true;
    IsStopping();
    if (stopDone.load())
        ::PostThreadMessage(m_nThreadID, WM_QUIT, 0, 0);
    else
        QueuePass();
}

bool CStreamingThread::IsStopping() { return false; }

void CStreamingThread::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    const int minutes = std::max(1, updateInterval.minutes);
    timerId = ::SetTimer(nullptr, 0, static_cast<UINT>(minutes) * 60000u, nullptr);
}

void CStreamingThread::OnQuoteAttached(CQuote2*) { QueuePass(); }

void CStreamingThread::Publish() {
    CSingleLock hold(&threadLock, TRUE);
    RemoveDetachedQuotes(symbolLists, *this, publishPending);
    Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
}

void CStreamingThread::RunPass() {
    ++passCount;
    if (publishPending) Publish();
    if (tickEnabled) {
        const double now = jov::MonotonicClock::Seconds();
        // One pass adds at most one tick, however long the thread was idle.
        if (now > lastTick + tickSeconds) {
            ++tickCount;
            lastTick = now;
        }
    }
}

void CStreamingThread::ResetInterval() {
    updateInterval.Init(sourceId);
    RestartTimer();
}

void CStreamingThread::OnPassRequest() { RunPass(); }

void CStreamingThread::RequestBacklogPassA() {
    intradayBacklogWanted = true;
    QueuePass();
}

void CStreamingThread::RequestBacklogPassB() {
    historyBacklogWanted = true;
    QueuePass();
}

bool CStreamingThread::HasEnded() const {
    if (!m_hThread) return true;
    DWORD code = 0;
    return GetExitCodeThread(m_hThread, &code) && code != STILL_ACTIVE;
}

void CStreamingThread::RequestPass() {
    updateInterval.woken = true;
    QueuePass();
}

void CStreamingThread::RequestAccountRefresh() {
    symbolLists.m_bAccountEvents = true;
    ::PostThreadMessage(m_nThreadID, kMsgStreamQuoteAttached, 0, 0);
}

void CStreamingThread::FreeDroppedQuotes(int count) {
    ::PostThreadMessage(m_nThreadID, kMsgStreamPublish, static_cast<WPARAM>(count), 0);
}

short CStreamingThread::NotServingStatus() const {
    if (const short status = notServing_.load(std::memory_order_acquire)) return status;
    return providerPastBound_.load(std::memory_order_acquire) ? kNotAvailable : 0;
}

void CStreamingThread::AnnounceServingChange() {
    NoteQuoteChange();
    Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
}

void CStreamingThread::SetNotServing(short status) {
    if (notServing_.exchange(status, std::memory_order_acq_rel) != status) AnnounceServingChange();
}

void CStreamingThread::NoteKeyRefused(bool refused) {
    if (refused) {
        keyRefused_ = true;
        SetNotServing(kNotSubscribed);
        return;
    }
    if (!keyRefused_) return;
    keyRefused_ = false;
    if (!RefusedOtherwise()) SetNotServing(0);
}

void CStreamingThread::FollowProvider(jov::net::CConnectionBackoff* unreachable) {
    if (unreachable) unreachableProvider_ = unreachable;
    CheckProviderBound();
}

void CStreamingThread::NoteProviderFailing(bool failing) {
    if (!failing)
        failingSince_ = 0;
    else if (failingSince_ == 0)
        failingSince_ = jov::MonotonicClock::Seconds();
    CheckProviderBound();
}

void CStreamingThread::CheckProviderBound() {
    if (unreachableProvider_ && !unreachableProvider_->IsDown()) unreachableProvider_ = nullptr;
    const double bound = jov::net::UnreachableAnswerSeconds();
    const bool pastBound = (unreachableProvider_ && unreachableProvider_->SecondsDown() >= bound) ||
                           (failingSince_ > 0 && jov::MonotonicClock::Seconds() - failingSince_ >= bound);
    if (providerPastBound_.exchange(pastBound, std::memory_order_acq_rel) != pastBound)
        AnnounceServingChange();
}

void CStreamingThread::QueuePass() { ::PostThreadMessageOnce(m_nThreadID, kMsgStreamPass, 0, 0); }

void CStreamingThread::Notify(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (notifyWindow) ::PostMessage(notifyWindow, message, wParam, lParam);
}

void CStreamingThread::EnableTicks(const char* threadName) {
    tickEnabled = true;
    tickSeconds = 5;
    lastTick = jov::MonotonicClock::Seconds();
    SetThreadName(m_nThreadID, threadName);
}

void CStreamingThread::OnTimerMessage(WPARAM, LPARAM) { OnTimerPass(); }
void CStreamingThread::OnQuoteAttachedMessage(WPARAM quote, LPARAM) {
    OnQuoteAttached(reinterpret_cast<CQuote2*>(quote));
}
void CStreamingThread::OnPublishMessage(WPARAM, LPARAM) { Publish(); }
void CStreamingThread::OnSettingsChangedMessage(WPARAM, LPARAM) { ResetInterval(); }
void CStreamingThread::OnPassRequestMessage(WPARAM, LPARAM) { OnPassRequest(); }
void CStreamingThread::OnIntradayBacklogMessage(WPARAM, LPARAM) { RequestBacklogPassA(); }
void CStreamingThread::OnHistoryBacklogMessage(WPARAM, LPARAM) { RequestBacklogPassB(); }

void CStreamingThread::RunBrokerBacklog(const wchar_t* poolName, std::int32_t jobSourceId) {
    constexpr int kBacklogThreads = 5;
    if (!intradayBacklogWanted.load() && !historyBacklogWanted.load()) return;
    if (!BacklogPool) {
        BacklogPool = std::make_unique<CMsgThreadPool>();
        BacklogPool->StartThreads(poolName, kBacklogThreads, notifyWindow, true, &requestFailed);
    }
    if (!BacklogPool->FindIdle()) return;
    int outstanding = 0;
    {
        // Under the lists' lock: a record with a backfill requested is not freed meanwhile.
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        for (const auto& [symbol, quote] : symbolLists.m_quoteMap) {
            if (!quote || quote->GetStatus() == kQuoteStatusNotFound) continue;
            const bool currentDay = quote->historyBackfillPending.load() != 0;
            if (!currentDay && !quote->intradayBackfillPending.load()) continue;
            ++outstanding;
            if ((currentDay ? quote->historyInFlight : quote->backfillInFlight).load()) continue;
            CMsgThreadBase* thread = BacklogPool->FindIdle();
            if (!thread || !thread->MarkBusy()) continue;
            if (currentDay)
                thread->StartCurrentDayIntraday(jobSourceId, quote);
            else
                thread->StartIntradayBackfill(jobSourceId, quote);
        }
    }
    FinishBacklogStep(outstanding);
}

void CStreamingThread::FinishBacklogStep(int outstanding) {
    // A change of the count left smaller than this is not worth a line.
    constexpr int kReportStep = 4;
    if (outstanding > 0 && std::abs(outstanding - backlogReported) > kReportStep) {
        CString line;
        line.Format(L"Backfill TODO %d", outstanding);
        AddStatusLine(sourceId, line);
        backlogReported = outstanding;
    }
    if (outstanding > 0) return;
    backlogReported = 0;
    AddStatusLine(sourceId, L"Intraday Backlog processing completed");
    StopBacklogPool();
    intradayBacklogWanted = false;
    historyBacklogWanted = false;
}

void CStreamingThread::StopBacklogPool() {
    if (!BacklogPool) return;
    BacklogPool->RequestStopAll();
    Sleep(100);
    // Threads busy with a backfill end after it; the pool is given 500 waits of 100 ms.
    for (int waits = 0; BacklogPool->Reap() != 0 && waits < 500; ++waits) Sleep(100);
    BacklogPool.reset();
}
