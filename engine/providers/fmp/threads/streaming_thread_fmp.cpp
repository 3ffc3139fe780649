#include "engine/providers/fmp/threads/streaming_thread_fmp.h"

#include <chrono>

#include "engine/core/status_logs.h"
#include "engine/providers/fmp/fmp_answer_class.h"
#include "engine/providers/fmp/fmp_historic_simple.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "platform/win/messages.h"
#include "platform/win/monotonic_clock.h"

IMPLEMENT_DYNCREATE(CStreamingThreadFMP, CPollingQuoteThread)

namespace {

constexpr std::int32_t kOptionFmpBidAsk = 445;
constexpr std::int32_t kOptionApiKey = 261;
constexpr int kFmpHistoricalLog = 1037;
// FMP's limit reply asks for this pause before the next request.
constexpr std::chrono::milliseconds kFmpLimitPause{40000};

}  // namespace

bool CStreamingThreadFMP::StartQuoteCycle(const std::vector<CQuote2*>& quotes) {
    if (GetFMPRequestCatalog().quotesBlocked.load()) return true;
    size_t next = 0;
    for (;;) {
        if (stopRequested.load()) return false;
        CQuoteBatch batch = NextQuoteBatch(quotes, next, kBatchSize, false);
        if (batch.count == 0) return true;
        StartFetch(CFMPHistoricSimple::kKindQuote, batch);
    }
}

bool CStreamingThreadFMP::StartFetch(int kind, const CQuoteBatch& batch, int retries) {
    auto client = std::make_unique<CFMPHistoricSimple>();
    client->notifyWindow = notifyWindow;
    client->Open();
    client->symbol = batch.first;
    client->moreSymbols = batch.others;
    client->lastPath = client->FormatRequestPath(kind);
    const CString path = client->lastPath;
    auto done = [this, kind, batch, retries](CjovCurlSingle& request) {
        OnFetchAnswer(kind, static_cast<CFMPHistoricSimple&>(request), batch, retries);
    };
    if (!StartBatchRequest(std::move(client), path, batch.quotes, std::move(done))) return false;
    GetFMPRequestCatalog().CountApiCall();
    return true;
}

void CStreamingThreadFMP::OnFetchAnswer(int kind, CFMPHistoricSimple& client, const CQuoteBatch& batch,
                                        int retries) {
    if (client.TakeError()) {
        // Failed, hung or cut off: the quotes keep their values and are asked at the next cycle.
        ReportFailedTransfer(client, kFmpHistoricalLog);
        return;
    }
    // A refusal's body is still read: FMP's limit answer is one.
    const bool refused = TellRefusal(client.m_nResponseCode, kOptionApiKey);
    client.CopyResponseToAnsiString();
    client.ClassifyAnswer();
    // Any other refusal, told above, is no list of quotes, whatever its body holds.
    if (refused && client.lastClass != kFMPAnswerLimit) return;
    std::map<CString, CQuote2*> quotes = batch.quotes;
    CString reason;
    switch (client.ReadQuotesAnswer(kind, quotes, &reason)) {
        case CFMPHistoricSimple::QuotesAnswer::kLimit:
            // The limit reply: the same request goes again after FMP's pause (its quotes stay
            // asked meanwhile), a bounded number of times; no cycle starts during the pause.
            NoteAnswerDeferred();
            HoldCyclesFor(kFmpLimitPause);
            if (retries < kLimitRetries) {
                HoldQuotes(batch.quotes);
                limitRetries_.push_back(
                    {jov::MonotonicClock::Now() + kFmpLimitPause, kind, batch, retries + 1});
            }
            return;
        case CFMPHistoricSimple::QuotesAnswer::kUnreadable:
            NoteUnreadableAnswer(reason);
            return;
        case CFMPHistoricSimple::QuotesAnswer::kNotUsable:
            break;
        case CFMPHistoricSimple::QuotesAnswer::kApplied:
            NoteAnswerServed();
            break;
    }
    if (kind == CFMPHistoricSimple::kKindQuote) {
        if (LongOption(kOptionFmpBidAsk) == 1) StartFetch(CFMPHistoricSimple::kKindRealTimePrice, batch);
        AddStatusLine(sourceId, L"Connection OK");
        NoteRequestSucceeded();
    }
}

void CStreamingThreadFMP::OnTick() {
    const jov::MonotonicClock::time_point now = jov::MonotonicClock::Now();
    std::vector<CLimitRetry> due;
    for (auto retry = limitRetries_.begin(); retry != limitRetries_.end();) {
        if (retry->notBefore <= now) {
            due.push_back(std::move(*retry));
            retry = limitRetries_.erase(retry);
        } else {
            ++retry;
        }
    }
    for (const CLimitRetry& retry : due) {
        StartFetch(retry.kind, retry.batch, retry.retries);
        ReleaseQuotes(retry.batch.quotes);
    }
}

void CStreamingThreadFMP::DropPending() {
    for (const CLimitRetry& retry : limitRetries_) ReleaseQuotes(retry.batch.quotes);
    limitRetries_.clear();
}
