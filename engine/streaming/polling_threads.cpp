#include "engine/streaming/polling_threads.h"

#include <algorithm>
#include <cmath>

#include "common/options/source_ids.h"
#include "engine/core/status_logs.h"
#include "engine/core/unreadable_value_log.h"
#include "engine/options/global_options.h"
#include "engine/providers/eodhd/eodhd_historic_simple.h"
#include "engine/providers/eodhd/eodhd_real_time_row.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/providers/fmp/fmp_historic_simple.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/quote_batch.h"
#include "engine/streaming/stream_class_starters.h"
#include "engine/streaming/streaming_thread_eodhd_ws.h"
#include "engine/streaming/streaming_thread_fmp_ws.h"
#include "engine/streaming/streaming_thread_ib.h"
#include "engine/streaming/streaming_thread_iqfeed.h"
#include "platform/win/clock.h"
#include "platform/win/messages.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"

IMPLEMENT_DYNAMIC(CIntervalStreamingThread, CStreamingThread)
IMPLEMENT_DYNAMIC(CPollingQuoteThread, CIntervalStreamingThread)
IMPLEMENT_DYNCREATE(CStreamingThreadEODHD, CPollingQuoteThread)
IMPLEMENT_DYNCREATE(CStreamingThreadFMP, CPollingQuoteThread)

namespace {

constexpr std::int32_t kOptionPaused = 42;
constexpr std::int32_t kOptionFmpBidAsk = 445;
constexpr int kFieldLastUpdate = 135;
constexpr int kEodhdHistoricalLog = 1031;
constexpr int kFmpHistoricalLog = 1037;
// FMP's limit reply asks for this pause before the next request.
constexpr std::chrono::milliseconds kFmpLimitPause{40000};
constexpr size_t kMaxLineLength = 2046;

std::int32_t LongOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : 0;
}

bool IsMarketDayOpen() {
    const CGlobalOptions* options = GetGlobalOptions();
    return !options || options->GetMarketTime().IsWithinMarketDay();
}

bool Holds(std::string_view text, std::string_view marker) {
    return text.find(marker) != std::string_view::npos;
}

}  // namespace

// ---- The interval timer -----------------------------------------------------------------

void CIntervalStreamingThread::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, kTickMilliseconds, nullptr);
}

bool CIntervalStreamingThread::PausedUnlessWoken() const {
    return LongOption(kOptionPaused) == 1 && !updateInterval.woken.load();
}

void CIntervalStreamingThread::OnTimerPass() {
    if (stopRequested.load() || updateInterval.IsDue()) RunPass();
}

// ---- EODHD and FMP ----------------------------------------------------------------------

int CPollingQuoteThread::ExitInstance() {
    transfers_.Clear();
    asked_.clear();
    return CIntervalStreamingThread::ExitInstance();
}

void CPollingQuoteThread::SetTimerPeriod(UINT milliseconds) {
    if (timerId && timerPeriod_ == milliseconds) return;
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, milliseconds, nullptr);
    timerPeriod_ = milliseconds;
}

void CPollingQuoteThread::RestartTimer() {
    SetTimerPeriod(transfers_.Count() > 0 ? kPumpMilliseconds : kTickMilliseconds);
}

void CPollingQuoteThread::OnTimerPass() {
    if (transfers_.Count() > 0) PumpTransfers(0);
    if (!stopRequested.load()) OnTick();
    CIntervalStreamingThread::OnTimerPass();
    RestartTimer();
}

void CPollingQuoteThread::PumpTransfers(int waitMs) {
    transfers_.Pump(waitMs);
    // Records that waited for their answer can be let go of now.
    if (publishPending) Publish();
}

bool CPollingQuoteThread::DetachQuote(CQuote2* quote) {
    if (asked_.count(quote) > 0) return false;
    return CIntervalStreamingThread::DetachQuote(quote);
}

void CPollingQuoteThread::HoldCyclesFor(std::chrono::milliseconds pause) {
    holdUntil_ = std::max(holdUntil_, jov::Clock::OleNow() + pause.count() / 86400000.0);
}

void CPollingQuoteThread::NoteUnreadableAnswer(const CString& reason) {
    if (unreadableReported_) return;
    unreadableReported_ = true;
    AddStatusLine(sourceId, L"Unreadable answer, asked again at the next update: " + reason);
}

void CPollingQuoteThread::HoldQuotes(const std::map<CString, CQuote2*>& batch) {
    for (const auto& [symbol, quote] : batch) asked_.insert(quote);
}

void CPollingQuoteThread::ReleaseQuotes(const std::map<CString, CQuote2*>& batch) {
    for (const auto& [symbol, quote] : batch) {
        auto found = asked_.find(quote);
        if (found != asked_.end()) asked_.erase(found);
    }
}

bool CPollingQuoteThread::StartBatchRequest(std::unique_ptr<CjovCurlSingle> request, const CString& path,
                                            const std::map<CString, CQuote2*>& batch,
                                            CTransferSet::Completion completion) {
    request->SetTransferBound(updateInterval.TransferBound());
    HoldQuotes(batch);
    // Whatever its outcome, an ended request is a moment for the engine to look at the quotes.
    auto done = [this, completion = std::move(completion), batch](CjovCurlSingle& request) {
        completion(request);
        ReleaseQuotes(batch);
        // Once the provider has been out past its bound, quotes that wait say so.
        FollowProvider(request.IsPeerUnreachable() ? request.PeerBackoff() : nullptr);
        Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
    };
    const bool started = transfers_.Start(std::move(request), path, std::move(done));
    if (!started) ReleaseQuotes(batch);
    return started;
}

void CPollingQuoteThread::RunPass() {
    if (stopRequested.load() && !passRunning) {
        transfers_.Clear();
        DropPending();
        asked_.clear();
        stopDone = true;
        return;
    }
    if (passRunning || PausedUnlessWoken()) return;
    CStreamingThread::RunPass();
    // A rate-limit pause holds the next cycle back; the wish for it stays until then.
    if (jov::Clock::OleNow() < holdUntil_) return;
    passRunning = true;
    std::vector<CQuote2*> chosen;
    bool any = false;
    {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        any = !symbolLists.m_quoteMap.empty();
        const bool all = IsMarketDayOpen() || updateInterval.woken.load();
        const double today = std::floor(jov::Clock::OleNow());
        for (CQuote2* quote : symbolLists.m_attachedQuotes) {
            // A quote whose request is still out is not asked twice.
            if (asked_.count(quote) > 0) continue;
            // Outside the session a session symbol already updated today has nothing new.
            if (all || !IsSessionSymbol(quote->GetSymbol()) ||
                std::floor(quote->GetValue(kFieldLastUpdate)) != today)
                chosen.push_back(quote);
        }
    }
    if (any) {
        updateInterval.forced = false;
        const size_t running = transfers_.Count();
        if (StartQuoteCycle(chosen)) {
            updateInterval.lastRun = jov::Clock::OleNow();
            updateInterval.woken = false;
            // A cycle that asked nothing is done at once; the others tell as their answers end.
            if (transfers_.Count() == running) Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
        }
    }
    passRunning = false;
    if (transfers_.Count() > 0) PumpTransfers(0);
    RestartTimer();
    if (stopRequested.load()) stopDone = true;
}

bool CStreamingThreadEODHD::IsSessionSymbol(const CString& symbol) const {
    return IsSymbolSupported(symbol, 16);
}

bool CStreamingThreadEODHD::StartQuoteCycle(const std::vector<CQuote2*>& quotes) {
    CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    if (catalog.SnapshotRefused.load()) return true;
    size_t next = 0;
    for (;;) {
        if (stopRequested.load()) return false;
        CQuoteBatch batch = NextQuoteBatch(quotes, next, kBatchSize, true);
        if (batch.count == 0) return true;
        auto client = std::make_unique<CEODHDHistoricSimple>();
        client->notifyWindow = notifyWindow;
        client->Open();
        client->symbol = batch.first;
        client->extraSymbols = batch.others;
        client->lastPath = client->BuildRequestPath(CEODHDHistoricSimple::kKindRealTime);
        const CString path = client->lastPath;
        StartBatchRequest(std::move(client), path, batch.quotes,
                          [this, quotes = batch.quotes](CjovCurlSingle& request) mutable {
                              OnBatchAnswer(request, quotes);
                          });
    }
}

void CStreamingThreadEODHD::OnBatchAnswer(CjovCurlSingle& request, std::map<CString, CQuote2*>& batch) {
    auto& client = static_cast<CEODHDHistoricSimple&>(request);
    // Nearly used up, the minute's requests hold the next cycle back instead of this thread.
    const std::chrono::milliseconds pause = client.rateLimit.Read(client.m_headerLines);
    if (pause.count() > 0) HoldCyclesFor(pause);
    if (client.TakeError()) {
        // A transfer that failed, hung or was cut off is no connection to report as working;
        // its quotes keep their values and are asked again at the next cycle.
        client.ReportError(kEodhdHistoricalLog);
        return;
    }
    AddStatusLine(sourceId, L"Connection OK");
    Notify(kMsgProviderRequestOutcome, 0, kRequestSucceeded);
    ReadAnswer(client.ResponseView(), batch);
}

void CStreamingThreadEODHD::ReadAnswer(std::string_view body, std::map<CString, CQuote2*>& batch) {
    if (body.empty()) return;
    if (Holds(body, "<!DOCTYPE html>") || Holds(body, "><title>502 Bad Gateway</title>")) return;
    CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    if (Holds(body, "You exceeded your daily API requests")) {
        catalog.DailyLimitReached = true;
        return;
    }
    if (Holds(body, "Forbidden")) {
        AddStatusLine(sourceId, L"Snapshot Data Feed: No Access");
        catalog.SnapshotRefused = true;
        // The quotes that never got data will not get any: the subscription does not hold them.
        SetNotServing(kNotSubscribed);
    }
    // Lines after the column heading; text after the last line feed is not a whole line.
    size_t end = body.find('\n');
    while (end != std::string_view::npos) {
        const size_t start = end + 1;
        end = body.find('\n', start);
        if (end == std::string_view::npos) break;
        const std::string_view line = body.substr(start, end - start);
        if (line.size() > kMaxLineLength) break;
        const CEODHDRealTimeRow row{CString(jov::WideFromUtf8(std::string(line)))};
        auto found = batch.find(row.code);
        if (found == batch.end()) continue;
        found->second->UpdateFromEODHD(row);
        if (row.badColumn != 0) {
            CString where;
            where.Format(L"column %d of line", row.badColumn);
            ReportUnreadableValue(sourceId, row.code, where, CString(jov::WideFromUtf8(std::string(line))));
        }
    }
}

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
        client.ReportError(kFmpHistoricalLog);
        return;
    }
    client.CopyResponseToAnsiString();
    client.ClassifyAnswer();
    std::map<CString, CQuote2*> quotes = batch.quotes;
    CString reason;
    switch (client.ReadQuotesAnswer(kind, quotes, &reason)) {
        case CFMPHistoricSimple::QuotesAnswer::kLimit:
            // The limit reply: the same request goes again after FMP's pause (its quotes stay
            // asked meanwhile), a bounded number of times; no cycle starts during the pause.
            HoldCyclesFor(kFmpLimitPause);
            if (retries < kLimitRetries) {
                HoldQuotes(batch.quotes);
                limitRetries_.push_back(
                    {jov::Clock::OleNow() + kFmpLimitPause.count() / 86400000.0, kind, batch, retries + 1});
            }
            return;
        case CFMPHistoricSimple::QuotesAnswer::kUnreadable:
            NoteUnreadableAnswer(reason);
            return;
        case CFMPHistoricSimple::QuotesAnswer::kNotUsable:
        case CFMPHistoricSimple::QuotesAnswer::kApplied:
            break;
    }
    NoteReadableAnswer();
    if (kind == CFMPHistoricSimple::kKindQuote) {
        if (LongOption(kOptionFmpBidAsk) == 1) StartFetch(CFMPHistoricSimple::kKindRealTimePrice, batch);
        AddStatusLine(sourceId, L"Connection OK");
        Notify(kMsgProviderRequestOutcome, 0, kRequestSucceeded);
    }
}

void CStreamingThreadFMP::OnTick() {
    const double now = jov::Clock::OleNow();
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

// ---- Registration -----------------------------------------------------------------------

void RegisterPollingStreamClasses() {
    RegisterQuoteStreamClass(16, &StartThread<CStreamingThreadEODHD>);
    RegisterQuoteStreamClass(18, &StartThread<CStreamingThreadFMP>);
    RegisterQuoteStreamClass(CjovWSocketsEODHD::kSourceId, &StartThread<CStreamingThreadEODHD_WS>);
    RegisterQuoteStreamClass(CjovWSocketsFMP::kSourceId, &StartThread<CStreamingThreadFMP_WS>);
    RegisterIBStreamClass();
    RegisterIQFeedStreamClass();
}
