#include "engine/providers/tradier/threads/streaming_thread_tradier.h"

#include "engine/providers/tradier/tradier_info.h"
#include "engine/providers/tradier/tradier_request.h"

IMPLEMENT_DYNCREATE(CStreamingThreadTradier, CBrokerPollingThread)

namespace {
IQuoteStream* StartTradierThread(CDayQuote&) {
    return static_cast<CStreamingThreadTradier*>(
        AfxBeginThread(RUNTIME_CLASS(CStreamingThreadTradier), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
}
}  // namespace

BOOL CStreamingThreadTradier::InitInstance() {
    const BOOL started = CBrokerPollingThread::InitInstance();
    EnableTicks("Tradier Thread");
    return started;
}

CSourceInfoBase* CStreamingThreadTradier::Holder() { return GetTradierHolder(); }

bool CStreamingThreadTradier::IsSignedIn(CSourceInfoBase& holder) {
    holder.pendingCheck.store(true);
    if (holder.signedIn.load()) return true;
    CTradierInfo* tradier = GetTradierHolder();
    return tradier && tradier->EnsureAccessToken();
}

bool CStreamingThreadTradier::MayPoll() {
    const CTradierInfo* holder = GetTradierHolder();
    return holder && holder->quotaResetTime.load() <= 0;
}

bool CStreamingThreadTradier::PollBatch(const CString& encodedList, std::map<CString, CQuote2*>& quotes,
                                        bool& changed) {
    CTradierSimpleRequest request;
    request.PrepareBearerRequest();
    return request.RequestQuotes(encodedList, quotes, false, changed);
}

void RegisterTradierStreamClass() { RegisterQuoteStreamClass(CTradierInfo::kSourceId, &StartTradierThread); }
