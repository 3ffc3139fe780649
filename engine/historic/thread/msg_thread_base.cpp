#include "engine/historic/thread/msg_thread_base.h"

#include <memory>

#include "engine/core/status_logs.h"
#include "engine/core/thread_name.h"
#include "engine/historic/thread/data_connection.h"
#include "engine/historic/thread/data_connection_broker_history.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_options.h"
#include "engine/historic/thread/ib_history_client.h"
#include "engine/net/connection_backoff.h"
#include "engine/net/net_settings.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_stream.h"
#include "platform/win/crash_handler.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

IMPLEMENT_DYNCREATE(CMsgThreadBase, CWinThread)

BEGIN_MESSAGE_MAP(CMsgThreadBase, CWinThread)
ON_THREAD_MESSAGE(CMsgThreadBase::kMsgRetrieve, OnRetrieve)
ON_THREAD_MESSAGE(CMsgThreadBase::kMsgClearPending, OnClearPending)
ON_THREAD_MESSAGE(CMsgThreadBase::kMsgProcessDay, OnProcessDay)
ON_THREAD_MESSAGE(WM_TIMER, OnTimer)
END_MESSAGE_MAP()

namespace {

constexpr std::int32_t kSourceIB = 1004;
constexpr UINT kIBTimerPeriodMs = 1000;
// The own data service's day jobs log nothing at their start.
constexpr std::int32_t kSourceOwnData = 7;

}  // namespace

CMsgThreadBase::CMsgThreadBase() = default;

CMsgThreadBase::~CMsgThreadBase() = default;

void CMsgThreadBase::SetIBClient(std::unique_ptr<IIBHistoryClient> client) { ibClient_ = std::move(client); }

void CMsgThreadBase::SetUp(int threadNumber, const CString& poolName, HWND notifyWindow) {
    threadNumber_ = threadNumber;
    poolName_ = poolName;
    notifyWindow_ = notifyWindow;
}

BOOL CMsgThreadBase::InitInstance() {
    m_bAutoDelete = FALSE;  // the pool deletes the object once the thread has ended
    crashHandlerInstalled_ = jov::historic::LongOption(jov::net::kOptionEnableCrashReporting) == 1 &&
                             jov::win::InstallCrashHandlerOnCurrentThread() == 0;
    CString name;
    name.Format(L"%s Msg Thread %d", poolName_.GetString(), threadNumber_);
    SetThreadName(m_nThreadID, name.ToUtf8().c_str());
    return TRUE;
}

int CMsgThreadBase::ExitInstance() {
    if (timerId_) KillTimer(nullptr, timerId_);
    timerId_ = 0;
    // The client belongs to this thread: it goes with it.
    ibClient_.reset();
    if (crashHandlerInstalled_) jov::win::UninstallCrashHandlerFromCurrentThread();
    return CWinThread::ExitInstance();
}

bool CMsgThreadBase::MarkBusy() {
    bool expected = true;
    return idle_.compare_exchange_strong(expected, false, std::memory_order_acq_rel);
}

void CMsgThreadBase::ReleaseUnused() {
    done_.store(false, std::memory_order_release);
    jobSourceId_ = 0;
    idle_.store(true, std::memory_order_release);
}

void CMsgThreadBase::StartRetrieval(std::int32_t sourceId, const HistoricSymbolState* state,
                                    std::uint64_t addressEra) {
    jobSourceId_ = sourceId;
    idle_.store(false, std::memory_order_release);
    retrieval_ = std::make_unique<CHistoricRetrievalInfo>(sourceId, state, state == nullptr);
    retrieval_->addressEra = addressEra;
    switch (retrieval_->requestState.period) {
        case L'W':
            jobKind_ = kWeekBars;
            break;
        case L'M':
            jobKind_ = kMonthBars;
            break;
        case L'I':
            jobKind_ = kIntradayBars;
            break;
        default:
            jobKind_ = state ? kDayBars : kMarketDay;
            break;
    }
    PostThreadMessage(kMsgRetrieve, 0, 0);
}

void CMsgThreadBase::OnRetrieve(WPARAM, LPARAM) {
    messagePending_.store(false, std::memory_order_release);
    if (!retrieval_) return;
    if (retrieval_->sourceId == kSourceIB) {
        RetrieveThroughIB();
        return;
    }
    // The job is the owner's again once it is done: its end is logged first.
    const auto tellMarketDayEnd = [this] {
        if (jobKind_ == kMarketDay)
            GetStatusLog(jobSourceId_)->AddLine(L"End Processing Historic Quotes - by market day ", true);
    };
    std::unique_ptr<CDataConnection> connection = CreateHistoricConnection(retrieval_->sourceId, this);
    if (!connection) {
        tellMarketDayEnd();
        EndWithoutConnection();
    } else {
        jov::net::TakeUnreachablePeerNote();
        connection->RetrieveHistory();
        connection.reset();
        jov::net::CConnectionBackoff* peer = jov::net::TakeUnreachablePeerNote();
        if (retrieval_->barSet && retrieval_->barSet->ConnectionFailed) retrieval_->unreachablePeer = peer;
        tellMarketDayEnd();
        FinishJob();
    }
}

void CMsgThreadBase::FinishJob() {
    done_.store(true, std::memory_order_release);
    if (doneListener_) doneListener_();
}

void CMsgThreadBase::EnsureBarSet() {
    if (retrieval_->barSet) return;
    retrieval_->barSet = std::make_unique<CHistoricBarSet>();
    retrieval_->barSet->symbol = retrieval_->requestState.symbol;
    retrieval_->barSet->Kind = retrieval_->requestState.period;  // the store files it under its period
    retrieval_->barSet->sourceId = retrieval_->sourceId;
}

void CMsgThreadBase::RetrieveThroughIB() {
    if (!timerId_) timerId_ = SetTimer(nullptr, 0, kIBTimerPeriodMs, nullptr);
    // One IB request at a time: a job arriving while the last one is still out ends at once.
    if (ibRequestInProgress_ || !ibClient_) {
        EndWithoutConnection();
        return;
    }
    ibRequestInProgress_ = true;
    if (ibClient_->IsConnected())
        ibClient_->RequestHistory();
    else
        ibClient_->Connect();
}

void CMsgThreadBase::CompleteIBRequest() {
    if (!retrieval_ || IsDone()) return;
    EnsureBarSet();
    FinishJob();
}

void CMsgThreadBase::OnTimer(WPARAM, LPARAM) {
    if (timerBusy_ || IsStopRequested() || !ibClient_) return;
    timerBusy_ = true;
    ibClient_->ProcessMessages();
    timerBusy_ = false;
}

void CMsgThreadBase::EndWithoutConnection() {
    messagePending_.store(true, std::memory_order_release);
    EnsureBarSet();
    retrieval_->barSet->ConnectionFailed = true;
    retrieval_->barSet->ProviderNotAsked = true;
    retrieval_->statusText = L"NO CONNECT";
    FinishJob();
}

void CMsgThreadBase::OnClearPending(WPARAM, LPARAM) {
    messagePending_.store(false, std::memory_order_release);
}

void CMsgThreadBase::ReleaseJob() {
    retrieval_.reset();
    ibRequestInProgress_ = false;
    jobKind_ = kNoJob;
    jobSourceId_ = 0;
    done_.store(false, std::memory_order_release);
    idle_.store(true, std::memory_order_release);
}

void CMsgThreadBase::RequestStop() {
    if (!stopRequested_.exchange(true, std::memory_order_acq_rel)) return;
    if (IsIdle()) {
        PostThreadMessage(WM_QUIT, 0, 0);
        return;
    }
    // A busy thread finishes its job first; the owner asks again on its next pass. A busy IB
    // thread is cut off from its peer first, which ends the request it waits for.
    if (!ibClient_) return;
    if (ibClient_->IsConnected() && !ibClient_->GetConnectionTime().IsEmpty())
        ibClient_->Disconnect();
    else
        PostThreadMessage(WM_QUIT, 0, 0);
}

void CMsgThreadBase::StartIntradayBackfill(std::int32_t sourceId, CQuote2* quote) {
    StartQuoteJob(kIntradayBackfill, sourceId, quote, quote->backfillInFlight);
}

void CMsgThreadBase::StartCurrentDayIntraday(std::int32_t sourceId, CQuote2* quote) {
    StartQuoteJob(kCurrentDayIntraday, sourceId, quote, quote->historyInFlight);
}

void CMsgThreadBase::StartQuoteJob(JobKind kind, std::int32_t sourceId, CQuote2* quote,
                                   std::atomic<BYTE>& requested) {
    idle_.store(false, std::memory_order_release);
    targetQuote_ = quote;
    requested.store(1);
    jobSourceId_ = sourceId;
    jobKind_ = kind;
    StartProcessingDay();
}

void CMsgThreadBase::StartProcessingDay() {
    if (jobSourceId_ != kSourceOwnData) GetStatusLog(jobSourceId_)->AddLine(L"Start Processing Day", true);
    PostThreadMessage(kMsgProcessDay, 0, 0);
}

void CMsgThreadBase::OnProcessDay(WPARAM, LPARAM) {
    messagePending_.store(false, std::memory_order_release);
    if (jobKind_ == kNoJob) {
        GetStatusLog(jobSourceId_)->AddLine(L"Begin Processing Day Quotes", true);
        return;
    }
    if ((jobKind_ != kIntradayBackfill && jobKind_ != kCurrentDayIntraday) || !targetQuote_) return;
    std::unique_ptr<CDataConnectionBrokerHistory> connection = CreateBackfillConnection(jobSourceId_, this);
    if (!connection) return;
    CQuote2* quote = targetQuote_;
    const bool currentDay = jobKind_ == kCurrentDayIntraday;
    const bool succeeded = currentDay ? connection->RequestCurrentDayBackfill(*quote)
                                      : connection->RequestIntradayBackfill(*quote);
    if (succeeded)
        GetStatusLog(jobSourceId_)
            ->AddLine((currentDay ? L"End Processing HIntraday Current Day: "
                                  : L"End Processing Intraday Backfill: ") +
                          quote->GetSymbol(),
                      true);
    (currentDay ? quote->historyInFlight : quote->backfillInFlight).store(0);
    targetQuote_ = nullptr;
    if (notifyWindow_) PostMessage(notifyWindow_, kMsgQuotesChanged, static_cast<WPARAM>(jobSourceId_), 0);
    if (!ibClient_) jobSourceId_ = 0;
    jobKind_ = kNoJob;
    connection.reset();
    done_.store(false, std::memory_order_release);
    idle_.store(true, std::memory_order_release);
}
