#include "engine/streaming/polling_threads.h"

#include <algorithm>
#include <cmath>

#include "common/settings/source_ids.h"
#include "engine/core/status_logs.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_change_sequence.h"
#include "engine/quotes/quote_stream.h"
#include "engine/settings/global_options.h"
#include "engine/streaming/quote_batch.h"
#include "platform/win/clock.h"
#include "platform/win/messages.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNAMIC(CIntervalStreamingThread, CStreamingThread)
IMPLEMENT_DYNAMIC(CPollingQuoteThread, CIntervalStreamingThread)

namespace {

constexpr std::int32_t kOptionPaused = 42;
constexpr int kFieldLastUpdate = 135;

bool IsMarketDayOpen() {
    const CGlobalOptions* options = GetGlobalOptions();
    return !options || options->GetMarketTime().IsWithinMarketDay();
}

}  // namespace

// ---- The interval timer -----------------------------------------------------------------

void CIntervalStreamingThread::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, kTickMilliseconds, nullptr);
}

std::int32_t CIntervalStreamingThread::LongOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : 0;
}

bool CIntervalStreamingThread::PausedUnlessWoken() const {
    return LongOption(kOptionPaused) == 1 && !updateInterval.woken.load();
}

void CIntervalStreamingThread::OnTimerPass() {
    // A provider's outage is answered once it lasts past its bound, whenever the next poll is.
    CheckProviderBound();
    if (stopRequested.load() || updateInterval.IsDue()) RunPass();
}

// ---- The batch pass ---------------------------------------------------------------------

CPollingQuoteThread::CPollingQuoteThread() {
    transfers_.SetRecycler(
        [this](std::unique_ptr<CjovCurlSingle> request) { KeepFinishedRequest(std::move(request)); });
}

int CPollingQuoteThread::ExitInstance() {
    transfers_.Clear();
    asked_.Clear();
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
    if (succeededToTell_) {
        succeededToTell_ = false;
        Notify(kMsgProviderRequestOutcome, 0, kRequestSucceeded);
    }
    // Records that waited for their answer can be let go of now.
    if (publishPending) Publish();
    if (unchangedToTell_ && transfers_.Count() == 0) TellReadUnchanged();
}

void CPollingQuoteThread::TellReadUnchanged() {
    unchangedToTell_ = false;
    Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), kQuotesReadUnchanged);
}

bool CPollingQuoteThread::DetachQuote(CQuote2* quote) {
    if (asked_.IsHeld(quote)) return false;
    return CIntervalStreamingThread::DetachQuote(quote);
}

void CPollingQuoteThread::HoldCyclesFor(std::chrono::milliseconds pause) {
    holdUntil_ = std::max(holdUntil_, jov::MonotonicClock::Now() + pause);
}

void CPollingQuoteThread::NoteUnreadableAnswer(const CString& reason) {
    if (!failureNotices_.IsFirst(CAnswerFailureNotices::Kind::kUnreadable)) return;
    AddStatusLine(sourceId, L"Unreadable answer, asked again at the next update: " + reason);
}

void CPollingQuoteThread::ReportFailedTransfer(CjovCurlSingle& request, int logId) {
    if (request.IsPeerUnreachable() || failureNotices_.IsFirst(CAnswerFailureNotices::Kind::kTransfer))
        request.ReportError(logId);
}

bool CPollingQuoteThread::TellRefusal(int responseCode, std::int32_t keyOption) {
    if (responseCode < CjovCurlSingle::kFirstRefusedStatus) {
        NoteKeyRefused(false);
        return false;
    }
    // The reason is in the log before a quote says it is refused: whoever sees the refusal and
    // looks at the log finds why.
    if (failureNotices_.IsFirst(CAnswerFailureNotices::Kind::kRefusal, responseCode))
        AddStatusLine(sourceId, CjovCurlSingle::RefusedAnswerText(responseCode, keyOption));
    if (responseCode == CjovCurlSingle::kKeyRefusedStatus) NoteKeyRefused(true);
    return true;
}

void CPollingQuoteThread::TellResting(const std::vector<CString>& symbols) {
    if (symbols.empty()) return;
    // Once per symbol and closed market day: a watched value that stands still says why.
    CString line;
    if (symbols.size() == 1)
        line.Format(L"Market day closed: %s was updated today and is asked again when the market day opens",
                    symbols.front().GetString());
    else
        line.Format(
            L"Market day closed: %s and %d more were updated today and are asked again when the "
            L"market day opens",
            symbols.front().GetString(), static_cast<int>(symbols.size() - 1));
    AddStatusLine(sourceId, line);
}

void CPollingQuoteThread::HoldQuotes(const std::map<CString, CQuote2*>& batch) {
    for (const auto& [symbol, quote] : batch) asked_.Hold(quote);
}

void CPollingQuoteThread::ReleaseQuotes(const std::map<CString, CQuote2*>& batch) {
    for (const auto& [symbol, quote] : batch) ReleaseQuote(quote);
}

void CPollingQuoteThread::ReleaseQuote(CQuote2* quote) { asked_.Release(quote); }

bool CPollingQuoteThread::StartBatchRequest(std::unique_ptr<CjovCurlSingle> request, const CString& path,
                                            const std::map<CString, CQuote2*>& batch,
                                            CTransferSet::Completion completion) {
    // The request keeps the records it holds, not a copy of the batch with its symbols.
    auto held = std::make_shared<std::vector<CQuote2*>>();
    held->reserve(batch.size());
    for (const auto& [symbol, quote] : batch) held->push_back(quote);
    return StartBatchRequest(std::move(request), path, std::move(held), std::move(completion));
}

bool CPollingQuoteThread::StartBatchRequest(std::unique_ptr<CjovCurlSingle> request, const CString& path,
                                            HeldQuotes held, CTransferSet::Completion completion) {
    request->SetTransferBound(updateInterval.TransferBound());
    for (CQuote2* quote : *held) asked_.Hold(quote);
    // An answer that changed quotes is told at once; the answers that changed nothing are told
    // once, when no request is out any more (PumpTransfers), and raise no change counter.
    auto done = [this, completion = std::move(completion), held](CjovCurlSingle& request) {
        const std::uint32_t changesBefore = QuoteChangesNotedOnThisThread();
        // An error left for the completion to take: the request failed, or was not tried.
        const bool answered = request.m_szErrorBuffer[0] == 0;
        answerOutcome_ = AnswerOutcome::kFailed;
        completion(request);
        for (CQuote2* quote : *held) asked_.Release(quote, answered);
        if (answerOutcome_ == AnswerOutcome::kServed) failureNotices_.EndRun();
        // Once the provider has been out, or has answered nothing that serves, past its bound,
        // quotes that wait say so.
        if (request.IsPeerUnreachable())
            FollowProvider(request.PeerBackoff());
        else if (answerOutcome_ != AnswerOutcome::kDeferred)
            NoteProviderFailing(answerOutcome_ == AnswerOutcome::kFailed);
        if (QuoteChangesNotedOnThisThread() != changesBefore)
            Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
        else
            unchangedToTell_ = true;
    };
    const bool started = transfers_.Start(std::move(request), path, std::move(done));
    if (!started)
        for (CQuote2* quote : *held) ReleaseQuote(quote);
    return started;
}

void CPollingQuoteThread::RunPass() {
    if (stopRequested.load() && !passRunning) {
        transfers_.Clear();
        DropPending();
        asked_.Clear();
        stopDone = true;
        return;
    }
    if (passRunning || PausedUnlessWoken()) return;
    CStreamingThread::RunPass();
    // A rate-limit pause holds the next cycle back; the wish for it stays until then.
    if (jov::MonotonicClock::Now() < holdUntil_) return;
    passRunning = true;
    // Kept from pass to pass: at rest every pass chooses as many quotes as the last.
    std::vector<CQuote2*>& chosen = chosen_;
    chosen.clear();
    std::vector<CString> resting;
    bool any = false;
    {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        any = !symbolLists.m_quoteMap.empty();
        const bool open = IsMarketDayOpen();
        const bool all = open || updateInterval.woken.load();
        if (open) toldResting_.clear();
        const double today = std::floor(jov::Clock::OleNow());
        asked_.Trim(symbolLists.m_attachedQuotes.size());
        for (CQuote2* quote : symbolLists.m_attachedQuotes) {
            // A quote whose request is still out is not asked twice.
            if (asked_.IsHeld(quote)) continue;
            // Outside the session a session symbol already updated today has nothing new.
            if (all || !IsSessionSymbol(quote->GetSymbol()) ||
                std::floor(quote->GetValue(kFieldLastUpdate)) != today)
                chosen.push_back(quote);
            else if (toldResting_.insert(quote->GetSymbol()).second)
                resting.push_back(quote->GetSymbol());
        }
    }
    // The quotes whose last request failed go first, so that the requests a provider drops are
    // not those of the same batch at every cycle.
    if (asked_.AnyWaiting())
        std::stable_partition(chosen.begin(), chosen.end(),
                              [this](CQuote2* quote) { return asked_.Waits(quote); });
    TellResting(resting);
    if (any) {
        updateInterval.forced = false;
        const size_t running = transfers_.Count();
        if (StartQuoteCycle(chosen)) {
            updateInterval.MarkRun();
            updateInterval.woken = false;
            // A cycle that asked nothing is done at once; the others tell as their answers end.
            if (transfers_.Count() == running) TellReadUnchanged();
        }
    }
    passRunning = false;
    if (transfers_.Count() > 0) PumpTransfers(0);
    RestartTimer();
    if (stopRequested.load()) stopDone = true;
}
