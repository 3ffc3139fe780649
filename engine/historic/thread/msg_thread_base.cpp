#include "engine/historic/thread/msg_thread_base.h"

#include <memory>

#include "engine/core/status_logs.h"
#include "engine/core/thread_name.h"
#include "engine/historic/thread/data_connection.h"
#include "engine/historic/thread/data_connection_table.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

IMPLEMENT_DYNCREATE(CMsgThreadBase, CWinThread)

BEGIN_MESSAGE_MAP(CMsgThreadBase, CWinThread)
ON_THREAD_MESSAGE(CMsgThreadBase::kMsgRetrieve, OnRetrieve)
ON_THREAD_MESSAGE(CMsgThreadBase::kMsgClearPending, OnClearPending)
END_MESSAGE_MAP()

void CMsgThreadBase::SetUp(int threadNumber, const CString& poolName, HWND notifyWindow) {
    threadNumber_ = threadNumber;
    poolName_ = poolName;
    notifyWindow_ = notifyWindow;
}

BOOL CMsgThreadBase::InitInstance() {
    m_bAutoDelete = FALSE;  // the pool deletes the object once the thread has ended
    CString name;
    name.Format(L"%s Msg Thread %d", poolName_.GetString(), threadNumber_);
    SetThreadName(m_nThreadID, name.ToUtf8().c_str());
    return TRUE;
}

int CMsgThreadBase::ExitInstance() { return CWinThread::ExitInstance(); }

bool CMsgThreadBase::MarkBusy() {
    bool expected = true;
    return idle_.compare_exchange_strong(expected, false, std::memory_order_acq_rel);
}

void CMsgThreadBase::ReleaseUnused() {
    done_.store(false, std::memory_order_release);
    jobSourceId_ = 0;
    idle_.store(true, std::memory_order_release);
}

void CMsgThreadBase::StartRetrieval(std::int32_t sourceId, const HistoricSymbolState* state) {
    jobSourceId_ = sourceId;
    idle_.store(false, std::memory_order_release);
    retrieval_ = std::make_unique<CHistoricRetrievalInfo>(sourceId, state, state == nullptr);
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
    std::unique_ptr<CDataConnection> connection = CreateHistoricConnection(retrieval_->sourceId, this);
    if (!connection) {
        EndWithoutConnection();
    } else {
        connection->RetrieveHistory();
        connection.reset();
        done_.store(true, std::memory_order_release);
    }
    if (jobKind_ == kMarketDay)
        GetStatusLog(jobSourceId_)->AddLine(L"End Processing Historic Quotes - by market day ", true);
}

void CMsgThreadBase::EndWithoutConnection() {
    messagePending_.store(true, std::memory_order_release);
    if (!retrieval_->barSet) {
        retrieval_->barSet = std::make_unique<CHistoricBarSet>();
        retrieval_->barSet->symbol = retrieval_->requestState.symbol;
        retrieval_->barSet->sourceId = retrieval_->sourceId;
    }
    retrieval_->barSet->ConnectionFailed = true;
    retrieval_->statusText = L"NO CONNECT";
    done_.store(true, std::memory_order_release);
}

void CMsgThreadBase::OnClearPending(WPARAM, LPARAM) { messagePending_.store(false, std::memory_order_release); }

void CMsgThreadBase::ReleaseJob() {
    retrieval_.reset();
    jobKind_ = kNoJob;
    jobSourceId_ = 0;
    done_.store(false, std::memory_order_release);
    idle_.store(true, std::memory_order_release);
}

void CMsgThreadBase::RequestStop() {
    if (!stopRequested_.exchange(true, std::memory_order_acq_rel)) return;
    // A busy thread finishes its job first; the owner asks again on its next pass.
    if (IsIdle()) PostThreadMessage(WM_QUIT, 0, 0);
}
