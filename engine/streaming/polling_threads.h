#pragma once
// The machinery of the streaming threads that poll a REST interface: the interval timer, and the
// batch pass that EODHD (16) and FMP (18) run on their interval and on pass requests. The
// threads themselves are in their providers' folders.

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "engine/net/transfer_set.h"
#include "engine/streaming/answer_failure_notices.h"
#include "engine/streaming/quote_batch.h"
#include "engine/streaming/quote_holds.h"
#include "engine/streaming/streaming_thread.h"
#include "platform/win/monotonic_clock.h"

// The timer of the threads that poll at their source's interval: a one-second tick that runs a
// pass once the interval has passed on the engine's clock (or a stop waits), so that the
// interval follows the settable clock and a changed interval needs no new timer.
class CIntervalStreamingThread : public CStreamingThread {
    DECLARE_DYNAMIC(CIntervalStreamingThread)
  public:
    static constexpr UINT kTickMilliseconds = 1000;

    bool IsStopping() override { return stopDone.load(); }
    void RestartTimer() override;
    void OnTimerPass() override;

  protected:
    // Whether the engine's updates are paused and no pass request woke the thread.
    bool PausedUnlessWoken() const;
    // A numeric setting of the engine's options, 0 while there are none.
    static std::int32_t LongOption(std::int32_t id);
};

// The pass shared by the threads that poll in attach order (EODHD, FMP): on their interval and
// on pass requests, unless paused, the attached quotes are chosen and one quote cycle starts
// their requests. The requests of a cycle run at once, each bounded well under the interval,
// and the thread stays free while they run: every answer is read as soon as it has come, a
// request that hangs holds only its own quotes (they are not asked again while it is out), and
// new quotes and the next cycle are served meanwhile.
class CPollingQuoteThread : public CIntervalStreamingThread {
    DECLARE_DYNAMIC(CPollingQuoteThread)
  public:
    // While requests are out the timer ticks this often, to read their answers.
    static constexpr UINT kPumpMilliseconds = 50;

    CPollingQuoteThread();
    int ExitInstance() override;
    void RestartTimer() override;
    void OnTimerPass() override;
    void RunPass() override;
    // A quote whose request is out is let go of once its answer has been read.
    bool DetachQuote(CQuote2* quote) override;

  protected:
    // Whether the source answers the symbol only in the North-American session (such quotes are
    // not polled again on the day they were updated while the session is closed).
    virtual bool IsSessionSymbol(const CString& symbol) const = 0;
    // Starts the requests of one cycle over the chosen quotes, none of which has a request out;
    // true when it completed (not cut short by a stop).
    virtual bool StartQuoteCycle(const std::vector<CQuote2*>& quotes) = 0;

    // The records a request holds, shared with what its answer is read with.
    using HeldQuotes = std::shared_ptr<const std::vector<CQuote2*>>;
    // Starts one request of a cycle (opened; the transfer bound is set here). The quotes of the
    // batch count as asked until `completion` has run. False when the request refused it.
    bool StartBatchRequest(std::unique_ptr<CjovCurlSingle> request, const CString& path, HeldQuotes held,
                           CTransferSet::Completion completion);
    bool StartBatchRequest(std::unique_ptr<CjovCurlSingle> request, const CString& path,
                           const std::map<CString, CQuote2*>& batch, CTransferSet::Completion completion);
    // The quotes count as asked (not asked again, not freed) until released, once per hold.
    void HoldQuotes(const std::map<CString, CQuote2*>& batch);
    void ReleaseQuotes(const std::map<CString, CQuote2*>& batch);
    void ReleaseQuote(CQuote2* quote);
    // Runs on every timer tick, before a due pass.
    virtual void OnTick() {}
    // Drops what a subclass keeps for later (stop).
    virtual void DropPending() {}
    // Takes each request of StartBatchRequest once its completion has run; by default it goes.
    // A subclass may keep it for a later batch (its handle, connection and buffers stay).
    virtual void KeepFinishedRequest(std::unique_ptr<CjovCurlSingle> /*request*/) {}
    // No cycle starts before this engine-clock time (a provider's rate limit asked for a pause).
    void HoldCyclesFor(std::chrono::milliseconds pause);
    // A request of the cycle succeeded: the tray hears it once the answers of this pump are
    // read, once for all of them rather than once per request.
    void NoteRequestSucceeded() { succeededToTell_ = true; }
    // A completion says what it found in its answer; an answer it says nothing of failed. Once
    // the answers have failed past the outage bound, the quotes that wait for their first value
    // say that the source cannot serve them, as they do when its host is down.
    // Served: values for its quotes, or symbols the provider does not know. The failures told
    // so far are told again when they come back.
    void NoteAnswerServed() { answerOutcome_ = AnswerOutcome::kServed; }
    // Deferred: the provider asked for a pause (its limit reply), which neither serves nor fails.
    void NoteAnswerDeferred() { answerOutcome_ = AnswerOutcome::kDeferred; }
    // An answer whose HTTP status is a refusal (400 and above) is told in the source's log as
    // failed, never as a working connection, once while the answers keep failing; a refused key
    // (401) has the quotes that wait for their first value say that the source does not serve
    // them, until an answer to a key the provider takes. True when the answer was a refusal.
    bool TellRefusal(int responseCode, std::int32_t keyOption);
    // Reports an unreadable answer once while the answers keep failing.
    void NoteUnreadableAnswer(const CString& reason);
    // Writes the error of a failed transfer to status log `logId`: a peer that cannot be reached
    // once per outage (its back-off tells), any other failure (given up at its bound, cut off,
    // its certificate refused) once while the answers keep failing.
    void ReportFailedTransfer(CjovCurlSingle& request, int logId);

  private:
    // Runs the completions of the requests that ended, waiting up to waitMs for one.
    void PumpTransfers(int waitMs);
    // The notice that answers were read and changed no quote.
    void TellReadUnchanged();
    // Says in the source's log which session symbols rest until the market day opens.
    void TellResting(const std::vector<CString>& symbols);
    void SetTimerPeriod(UINT milliseconds);

    enum class AnswerOutcome { kFailed, kServed, kDeferred };

    CTransferSet transfers_;
    // The quotes whose requests are out.
    CQuoteHolds asked_;
    std::vector<CQuote2*> chosen_;  // the quotes of the running pass
    UINT timerPeriod_ = 0;
    jov::MonotonicClock::time_point holdUntil_{};  // no cycle starts before it
    // What the completion that runs found in its answer.
    AnswerOutcome answerOutcome_ = AnswerOutcome::kFailed;
    CAnswerFailureNotices failureNotices_;
    // An answer that changed nothing was read and not told yet.
    bool unchangedToTell_ = false;
    // A request succeeded and the tray was not told yet.
    bool succeededToTell_ = false;
    // The session symbols told to rest while the market day is closed (emptied when it opens).
    std::set<CString> toldResting_;
};
