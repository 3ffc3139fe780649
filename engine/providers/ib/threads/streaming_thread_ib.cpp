#include "engine/providers/ib/threads/streaming_thread_ib.h"

#include "engine/core/status_logs.h"
#include "engine/providers/ib/threads/ib_history_connection.h"
#include "engine/providers/ib/threads/ib_pass_gate.h"
#include "engine/providers/ib/threads/ib_wrapper.h"
#include "engine/quotes/quote2.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CStreamingThreadIB, CStreamingThread)

namespace {

constexpr UINT kPassMilliseconds = 5;

}  // namespace

CStreamingThreadIB::CStreamingThreadIB() : Wrapper(std::make_unique<CIBWrapper>(this)) {}

CStreamingThreadIB::~CStreamingThreadIB() = default;

CQuote2* CStreamingThreadIB::FindQuote(const CString& contractText) {
    CSingleLock hold(&symbolLists.m_mutex, TRUE);
    auto found = symbolLists.m_quoteMap.find(contractText);
    return found == symbolLists.m_quoteMap.end() ? nullptr : found->second;
}

void CStreamingThreadIB::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, kPassMilliseconds, nullptr);
}

void CStreamingThreadIB::OnQuoteAttached(CQuote2* quote) {
    if (!Wrapper->IsConnected())
        Wrapper->Connect();
    else if (quote && quote->ibRequestId.load() == 0)
        Wrapper->SubscribeQuote(quote);
}

bool CStreamingThreadIB::DetachQuote(CQuote2* quote) {
    if (!quote->attachedToStream.load()) return true;
    if (Wrapper->IsConnected()) Wrapper->CancelQuote(quote);
    quote->attachedToStream = 0;
    return false;
}

void CStreamingThreadIB::RunPass() {
    if (passGuard_) return;
    passGuard_ = true;
    if (stopRequested.load()) {
        Wrapper->Disconnect();
        stopDone = true;
        return;  // the guard stays set: every later pass returns at once
    }
    if (AbortRequested.load()) {
        AddStatusLine(kSourceId, L"Connection Reset 3");
        Wrapper->ResetConnection();
        AbortRequested = false;
    }
    if (intradayBacklogWanted.load() || historyBacklogWanted.load()) ProcessIntradayBacklog();
    Wrapper->ProcessMessages();
    CStreamingThread::RunPass();
    passGuard_ = false;
}

void CStreamingThreadIB::ProcessIntradayBacklog() {
    if (!intradayBacklogWanted.load() && !historyBacklogWanted.load()) return;
    if (PacingErrorTime != 0) {
        if (jov::MonotonicClock::Seconds() - PacingErrorTime > kIbPacingPauseSeconds) {
            AddStatusLine(kSourceId, L"processing resumed after pacing error");
            PacingErrorTime = 0;
        } else {
            AddStatusLine(kSourceId, L"Wait for further backlog processing due to pacing error");
        }
        return;
    }
    std::vector<CQuote2*> quotes;
    {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        for (const auto& [symbol, quote] : symbolLists.m_quoteMap)
            if (quote) quotes.push_back(quote);
    }
    int outstanding = 0;
    for (CQuote2* quote : quotes) {
        if (quote->GetStatus() == kQuoteStatusNotFound) continue;
        // A day backfill for the intraday store goes first, then the intraday array's.
        std::atomic<BYTE>* requested = quote->historyBackfillPending.load()    ? &quote->historyInFlight
                                       : quote->intradayBackfillPending.load() ? &quote->backfillInFlight
                                                                               : nullptr;
        if (!requested) continue;
        ++outstanding;
        if (!requested->load() && Wrapper->CanTakeHistoricRequest()) {
            *requested = 1;
            Wrapper->RequestHistory(quote);
            // A request that could not go out leaves the quote to the next pass.
            if (!Wrapper->PendingHistoric) *requested = 0;
        }
    }
    FinishBacklogStep(outstanding);
}

namespace {

IQuoteStream* StartIBThread(CDayQuote&) {
    return static_cast<CStreamingThreadIB*>(
        AfxBeginThread(RUNTIME_CLASS(CStreamingThreadIB), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
}

}  // namespace

void RegisterIBStreamClass() {
    RegisterQuoteStreamClass(CStreamingThreadIB::kSourceId, &StartIBThread);
    InstallIBHistoryConnections();
}
