#include "engine/providers/tda/threads/streaming_thread_tda.h"

#include <algorithm>

#include "engine/core/json_document.h"
#include "engine/core/status_logs.h"
#include "engine/providers/tda/raw_quote_tda_fundamental.h"
#include "engine/providers/tda/tda_connect_2019.h"
#include "engine/providers/tda/tda_token.h"
#include "engine/providers/tda/tda_websocket.h"
#include "engine/providers/tda/tda_websocket_thread.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_stream.h"
#include "engine/settings/global_options.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CStreamingThreadTDA2, CStreamingThread)

namespace {

constexpr int kStreamSource = 9;
constexpr int kSnapshotSource = 12;
constexpr std::int32_t kOptionStopRetrying = 280;
constexpr UINT kMsgShowStatusLog = WM_USER + 26;

bool StopRetrying() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options && options->GetLongOption(kOptionStopRetrying) != 0;
}

}  // namespace

CStreamingThreadTDA2::CStreamingThreadTDA2() = default;

const char* CStreamingThreadTDA2::ThreadName() const {
    return sourceId == kSnapshotSource ? "Stream Thread TDA SNAP Day" : "Stream Thread TDA Day";
}

CStreamingThreadTDA2::~CStreamingThreadTDA2() = default;

void CStreamingThreadTDA2::AttachQuote(CQuote2*) {}

bool CStreamingThreadTDA2::DetachQuote(CQuote2* quote) {
    CSingleLock hold(&symbolLists.m_mutex, TRUE);
    quote->attachedToStream = 0;
    return true;
}

void CStreamingThreadTDA2::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, kTimerMilliseconds, nullptr);
}

void CStreamingThreadTDA2::Stop() {
    stopRequested = true;
    if (streamer_) streamer_->RequestStop();
    IsStopping();
    if (stopDone.load())
        ::PostThreadMessage(m_nThreadID, WM_QUIT, 0, 0);
    else
        QueuePass();
}

void CStreamingThreadTDA2::Abort() {
    if (!streamer_) return;
    if (const std::shared_ptr<CTDAWebSocket> session = streamer_->GetStreamer();
        session && streamer_->m_bRunning.load())
        session->SendLogout();
}

void CStreamingThreadTDA2::StartStreamer() {
    auto* thread = static_cast<CWebSocketThread*>(
        AfxBeginThread(RUNTIME_CLASS(CWebSocketThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (!thread) return;
    thread->m_hNotifyWindow = notifyWindow;
    thread->m_pSymbolLists = &symbolLists;
    thread->ResumeThread();
    streamer_.reset(thread);
}

void CStreamingThreadTDA2::RunPass() {
    if (inPass) return;
    inPass = true;
    if (stopRequested) {
        if (!streamer_) {
            stopDone = true;
        } else if (DWORD code = 0; !::GetExitCodeThread(*streamer_, &code) || code != STILL_ACTIVE) {
            streamer_.reset();
            stopDone = true;
        }
    } else {
        if (sourceId == kStreamSource && !streamer_) StartStreamer();
        if (sourceId == kStreamSource && streamer_ && streamer_->CheckConnection()) Abort();
        RunInstrumentPass();
        ProcessIntradayBacklog();
    }
    CStreamingThread::RunPass();
    inPass = false;
}

void CStreamingThreadTDA2::ProcessIntradayBacklog() { RunBrokerBacklog(L"TDA intraday", kStreamSource); }

bool CStreamingThreadTDA2::InstrumentsAuthorized() {
    const bool valid = RefreshTDAToken();
    if (valid) {
        if (!authNoticeShown && sourceId == kSnapshotSource)
            AddStatusLine(sourceId, L"TDA-SNAP Realtime Snapshot Quotes enabled");
        authNoticeShown = true;
        return true;
    }
    if (!authNoticeShown) {
        authNoticeShown = true;
        if (StopRetrying()) {
            AddStatusLine(sourceId,
                          L"Invalid TDAmeritrade authorization, please sign/refresh in via jov preferences / "
                          L"data source specific / TDAmeritrade)");
            Notify(kMsgShowStatusLog, 0, static_cast<LPARAM>(sourceId));
            return false;
        }
        if (sourceId == kSnapshotSource) {
            AddStatusLine(sourceId, L"TDA-SNAP Delayed Snapshot Quotes enabled (missing TDA login)");
        } else {
            AddStatusLine(sourceId,
                          L"Missing TDAmeritrade authorization, please sign in via jov preferences / data "
                          L"source specific / TDAmeritrade)");
            AddStatusLine(sourceId, L"JOV2 Delayed Snapshot Quotes enabled");
        }
    }
    return !StopRetrying();
}

void CStreamingThreadTDA2::RunInstrumentPass() {
    {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        if (symbolLists.m_freeList.empty()) return;
    }
    if (!InstrumentsAuthorized()) return;
    bool changed = false;
    for (;;) {
        std::list<CString> batch;
        {
            CSingleLock hold(&symbolLists.m_mutex, TRUE);
            auto it = symbolLists.m_freeList.begin();
            for (int i = 0; i < kInstrumentBatch && it != symbolLists.m_freeList.end(); ++i, ++it)
                batch.push_back(*it);
        }
        if (batch.empty() || stopRequested) break;
        changed = RequestInstruments(batch) || changed;
        // Answered or not, the batch's symbols are not asked for again.
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        for (const CString& symbol : batch) symbolLists.m_freeList.remove(symbol);
    }
    if (changed) Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
}

bool CStreamingThreadTDA2::RequestInstruments(const std::list<CString>& batch) {
    CTDAConnect2019 client;
    if (!client.RequestFundamentals(batch)) return false;
    const std::string text(client.ResponseView());
    client.ClearResponse();
    CJsonDocument document;
    if (text.empty() || !document.Parse(text.c_str()) || !document.document.IsObject() ||
        document.document.MemberCount() == 0)
        return false;
    if (const CGlobalOptions* options = GetGlobalOptions(); options && options->HasOwnTdaConsumerKey())
        AddStatusLine(sourceId, L"Using TDA Personal Consumer Key");
    AddStatusLine(sourceId, L"Connection OK");
    bool changed = false;
    for (CJsonItem* root = document.GetRoot(); root->hasCurrent; root->Next()) {
        std::unique_ptr<CJsonItem> entry = root->GetChild();
        if (!entry) continue;
        CRawQuoteTDAFundamental record;
        record.ReadInstrument(*entry);
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        auto found = symbolLists.m_quoteMap.find(record.symbol.text);
        if (found != symbolLists.m_quoteMap.end() && found->second &&
            found->second->UpdateFromTDAFundamental(record))
            changed = true;
        symbolLists.m_freeList.remove(record.symbol.text);
    }
    return changed;
}

namespace {

IQuoteStream* StartTdaThread(CDayQuote&) {
    return static_cast<CStreamingThreadTDA2*>(
        AfxBeginThread(RUNTIME_CLASS(CStreamingThreadTDA2), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
}

}  // namespace

void RegisterTdaStreamClass() {
    RegisterQuoteStreamClass(kStreamSource, &StartTdaThread);
    RegisterQuoteStreamClass(kSnapshotSource, &StartTdaThread);
}
