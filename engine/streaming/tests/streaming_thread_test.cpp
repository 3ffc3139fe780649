// The streaming thread base: filing attached records, freeing dropped ones, the stop protocol,
// pass requests and ticks, with a member that only counts its passes; and the websocket threads'
// base, which subscribes a record attached during a pass at the next one.

#include "engine/streaming/streaming_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <list>
#include <memory>
#include <thread>

#include "engine/net/websocket_session.h"
#include "engine/providers/eodhd/threads/streaming_thread_eodhd.h"
#include "engine/providers/eodhd/threads/streaming_thread_eodhd_ws.h"
#include "engine/providers/schwab/threads/streaming_thread_schwab_ws.h"
#include "engine/providers/tda/threads/streaming_thread_tda.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"
#include "engine/streaming/detached_quotes.h"
#include "engine/streaming/websocket_streaming_thread.h"
#include "platform/win/clock.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/single_lock.h"
#include "platform/win/tick_count.h"
#include "platform/win/window.h"

namespace {

constexpr std::int32_t kOptionCrashReporting = 139;

class CCountingThread : public CStreamingThread {
    DECLARE_DYNCREATE(CCountingThread)
  public:
    bool IsStopping() override { return stopDone.load(); }
    void RunPass() override {
        if (stopRequested.load()) stopDone = true;
        CStreamingThread::RunPass();
        passes.fetch_add(1);
    }
    bool DetachQuote(CQuote2* quote) override {
        if (holdDetached.load()) return false;
        return CStreamingThread::DetachQuote(quote);
    }
    std::atomic<int> passes{0};
    std::atomic<bool> holdDetached{false};
};
IMPLEMENT_DYNCREATE(CCountingThread, CStreamingThread)

bool WaitUntil(const std::function<bool()>& condition) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!condition()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(1);
    }
    return true;
}

// Stops the thread, asking again until it has ended (its first stop only queues a pass); true
// once it has.
bool StopUntilEnded(CStreamingThread& thread) {
    return WaitUntil([&] {
        thread.Stop();
        return thread.HasEnded();
    });
}

class StreamingThreadTest : public ::testing::Test {
  protected:
    StreamingThreadTest() {
        window.Create(L"notification window");
        thread = static_cast<CCountingThread*>(
            AfxBeginThread(RUNTIME_CLASS(CCountingThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
        thread->SetUp(window, kQuoteSetStreamTag, 16);
    }
    ~StreamingThreadTest() override {
        thread->ResumeThread();  // a thread never resumed still has to run to its end
        StopUntilEnded(*thread);
        delete thread;
    }
    CQuote2* NewRecord(const wchar_t* symbol) {
        auto* record = new CQuote2(nullptr, 16);
        record->SetSymbol(symbol);
        return record;
    }
    int CountNotifications(UINT message) {
        int count = 0;
        MSG msg;
        while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) count += msg.message == message;
        return count;
    }
    CWnd window;
    CCountingThread* thread = nullptr;
};

TEST_F(StreamingThreadTest, SetUpKeepsTheOrderedListForPollingSources) {
    EXPECT_EQ(16, thread->sourceId);
    EXPECT_EQ(16, thread->symbolLists.m_nOwnerSourceId);
    EXPECT_TRUE(thread->symbolLists.m_bKeepOrdered);
    EXPECT_EQ(kQuoteSetStreamTag, thread->creatorTag);
    EXPECT_STREQ("Stream Thread X", thread->ThreadName()) << "a thread that names no provider";
}

// Each provider's thread names itself; TD Ameritrade's one class names its two sources.
TEST(StreamingThreadNames, EachProvidersThreadCarriesItsName) {
    const struct {
        CStreamingThread* (*make)();
        std::int32_t source;
        const char* name;
    } cases[] = {
        {[]() -> CStreamingThread* { return new CStreamingThreadEODHD; }, 16, "Stream Thread EODHD"},
        {[]() -> CStreamingThread* { return new CStreamingThreadEODHD_WS; }, 21, "Stream Thread EODHD2"},
        {[]() -> CStreamingThread* { return new CStreamingThreadSchwab_WS; }, 11, "Stream Thread Schwab2"},
        {[]() -> CStreamingThread* { return new CStreamingThreadTDA2; }, 9, "Stream Thread TDA Day"},
        {[]() -> CStreamingThread* { return new CStreamingThreadTDA2; }, 12, "Stream Thread TDA SNAP Day"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CStreamingThread> thread(c.make());
        thread->sourceId = c.source;
        EXPECT_STREQ(c.name, thread->ThreadName());
    }
}

TEST_F(StreamingThreadTest, ReattachedSymbolKeepsEveryOlderRecordUnderDelete) {
    CQuote2* first = NewRecord(L"AAPL.US");
    CQuote2* second = NewRecord(L"AAPL.US");
    CQuote2* third = NewRecord(L"AAPL.US");
    thread->AttachQuote(first);
    thread->AttachQuote(second);
    EXPECT_EQ(second, thread->symbolLists.m_quoteMap.at(L"AAPL.US"));
    EXPECT_EQ(first, thread->symbolLists.m_quoteMap.at(L"AAPL.US-delete"));
    thread->AttachQuote(third);
    EXPECT_EQ(second, thread->symbolLists.m_quoteMap.at(L"AAPL.US-delete"));
    // The record the third one displaced from "-delete" stays reachable until it is freed.
    EXPECT_EQ(first, thread->symbolLists.m_quoteMap.at(L"AAPL.US-delete-delete"));
    EXPECT_EQ(3u, thread->symbolLists.m_attachedQuotes.size());
    EXPECT_TRUE(first->attachedToStream.load());
    EXPECT_TRUE(thread->updateInterval.forced.load());

    // The set dropped the oldest two; a publish frees them and keeps the current record.
    first->removed = 1;
    second->removed = 1;
    bool pending = true;
    EXPECT_EQ(2, RemoveDetachedQuotes(thread->symbolLists, *thread, pending));
    EXPECT_FALSE(pending);
    EXPECT_EQ(third, thread->symbolLists.m_quoteMap.at(L"AAPL.US"));
    EXPECT_EQ(1u, thread->symbolLists.m_quoteMap.size());
    EXPECT_EQ(1u, thread->symbolLists.m_attachedQuotes.size());
    thread->symbolLists.m_quoteMap.clear();
    thread->symbolLists.m_attachedQuotes.clear();
    delete third;
}

TEST_F(StreamingThreadTest, DroppedRecordsWaitWhileHeldAndArePublished) {
    thread->ResumeThread();
    CQuote2* kept = NewRecord(L"MSFT.US");
    CQuote2* dropped = NewRecord(L"IBM.US");
    thread->AttachQuote(kept);
    thread->AttachQuote(dropped);
    ASSERT_TRUE(WaitUntil([&] { return thread->passes.load() >= 1; }));
    CWnd view;
    view.Create(L"day view");
    dropped->AttachView(view);
    dropped->removed = 1;
    dropped->backfillInFlight = 1;  // a backfill still writes into it
    thread->FreeDroppedQuotes(1);
    ASSERT_TRUE(WaitUntil([&] { return CountNotifications(kMsgQuotesChanged) > 0; }));
    EXPECT_EQ(1u, thread->symbolLists.m_quoteMap.count(L"IBM.US"));
    dropped->backfillInFlight = 0;
    thread->holdDetached = true;  // the subclass cannot let go yet
    thread->QueuePass();
    ASSERT_TRUE(WaitUntil([&] { return CountNotifications(kMsgQuotesChanged) > 0; }))
        << "every pass publishes again";
    EXPECT_EQ(1u, thread->symbolLists.m_quoteMap.count(L"IBM.US"));
    thread->holdDetached = false;
    thread->QueuePass();
    ASSERT_TRUE(WaitUntil([&] { return thread->symbolLists.m_quoteMap.count(L"IBM.US") == 0; }));
    MSG msg;
    ASSERT_TRUE(WaitUntil([&] { return PeekMessage(&msg, view, 0, 0, PM_REMOVE) != FALSE; }));
    EXPECT_EQ(kMsgQuoteUpdated, msg.message);
    EXPECT_EQ(1u, thread->symbolLists.m_attachedQuotes.size());
    StopUntilEnded(*thread);
    delete kept;
}

TEST_F(StreamingThreadTest, StopEndsTheThreadOnceItsPassSaysItIsDone) {
    thread->ResumeThread();
    thread->Stop();  // first call: only a pass is queued
    ASSERT_TRUE(WaitUntil([&] { return thread->stopDone.load(); }));
    EXPECT_FALSE(thread->HasEnded());
    thread->Stop();  // done: WM_QUIT
    ASSERT_TRUE(WaitUntil([&] { return thread->HasEnded(); }));
}

// Crash reporting turned off while the thread runs (in Preferences, or the options gone at the
// end): the thread still gives back the signal stack it took, which the sanitizers check as the
// thread ends.
TEST_F(StreamingThreadTest, AThreadStartedWithCrashReportingGivesItsSignalStackBackWhenItIsTurnedOff) {
    CGlobalOptions options;
    options.Initialize();
    options.SetLongOption(kOptionCrashReporting, 1);
    SetGlobalOptions(&options);
    thread->RequestPass();
    thread->ResumeThread();
    ASSERT_TRUE(WaitUntil([&] { return thread->passes.load() > 0; }));
    options.SetLongOption(kOptionCrashReporting, 0);
    ASSERT_TRUE(StopUntilEnded(*thread));
    SetGlobalOptions(nullptr);
}

TEST_F(StreamingThreadTest, PassRequestsWaitingInTheQueueAreOne) {
    // Suspended: requests pile up in the queue.
    for (int i = 0; i < 5; ++i) {
        thread->RequestPass();
        thread->RequestBacklogPassA();
    }
    EXPECT_TRUE(thread->updateInterval.woken.load());
    EXPECT_TRUE(thread->intradayBacklogWanted.load());
    thread->ResumeThread();
    ASSERT_TRUE(WaitUntil([&] { return thread->passes.load() >= 1; }));
    Sleep(50);
    EXPECT_EQ(1, thread->passes.load());
}

TEST_F(StreamingThreadTest, AnIdleHourAddsOneTick) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    thread->tickEnabled = true;
    thread->tickSeconds = 5;
    thread->lastTick = jov::MonotonicClock::Seconds();
    thread->CStreamingThread::RunPass();
    EXPECT_EQ(0, thread->tickCount);
    jov::Clock::Advance(std::chrono::hours(1));
    thread->CStreamingThread::RunPass();
    EXPECT_EQ(1, thread->tickCount);
    EXPECT_EQ(2, thread->passCount);
}

TEST_F(StreamingThreadTest, TicksCountTheTimeThatPassesWhereverTheWallClockIsSet) {
    const jov::Clock::time_point start = jov::Clock::UtcNow();
    jov::Clock::SetFixed(start);
    thread->tickEnabled = true;
    thread->tickSeconds = 5;
    thread->lastTick = jov::MonotonicClock::Seconds();
    jov::Clock::SetFixed(start - std::chrono::hours(1));
    jov::Clock::Advance(std::chrono::seconds(6));
    thread->CStreamingThread::RunPass();
    EXPECT_EQ(1, thread->tickCount) << "a clock set back an hour holds no tick back";
    jov::Clock::SetFixed(start + std::chrono::hours(24));
    thread->CStreamingThread::RunPass();
    EXPECT_EQ(1, thread->tickCount) << "a clock set a day ahead adds no tick";
}

TEST(InfoUpdateFrequency, DueWhenForcedWokenNeverRunOrPastTheInterval) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    CInfoUpdateFrequency interval;
    interval.Init(7);  // no setting: one minute
    EXPECT_EQ(1, interval.minutes);
    EXPECT_TRUE(interval.IsDue());
    interval.MarkRun();
    EXPECT_FALSE(interval.IsDue());
    interval.forced = true;
    EXPECT_TRUE(interval.IsDue());
    interval.forced = false;
    jov::Clock::Advance(std::chrono::seconds(61));
    EXPECT_TRUE(interval.IsDue());
    CInfoUpdateFrequency hourly;
    hourly.Init(2005);
    EXPECT_EQ(60, hourly.minutes);
}

// NTP or a user moves the wall clock: set back an hour, set a day ahead, or corrected after
// running a day ahead. The next poll is due once its interval has passed, never held for the hour
// or the day and never hurried.
TEST(InfoUpdateFrequency, AWallClockMovedBackOrAheadLeavesThePollDueAtItsInterval) {
    using std::chrono::hours;
    const jov::Clock::time_point start = jov::Clock::UtcNow();
    struct Case {
        const char* name;
        hours whenRun;    // the wall clock against the real time when the cycle ran
        hours afterward;  // ... and once it has moved
    } cases[] = {{"set back an hour", hours(0), hours(-1)},
                 {"set a day ahead", hours(0), hours(24)},
                 {"corrected after a day ahead", hours(24), hours(0)}};
    for (const Case& c : cases) {
        jov::Clock::SetFixed(start + c.whenRun);
        CInfoUpdateFrequency interval;
        interval.Init(7);  // one minute
        interval.MarkRun();
        jov::Clock::SetFixed(start + c.afterward);
        EXPECT_FALSE(interval.IsDue()) << c.name;
        jov::Clock::Advance(std::chrono::seconds(59));
        EXPECT_FALSE(interval.IsDue()) << c.name;
        jov::Clock::Advance(std::chrono::seconds(2));
        EXPECT_TRUE(interval.IsDue()) << c.name;
    }
}

// The interval tests of real processes set in the environment: whole seconds, anything else
// leaves the setting's minutes.
TEST(InfoUpdateFrequency, TestIntervalFromTheEnvironmentInSeconds) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    struct Case {
        const char* text;
        int dueAfterSeconds;
    } cases[] = {{"2", 3}, {"0", 61}, {"-5", 61}, {"2s", 61}, {"", 61}};
    for (const Case& c : cases) {
        setenv("JOV_TEST_POLL_SECONDS", c.text, 1);
        CInfoUpdateFrequency interval;
        interval.Init(7);
        interval.MarkRun();
        jov::Clock::Advance(std::chrono::seconds(c.dueAfterSeconds - 2));
        EXPECT_FALSE(interval.IsDue()) << c.text;
        jov::Clock::Advance(std::chrono::seconds(2));
        EXPECT_TRUE(interval.IsDue()) << c.text;
    }
    unsetenv("JOV_TEST_POLL_SECONDS");
    jov::Clock::ResetToReal();
}

}  // namespace

namespace {

TEST_F(StreamingThreadTest, StopBacklogPoolEndsEveryThreadAndDropsThePool) {
    thread->StopBacklogPool();  // no pool: nothing happens
    EXPECT_EQ(thread->BacklogPool, nullptr);
    thread->BacklogPool = std::make_unique<CMsgThreadPool>();
    ASSERT_TRUE(thread->BacklogPool->StartThreads(L"Stream Thread EODHD", 3, nullptr, true));
    thread->StopBacklogPool();
    EXPECT_EQ(thread->BacklogPool, nullptr);
}

// A request of a cycle is given up well before the next cycle asks again: a third of the
// interval, within 1 s and 20 s.
TEST(InfoUpdateFrequency, TheTransferBoundIsAThirdOfTheIntervalWithinLimits) {
    struct Case {
        const char* seconds;
        long long boundMs;
    } cases[] = {{"1", 1000}, {"2", 1000}, {"30", 10000}, {"60", 20000}, {"3600", 20000}};
    for (const Case& c : cases) {
        setenv("JOV_TEST_POLL_SECONDS", c.seconds, 1);
        CInfoUpdateFrequency interval;
        interval.Init(16);
        EXPECT_EQ(interval.TransferBound().count(), c.boundMs) << c.seconds;
    }
    unsetenv("JOV_TEST_POLL_SECONDS");
}

// A websocket source's thread whose session has no endpoints: the test runs its passes and
// reads the symbol lists they fill.
constexpr std::int32_t kListsOnlySourceId = 16;
constexpr int kListsOnlyGroup = 0;

class CListsOnlySession : public CjovWSockets2023 {
  public:
    explicit CListsOnlySession(CStreamSymbolLists* lists) : CjovWSockets2023(kListsOnlySourceId, lists) {}
};

class CListsOnlyStreamingThread : public CWebSocketStreamingThread {
    DECLARE_DYNCREATE(CListsOnlyStreamingThread)
  public:
    CListsOnlyStreamingThread() : session_(&symbolLists) {}

    bool IsPending(const CString& symbol) {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        const std::list<CString>& pending = symbolLists.m_groups[kListsOnlyGroup].pendingAdd;
        return std::find(pending.begin(), pending.end(), symbol) != pending.end();
    }

  protected:
    CjovWSockets2023& Session() override { return session_; }
    int ResolveSubscription(CQuote2* quote, CString& text) override {
        text = quote->GetSymbol();
        return kListsOnlyGroup;
    }

  private:
    CListsOnlySession session_;
};
IMPLEMENT_DYNCREATE(CListsOnlyStreamingThread, CWebSocketStreamingThread)

class WebSocketStreamingThreadTest : public ::testing::Test {
  protected:
    WebSocketStreamingThreadTest() {
        window.Create(L"notification window");
        // Never resumed until the end: the test runs the passes itself.
        thread = static_cast<CListsOnlyStreamingThread*>(AfxBeginThread(
            RUNTIME_CLASS(CListsOnlyStreamingThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
        thread->SetUp(window, kQuoteSetStreamTag, kListsOnlySourceId);
    }
    ~WebSocketStreamingThreadTest() override {
        {
            CSingleLock hold(&thread->symbolLists.m_mutex, TRUE);
            thread->symbolLists.m_quoteMap.clear();
            thread->symbolLists.m_attachedQuotes.clear();
        }
        thread->ResumeThread();
        StopUntilEnded(*thread);
        delete thread;
        delete record;
    }

    CWnd window;
    CListsOnlyStreamingThread* thread = nullptr;
    CQuote2* record = nullptr;
};

TEST_F(WebSocketStreamingThreadTest, ARecordAttachedDuringAPassIsSubscribedByTheNextPass) {
    record = new CQuote2(nullptr, kListsOnlySourceId);
    record->SetSymbol(L"B9");
    std::thread attacher;
    {
        // The pass holds the lists while the attach waits for them: the attach has begun but has
        // not filed the record when the pass looks for new records.
        CSingleLock hold(&thread->symbolLists.m_mutex, TRUE);
        attacher = std::thread([this] { thread->AttachQuote(record); });
        Sleep(100);  // long enough for the attach to reach the lists' lock
        thread->RunPass();
        EXPECT_FALSE(thread->IsPending(L"B9"));
    }
    attacher.join();
    thread->RunPass();
    EXPECT_TRUE(thread->IsPending(L"B9")) << "the attach raised its mark before the record was filed";
    EXPECT_EQ(1, record->subscribed.load());
}

}  // namespace
