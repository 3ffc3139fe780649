#pragma once
// CStreamingThread: the thread that keeps one real-time source's quote records current. The
// source's quote set creates it suspended, attaches each record to it (AttachQuote, then
// message 1037), asks it to free the records the set dropped (1038) and the day-quote thread
// stops it at shutdown. The thread files the records in its symbol lists and runs passes on
// its timer and on request; in its passes a subclass polls a provider, drives a session or
// reads a stream, writes changed values into the records and tells the notification window
// (WM_USER+21 with the source id).
//
// Subclasses override RunPass (and call the base pass from it), and where they need to,
// InitInstance, AttachQuote, DetachQuote, IsStopping, RestartTimer, Abort and the backlog hooks.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/historic/thread/msg_thread_pool.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/quotes/quote_stream.h"
#include "engine/streaming/info_update_frequency.h"
#include "platform/win/hwnd.h"
#include "platform/win/mutex.h"
#include "platform/win/win_thread.h"

// Thread messages that complete those of the quote layer.
inline constexpr UINT kMsgStreamIntradayBacklog = 0x0400 + 17;  // 1041
inline constexpr UINT kMsgStreamHistoryBacklog = 0x0400 + 18;   // 1042
// To the notification window: lParam 2 a provider request succeeded, 3 it failed.
inline constexpr UINT kMsgProviderRequestOutcome = 0x0400 + 4;
inline constexpr LPARAM kRequestSucceeded = 2;
inline constexpr LPARAM kRequestFailed = 3;

namespace jov::net {
class CConnectionBackoff;
}

class CStreamingThread : public CWinThread, public IQuoteStream {
    DECLARE_DYNAMIC(CStreamingThread)
  public:
    CStreamingThread();
    ~CStreamingThread() override;

    // CWinThread.
    BOOL InitInstance() override;
    int ExitInstance() override;

    // The operations every streaming thread offers, in their order.
    void SetUp(HWND notifyWindow, int tag, int sourceId) override;
    void AttachQuote(CQuote2* quote) override;
    // Called while dropped records are freed: lets go of the record (a subclass may also
    // unsubscribe it). False, or the record still attached afterwards: it cannot be freed yet.
    virtual bool DetachQuote(CQuote2* quote);
    void Stop() override;
    virtual bool IsStopping();
    virtual void RestartTimer();
    virtual void Abort() {}
    virtual void OnQuoteAttached(CQuote2* quote);
    // Frees the dropped records that the thread has let go of, then tells the window.
    virtual void Publish();
    // The base part of every pass: counts it, publishes while records wait to be freed, ticks.
    virtual void RunPass();
    virtual void ResetInterval();
    // The pass of a timer message; the base runs RunPass.
    virtual void OnTimerPass() { RunPass(); }
    virtual void OnPassRequest();
    virtual void RequestBacklogPassA();
    virtual void ProcessIntradayBacklog() {}
    virtual void RequestBacklogPassB();

    // IQuoteStream, for the quote set and the day-quote thread.
    DWORD GetThreadId() const override { return m_nThreadID; }
    void Resume() override { ResumeThread(); }
    bool HasEnded() const override;
    void RequestPass() override;
    void RequestAccountRefresh() override;
    void FreeDroppedQuotes(int count) override;
    short NotServingStatus() const override;

    // Answer statuses of a source that cannot serve.
    static constexpr short kNotSubscribed = 13;  // no key or token, or the subscription refused
    static constexpr short kNotAvailable = 5;    // not connected: client, workstation or provider
    // The source says why it cannot serve (one of the statuses above), or that it can again (0).
    // A change moves the quote change sequence and tells the window, so that the cells that wait
    // on the source are asked again at once.
    void SetNotServing(short status);
    // The provider refused the key (true) or took it (false): while it is refused the quotes that
    // wait for their first value say that the source does not serve them. A key taken again
    // ends that, unless the source refuses to serve for a reason of its own.
    void NoteKeyRefused(bool refused);
    // Whether the source refuses to serve for a reason of its own, which an answer to a key
    // that is taken does not end.
    virtual bool RefusedOtherwise() const { return false; }
    // Follows the provider the last pass's transfers could not reach (null: they reached it):
    // once it has been down past its bound, records that wait for data are answered as not
    // available, until it is reached again.
    void FollowProvider(jov::net::CConnectionBackoff* unreachable);
    // A transfer reached the provider and got nothing its quotes can use (true: the provider's
    // certificate refused, a refusal by its HTTP status, no answer within the transfer bound, an
    // answer that cannot be read), or an answer that served them (false): failures that go on
    // past the same bound answer as an outage does, until an answer serves.
    void NoteProviderFailing(bool failing);
    // Looks at the bound again: the thread's ticks call it, so that an outage is answered once
    // it has lasted past the bound, not only after the next transfer that finds it.
    void CheckProviderBound();

    // Queues one pass (message 1040) unless one is already waiting in the queue.
    void QueuePass();
    // Ends the threads of the intraday backlog pool (waiting at most 50 s for them) and drops
    // the pool; used when no backlog is left.
    void StopBacklogPool();
    // The backlog step of the brokers' streaming threads: hands the live quotes that want an
    // intraday backfill (today's bars first) to the idle threads of a pool of five named
    // `poolName`, whose jobs run under the real-time source `jobSourceId`; reports the count
    // left, and once nothing is left logs the end, drops the pool and clears both wishes.
    void RunBrokerBacklog(const wchar_t* poolName, std::int32_t jobSourceId);
    // The end of a backlog step with `outstanding` quotes still wanting a backfill: logs the
    // count when it moved by more than 4; with none left logs the end, drops the pool (when there
    // is one) and clears both wishes.
    void FinishBacklogStep(int outstanding);
    // The debugger name of the source's thread ("Stream Thread EODHD"...), which each
    // provider's thread gives.
    virtual const char* ThreadName() const { return "Stream Thread X"; }

    // Fields shared with the subclasses.
    std::int32_t creatorTag = 0;
    std::atomic<bool> requestFailed{false};
    CInfoUpdateFrequency updateInterval;
    std::atomic<bool> intradayBacklogWanted{false};
    std::atomic<bool> historyBacklogWanted{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> stopDone{false};
    HWND notifyWindow = nullptr;
    UINT_PTR timerId = 0;
    std::int32_t sourceId = 0;
    bool passRunning = false;
    std::int32_t passCount = 0;
    bool publishPending = false;
    std::int32_t backlogReported = 0;
    CMutex threadLock;
    CStreamSymbolLists symbolLists;
    bool inPass = false;
    bool tickEnabled = false;
    std::int32_t tickSeconds = 0;
    double lastTick = 0;  // seconds on the monotonic clock at the last tick
    std::int32_t tickCount = 0;
    std::int32_t handledTick = 0;
    // The message threads of the intraday backfills; none until a subclass starts one.
    std::unique_ptr<CMsgThreadPool> BacklogPool;

  protected:
    // Posts to the notification window when there is one.
    void Notify(UINT message, WPARAM wParam, LPARAM lParam) const;
    // Switches the tick counter on (5 s) and renames the thread, for subclasses with ticks.
    void EnableTicks(const char* threadName);

  private:
    void AnnounceServingChange();

    std::atomic<short> notServing_{0};
    // The last answer that spoke of the key refused it.
    bool keyRefused_ = false;
    std::atomic<bool> providerPastBound_{false};
    jov::net::CConnectionBackoff* unreachableProvider_ = nullptr;  // on the thread only
    double failingSince_ = 0;  // seconds on the monotonic clock; 0: serving, on the thread only

    void OnTimerMessage(WPARAM, LPARAM);
    void OnQuoteAttachedMessage(WPARAM quote, LPARAM);
    void OnPublishMessage(WPARAM, LPARAM);
    void OnSettingsChangedMessage(WPARAM, LPARAM);
    void OnPassRequestMessage(WPARAM, LPARAM);
    void OnIntradayBacklogMessage(WPARAM, LPARAM);
    void OnHistoryBacklogMessage(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};
