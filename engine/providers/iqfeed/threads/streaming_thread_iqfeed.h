#pragma once
// CStreamingThreadIQFeed: the streaming thread of the IQFeed source (7). It does not poll: on a
// 250 ms timer it drives the local IQFeed client through the admin and lookup sessions, starts
// the level-1 receiver, keeps the client's watch list equal to the attached quotes and runs the
// intraday backfill of its quotes through history sessions.

#include <atomic>
#include <functional>
#include <memory>

#include "engine/net/curl_multi_list.h"
#include "engine/quotes/quote_change_sequence.h"
#include "engine/streaming/streaming_thread.h"
#include "platform/win/single_lock.h"

class CIQFeedConnectAdmin;
class CIQFeedConnectLookup;
class CIQFeedReceiverThread;
class CRawQuoteIQFeedUpdate;
class CRawQuoteIQFeedFundamental;

class CStreamingThreadIQFeed : public CStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadIQFeed)
  public:
    const char* ThreadName() const override { return "Stream Thread IQFeed"; }
    static constexpr int kBackfillLimit = 70;

    CStreamingThreadIQFeed();
    ~CStreamingThreadIQFeed() override;

    BOOL InitInstance() override;
    void AttachQuote(CQuote2* quote) override;
    bool DetachQuote(CQuote2* quote) override;
    bool IsStopping() override;
    void RestartTimer() override;
    void Abort() override { resetPending_ = true; }
    void RunPass() override;
    void ProcessIntradayBacklog() override;

    void ConnectLevel1();
    CString BuildWatchList();
    static CString SelectUpdateFields();
    void UpdateWatchList();
    // Holds the quote map's lock across a run of update lines of one receive, so that each line
    // does not take it again, and lets the run's quote changes move the change sequence once.
    class CUpdateRun {
      public:
        explicit CUpdateRun(CStreamingThreadIQFeed& owner) : hold_(&owner.symbolLists.m_mutex, TRUE) {}

      private:
        CSingleLock hold_;
        CQuoteChangeBatch changes_;
    };
    // A run covers at most this many lines: the streaming thread waits for the lock meanwhile.
    static constexpr int kUpdateRunLines = 256;

    // Called by the receiver thread for each complete update, summary or not-found line; the
    // second form inside a run.
    void ApplyUpdate(const CRawQuoteIQFeedUpdate& record);
    void ApplyUpdate(const CRawQuoteIQFeedUpdate& record, const CUpdateRun& run);
    void ApplyFundamental(const CRawQuoteIQFeedFundamental& record);

    bool IsResetPending() const { return resetPending_.load(); }
    bool LookupsDone() const { return lookupsDone_; }
    bool HasReceiver() const { return receiver_ != nullptr; }
    long UpdateCount() const { return updateCount_.load(); }

  private:
    void Log(const CString& text) const;
    void ResetConnection();
    bool IsStartupStepDue() const;
    // Applies a record to the quote of the symbol under the quote map's lock; a change is told
    // to the window and counted.
    void ApplyToQuote(const CString& symbol, const std::function<bool(CQuote2&)>& apply);
    // A change of a requested quote: told to the window and counted.
    void NoteQuoteChanged();
    void StopReceiver();
    void StartReceiver();
    void AdvanceLookups();
    // A fresh lookup session that requests the list; null when it could not be opened.
    void StartLookup(int kind);
    void DropLookup();
    // Waits in steps while the condition holds; bounded in steps and ended by a stop request.
    bool WaitWhile(const std::function<bool()>& condition, DWORD stepMs, int maxSteps);
    void CollectBackfills();
    // Starts the backfill sessions of the attached quotes; returns the number still needing one.
    int StartBackfills();

    CMutex iqLock_;
    CCurlMultiList sessions_;
    std::unique_ptr<CCurlMultiList> backfills_;
    CIQFeedConnectAdmin* admin_ = nullptr;
    CIQFeedConnectLookup* lookup_ = nullptr;
    CIQFeedReceiverThread* receiver_ = nullptr;
    bool lookupsDone_ = false;
    std::atomic<bool> resetPending_{false};
    std::atomic<long> updateCount_{0};
    int backfillLogged_ = 0;
};

// Registers the IQFeed streaming class with the quote layer.
void RegisterIQFeedStreamClass();
