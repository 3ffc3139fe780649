#include "engine/providers/etrade/threads/streaming_thread_etrade.h"

#include "engine/providers/etrade/etrade_connect.h"
#include "engine/providers/etrade/etrade_info.h"

IMPLEMENT_DYNCREATE(CStreamingThreadETrade, CBrokerPollingThread)

namespace {
// The quote set of source 3 starts the thread suspended and sets it up itself.
IQuoteStream* StartETradeThread(CDayQuote&) {
    return static_cast<CStreamingThreadETrade*>(
        AfxBeginThread(RUNTIME_CLASS(CStreamingThreadETrade), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
}
}  // namespace

BOOL CStreamingThreadETrade::InitInstance() {
    const BOOL started = CBrokerPollingThread::InitInstance();
    EnableTicks("ETrade Thread");
    return started;
}

CSourceInfoBase* CStreamingThreadETrade::Holder() { return GetETradeHolder(); }

bool CStreamingThreadETrade::PollBatch(const CString& encodedList, std::map<CString, CQuote2*>& quotes,
                                       bool& changed) {
    CETradeConnect connect(*GetETradeHolder());
    const CString path = CETradeConnect::QuotePath(encodedList);
    if (!connect.SignRequest(path) || !connect.Perform(path, CString(), false)) return false;
    if (connect.ReadQuotes(quotes)) changed = true;
    return true;
}

void RegisterETradeStreamClass() { RegisterQuoteStreamClass(3, &StartETradeThread); }
