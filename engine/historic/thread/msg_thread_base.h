#pragma once
// CMsgThreadBase: a worker thread of a message-thread pool that runs one retrieval of missing
// history at a time through the source's historical connection. The owner hands it a job
// (StartRetrieval), the thread runs it to the end and sets done last; the owner takes the result
// over on its own thread and releases the job, which sets idle last. The hand-over flags are
// atomics so that each side sees the other's writes in that order.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/historic_symbol_state.h"
#include "platform/win/cstring.h"
#include "platform/win/win_thread.h"
#include "platform/win/win_types.h"

class CHistDBManager;
class CQuote2;
class IIBHistoryClient;

class CMsgThreadBase : public CWinThread {
    DECLARE_DYNCREATE(CMsgThreadBase)
  public:
    // Job kinds of the thread.
    enum JobKind : std::int32_t {
        kNoJob = 0,
        kDayBars = 1,
        kWeekBars = 2,
        kMonthBars = 3,
        kIntradayBackfill = 4,
        kMarketDay = 5,
        kIntradayBars = 7,
        kCurrentDayIntraday = 8,
    };
    static constexpr UINT kMsgRetrieve = 0x0400 + 9;       // 1033
    static constexpr UINT kMsgClearPending = 0x0400 + 11;  // 1035
    static constexpr UINT kMsgProcessDay = 0x0400 + 12;    // 1036

    CMsgThreadBase();
    ~CMsgThreadBase() override;

    // Hands the thread a retrieval for the source (no state: a whole market day); on the owner's
    // thread, with the thread marked busy.
    void StartRetrieval(std::int32_t sourceId, const HistoricSymbolState* state,
                        std::uint64_t addressEra = 0);
    // Ends the job after the owner took the result over: the thread is idle again.
    void ReleaseJob();
    // The first call only records the request; a later call ends an idle thread (a busy one
    // ends at the first call after its job).
    virtual void RequestStop();
    // Day jobs of a streaming thread's backfill pool, on the owner's thread with the thread
    // marked busy: the live quote's recent intraday bars (kind 4) or today's bars for its
    // intraday store (kind 8), through the broker connection of the real-time source (9 TD
    // Ameritrade, 22 Tradier). The record's requested flag stays set until the job has run; the
    // thread is idle again by itself afterwards. The record must outlive the job.
    virtual void StartIntradayBackfill(std::int32_t sourceId, CQuote2* quote);
    virtual void StartCurrentDayIntraday(std::int32_t sourceId, CQuote2* quote);

    BOOL InitInstance() override;
    int ExitInstance() override;

    bool IsIdle() const { return idle_.load(std::memory_order_acquire); }
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    bool IsStopRequested() const { return stopRequested_.load(std::memory_order_acquire); }
    // The owner takes a thread for a job; false when it was not idle.
    bool MarkBusy();
    // Idle again without a job having started (the owner found no work for it).
    void ReleaseUnused();
    std::int32_t GetJobKind() const { return jobKind_; }
    std::int32_t GetJobSourceId() const { return jobSourceId_; }
    CHistoricRetrievalInfo* GetRetrieval() const { return retrieval_.get(); }
    int GetThreadNumber() const { return threadNumber_; }
    const CString& GetPoolName() const { return poolName_; }
    HWND GetNotifyWindow() const { return notifyWindow_; }
    bool IsMessagePending() const { return messagePending_.load(std::memory_order_acquire); }

    // The IB private pool's thread holds the IB client; given by the owner before any job.
    void SetIBClient(std::unique_ptr<IIBHistoryClient> client);
    IIBHistoryClient* GetIBClient() const { return ibClient_.get(); }
    // Called by the IB client on this thread when the history of the current job arrived (its
    // bars in the retrieval's bar set) or failed: the job is done.
    void CompleteIBRequest();
    bool HasIBRequestInProgress() const { return ibRequestInProgress_; }

    // Set by the pool before the thread is resumed.
    void SetUp(int threadNumber, const CString& poolName, HWND notifyWindow);
    // The failure flag of the streaming thread whose backfills the thread runs (none for the
    // historic thread's pools); a provider request that fails sets it.
    void SetOwnerFailureFlag(std::atomic<bool>* flag) { ownerFailed_ = flag; }
    void MarkOwnerFailed() const {
        if (ownerFailed_) ownerFailed_->store(true);
    }
    // Called on this thread each time a job is done, so that the owner takes the result over
    // (and hands out the next job) at once rather than at its next timer pass. Set by the pool
    // before the thread is resumed.
    void SetDoneListener(std::function<void()> listener) { doneListener_ = std::move(listener); }

    // The source's database that a market-day job loads into (not owned; null for other jobs).
    void SetMarketDayContext(CHistDBManager* database) { marketDayContext_ = database; }
    CHistDBManager* GetMarketDayContext() const { return marketDayContext_; }

    // The two texts handed to each Yahoo connection.
    CString extraText1;
    CString extraText2;

  protected:
    // Runs the current retrieval on this thread: builds the source's connection, runs it and
    // marks the job done (or ends it at once without a connection).
    void OnRetrieve(WPARAM, LPARAM);
    void OnClearPending(WPARAM, LPARAM);
    // Gives the thread a live quote's day job; `requested` is the record's flag for that kind.
    void StartQuoteJob(JobKind kind, std::int32_t sourceId, CQuote2* quote, std::atomic<BYTE>& requested);
    // Logs the start of a day job and posts it to the thread.
    virtual void StartProcessingDay();
    // Runs the day job on this thread.
    void OnProcessDay(WPARAM, LPARAM);
    // Pumps the IB client's messages.
    void OnTimer(WPARAM, LPARAM);
    // An IB job: asks the thread's client for the history (connecting first when needed).
    void RetrieveThroughIB();
    // A job without a connection ends at once with "NO CONNECT".
    void EndWithoutConnection();
    // Gives the retrieval an empty bar set of its symbol and period when it has none.
    void EnsureBarSet();
    // Marks the job done (last, after the retrieval is complete) and tells the owner.
    void FinishJob();

  private:
    std::unique_ptr<CHistoricRetrievalInfo> retrieval_;
    std::int32_t jobKind_ = kNoJob;
    CQuote2* targetQuote_ = nullptr;
    std::int32_t jobSourceId_ = 0;
    int threadNumber_ = 0;
    CString poolName_;
    HWND notifyWindow_ = nullptr;
    CHistDBManager* marketDayContext_ = nullptr;
    std::atomic<bool>* ownerFailed_ = nullptr;
    std::function<void()> doneListener_;
    std::atomic<bool> idle_{true};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> done_{false};
    std::atomic<bool> messagePending_{false};
    std::unique_ptr<IIBHistoryClient> ibClient_;
    bool ibRequestInProgress_ = false;
    UINT_PTR timerId_ = 0;
    bool timerBusy_ = false;
    bool crashHandlerInstalled_ = false;

    DECLARE_MESSAGE_MAP()
};
