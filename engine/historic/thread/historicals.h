#pragma once
// CHistoricals: the historical processing of one source. It answers the source's requests from
// its historic database on the caller's thread; on every pass of the historic thread it decides
// whether the source may work now and starts one retrieval per missing symbol on idle message
// threads; it stores what comes back and reports progress in the source's status log.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/historic/thread/historic_pass_gate.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/historic/thread/symbol_retry_hold.h"
#include "platform/win/cstring.h"

class CHistDBManager;
class CHistoricBarSet;
class CHistoricThread;
class CHistSymbolInfoList;
class CIQFeedTransferList;
struct CIntradayDownload;
class HistoricSymbolState;
class CMsgThreadBase;
class CMsgThreadPool;
class CRequestArray;
namespace jov::net {
class CConnectionBackoff;
}

class CHistoricals : private CHistoricGateSite {
  public:
    CHistoricals(const CString& letter, std::int32_t sourceId);
    ~CHistoricals() override;
    CHistoricals(const CHistoricals&) = delete;
    CHistoricals& operator=(const CHistoricals&) = delete;

    // Opens the database; once, on the historic thread.
    void Initialise(CHistoricThread* owner);
    // Answers one request in place, on the caller's thread.
    void HandleRequest(CRequestArray& request);
    // One pass: gates, pending symbols, new retrievals. True when found up to date or idle.
    virtual bool RunPass();
    // Stores the thread's finished retrieval and releases the thread; true when the database changed.
    virtual bool OnRetrievalDone(CMsgThreadBase& thread);
    // The end of a market-day job: the source is up to date; always false.
    virtual bool OnMarketDayDone(CMsgThreadBase& thread);
    // The pass of a source updated a whole market day at a time: hands the one market-day job
    // to an idle thread; true once that job has finished (later passes only add the pending
    // symbols).
    bool StartMarketDayRun();
    bool IsMarketDayMode() const { return marketDayMode_; }
    // Stores bars the Norgate bridge fetched for one request of this source; true when the
    // database changed.
    bool StoreBridgeResult(std::unique_ptr<CHistoricBarSet> bars);
    // Stores the IQFeed transfers that finished since the last pass (IQFeed only); finished
    // intraday-file downloads are written to their CSV file and listed as finished.
    void CollectMultiResults();
    // The intraday-download window's requests (IQFeed only; any thread): a new download, and the
    // oldest finished one (null when none has finished).
    void AddIntradayDownload(std::unique_ptr<CIntradayDownload> request);
    std::unique_ptr<CIntradayDownload> TakeFinishedIntradayDownload();
    // Starts pending intraday-file downloads while the transfer list has room.
    void StartIntradayDownloads();
    bool HasPendingIntradayDownloads() const;
    // At the end of every pass: commits the stores of the pass once their batch is due, or
    // when no retrieval is out, and then checkpoints the database (its idle moment).
    void SettleStores();
    // Pending indicator calculations of the database; true when any ran.
    bool RunCalculations();
    void StampUpdate();
    // The stored symbols' names, each followed by "\n" (empty when the database has no state).
    void GetSymbolListText(CString& text) const;
    // Symbols were queued for this source elsewhere (an updater, the GUI): the next pass that
    // goes on tells the GUI (WM_USER+21 with lParam 998) when the list really took new ones.
    void SetNotifyPending() { notifyPending_.store(true, std::memory_order_release); }
    // The GUI asks a source whose provider keeps its own symbol list (Norgate's) to reload its
    // symbols on its next pass.
    void SetReloadFlag() { reload_.store(true, std::memory_order_release); }
    bool IsReloadRequested() const { return reload_.load(std::memory_order_acquire); }
    // The user asked for a refresh (any thread): the next pass reloads the symbol cache, so
    // symbols that fell due are worked, and tells the GUI.
    void RequestRefresh() { refreshRequested_.store(true, std::memory_order_release); }
    // All stored data is to be treated as changed (any thread): every series of the symbol list
    // is marked changed now, and the next pass re-queues the whole list so its requests are
    // answered again.
    void MarkAllDataChanged();
    // A provider's address changed (any thread): the outage noted for the host asked until now
    // says nothing of the new one, so the work is no longer gated to one try per pause of the
    // old host.
    void ForgetOutage() {
        addressEra_.fetch_add(1, std::memory_order_acq_rel);
        unreachableProvider_.store(nullptr, std::memory_order_release);
    }
    double GetLastDoneTime() const { return lastDoneTime_; }

    std::int32_t GetSourceId() const { return sourceId_; }
    const CString& GetLetter() const { return letter_; }
    CHistDBManager& GetDatabase() const { return *database_; }
    CHistSymbolInfoList& GetSymbolInfoList() const { return *symbolInfo_; }
    CMsgThreadPool* GetPrivatePool() const { return privatePool_.get(); }
    // Symbols stored, and symbols with work pending (a negative count is read as 0 and reset).
    int GetStoredCount() const;
    int GetToDoCount() const;
    // The work still to do (any thread): symbols waiting in the symbol-info list to join the
    // database, and symbols due for retrieval (those out included).
    int GetPendingWorkCount() const;
    // The source's share of jovhSymbolsToProcess2: 100 - 100 x pending / known, 0 when either is 0.
    int GetPendingPercent() const;
    double GetLastUpdateTime() const { return lastUpdateTime_.load(); }
    int GetInFlight() const { return inFlight_; }
    bool TakeChanged();
    void SetChanged() { changed_ = true; }

  private:
    // The source's gate for this pass: the gate its provider registered, else open.
    HistoricGate PassGate();
    // What the gate sees of this source.
    std::int32_t GateSourceId() const override { return sourceId_; }
    bool GateHasWork() const override { return HasWork(); }
    int GateStoredCount() const override { return GetStoredCount(); }
    void GateLog(const CString& line) const override { Log(line); }
    void GateAnnouncePendingSymbols() override { AddPendingSymbols(); }
    void GatePostProgress() const override;
    void GateLimitInFlight(int limit) override { inFlightLimit_ = limit; }
    bool GateTakeReloadRequest() override { return reload_.exchange(false, std::memory_order_acq_rel); }
    void GateRecheckListedDates() override;
    void GateReportIfUpToDate() override;
    // The whole pass of a Norgate source while the bridge is loaded: symbol requests go to the
    // bridge's own request thread; their bars come back through the historic thread.
    bool RunBridgePass();
    // Adds the symbols waiting in the symbol-info list to the database (step "announce").
    void AddPendingSymbols();
    bool HasWork() const { return GetToDoCount() > 0; }
    // The daily refreshes of the symbol cache: the source's rollover time, and a new day.
    void RefreshOnNewDay();
    // Once the provider's own database was made new: the stored symbols' data kinds are taken as
    // never fetched.
    void ForgetWhatTheProviderTablesLost();
    // Follows the source's database file (CHistDBManager::FollowFile); false while the pass must
    // leave it alone.
    bool FollowDatabaseFile();
    // What the GUI asked for since the last pass: a refresh, a re-check of every symbol.
    void TakeUserRequests();
    // Starts retrievals on idle threads up to the in-flight limit (one only for a probe).
    void StartWork(bool probeOnly = false);
    // While the provider of the source cannot be reached, nothing starts but one retrieval per
    // pause of the provider's back-off (probeOnly); false when nothing may start now.
    bool ProviderAllowsWork(bool& probeOnly);
    // Follows the outage of the provider: once it has lasted past its bound, the requests that
    // wait on a fetch are answered as not available, and when it ends they wait again; each
    // change tells the clients to ask again.
    void FollowUnreachableProvider();
    // The answer of a request that waits on a fetch, while the provider is past its bound.
    void AnswerWaitingAsUnavailable(CRequestArray& request) const;
    // Whether the request, or one of its rows, still waits on a fetch.
    static bool HasWaitingAnswer(const CRequestArray& request);
    // The clients that asked for a symbol; a symbol that no client asked for is watched by the
    // engine's own refreshes.
    void NoteWatcher(const CString& symbol);
    bool IsWatched(const CString& symbol) const;
    // IQFeed: starts history transfers while the transfer list has room.
    void StartTransfers();
    // No next symbol request: reports the source up to date when nothing is left to do.
    void FinishWhenNothingDue();
    // The next due symbol of the database (progress posted and logged first); none when nothing
    // is due, after the source's up-to-date step.
    std::unique_ptr<HistoricSymbolState> NextWork();
    // "<period> <symbol> Begin Processing".
    void LogBeginLine(const HistoricSymbolState& work) const;
    void Log(const CString& text) const;
    void ReportUpToDate(bool changed);
    void WriteProgressLine();
    // Status 13 when the source lacks its token or switch; 3 for periods the source has not.
    int AccessStatus(wchar_t letter) const;
    // The period letter of a historical field id; 0 when the field is not historical.
    wchar_t PeriodLetterOf(std::int32_t fieldId) const;
    bool AnswerSummaryField(CRequestArray& request, std::int32_t fieldId);
    void PostToWindow(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const;

    CString letter_;
    std::int32_t sourceId_;
    CHistoricSourceProfile profile_;
    int inFlightLimit_;
    std::atomic<double> lastUpdateTime_{0.0};
    bool changed_ = false;
    int inFlight_ = 0;
    int lastToDo_ = -1;
    int lastTotal_ = -1;
    bool marketDayMode_ = false;
    bool marketDayStarted_ = false;
    bool marketDayDone_ = false;
    double lastDoneTime_ = 0.0;
    bool refreshDue_ = false;
    std::atomic<bool> notifyPending_{false};
    std::atomic<bool> reload_{false};
    std::atomic<bool> refreshRequested_{false};
    std::atomic<bool> recheckRequested_{false};
    CHistoricThread* owner_ = nullptr;
    // The gate its provider registered; null when the source has none.
    std::unique_ptr<CHistoricPassGate> gate_;
    std::unique_ptr<CHistDBManager> database_;
    std::unique_ptr<CHistSymbolInfoList> symbolInfo_;
    std::unique_ptr<CMsgThreadPool> privatePool_;
    std::unique_ptr<CIQFeedTransferList> transfers_;
    // The provider that the last failed retrieval could not reach (until it is reached again).
    std::atomic<jov::net::CConnectionBackoff*> unreachableProvider_{nullptr};
    // How often the provider's addresses changed: a retrieval started before a change that
    // then cannot reach its host notes no outage (it was of the old host).
    std::atomic<std::uint64_t> addressEra_{0};
    std::atomic<bool> answeringUnavailable_{false};
    // Client connection ids that asked for each symbol (the database's key, upper case).
    mutable std::mutex watchLock_;
    std::map<CString, std::vector<int>> watchers_;
    // Symbols whose failed fetch was not queued again (nobody watched), with its retrieval kind.
    std::map<CString, std::int32_t> leftSymbols_;
    // Symbols the provider answered with nothing usable, each waiting for its pause.
    CSymbolRetryHold retryHold_;
    // Fills a finished download from its bar set, writes its CSV file and lists it as finished.
    void FinishIntradayDownload(std::unique_ptr<CIntradayDownload> download, const CHistoricBarSet* bars);
    // The intraday-list lock and the two lists it guards.
    mutable std::mutex intradayListLock_;
    std::deque<std::unique_ptr<CIntradayDownload>> pendingDownloads_;
    std::deque<std::unique_ptr<CIntradayDownload>> finishedDownloads_;
};
