/*
 * Exercises CDayQuoteThread both as a real running thread and as a plain object whose RunPass the
 * test calls itself. The running cases go through create suspended, prepare, resume, request stop
 * and wait, and look at the results once the thread has ended. The RunPass cases replace time with
 * a fixed clock and the engine's callbacks with lambdas, so each pass sees an exact state. The
 * cases share the fixture's fake settings and one configuration file under the test home, which
 * carries quote sets from one thread object to the next.
 */
#include "engine/quotes/day_quote_thread.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/quotes/quote_engine_links.h"
#include "engine/quotes/tests/quote_stream_fake.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/clock.h"
#include "platform/win/event.h"
#include "platform/win/window.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::CFakeQuoteSettings;
using jov::test::CFakeQuoteStream;
using jov::test::CMemoryRequest;
using jov::test::CScopedFakeStreams;

namespace fs = std::filesystem;

// Upper limit in milliseconds for a thread to end. A good run returns as soon as the thread is
// done, so the size costs time only on failure.
constexpr DWORD kWait = 10000;

class DayQuoteThreadTest : public ::testing::Test {
  protected:
    // Switches on storing of day data for source 13 (Tradier). Without it the set would be left
    // out of the configuration file and the save and load checks would find nothing.
    DayQuoteThreadTest() { settings.longs[410] = 1; }
    // The links hold lambdas that refer to locals of a test body. Installing empty links here
    // keeps a later test from calling into variables that no longer exist.
    ~DayQuoteThreadTest() override { SetQuoteEngineLinks({}); }
    fs::path Config() const { return jov::test::TestHome() / "data" / "config.jov"; }
    CFakeQuoteSettings settings;
};

TEST_F(DayQuoteThreadTest, TheThreadLoadsAtItsStartAndSavesAtItsEnd) {
    {
        // This object is never started as a thread; it serves to put a file with SAVED on disk for
        // the real thread to load.
        CDayQuoteThread writer;
        CDayQuote* set = writer.GetOrCreateQuoteSet(13);
        // The guard is declared after the writer, so the lock is released before the writer and
        // its sets go away.
        CSingleLock guard(&set->GetLock(), TRUE);
        set->AddSymbol(L"SAVED", nullptr);
        // The argument picks the direction: 1 writes the file and 0 reads it, as the reader at the
        // end of this test does.
        ASSERT_TRUE(writer.LoadOrSaveConfig(1));
    }
    // Starting suspended leaves time to clear m_bAutoDelete. A thread already running could end
    // and delete itself before that.
    auto* thread = static_cast<CDayQuoteThread*>(
        AfxBeginThread(RUNTIME_CLASS(CDayQuoteThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    ASSERT_NE(thread, nullptr);
    // With auto-delete on, MFC frees the object when the thread ends, and the wait, the checks and
    // the delete below would all use freed memory.
    thread->m_bAutoDelete = FALSE;
    thread->SetNotifyWindow(nullptr);
    thread->ResumeThread();

    // A request in the caller's thread while the thread runs.
    CMemoryRequest request(L"ADDED", 13, {100});
    settings.strings[405] = L"tradier";
    // The request may come before or after the load at the thread's start. Either way both SAVED
    // and ADDED must exist at the end, so loading must not throw away a record made by a request.
    thread->HandleRequest(request);
    EXPECT_EQ(request.GetStatus(), kStatusBusy);

    thread->RequestStop();
    ASSERT_EQ(WaitForSingleObject(*thread, kWait), WAIT_OBJECT_0);
    EXPECT_TRUE(thread->AreStreamsEnded());
    // The thread has ended by now, so its sets can be read here without taking their locks.
    CDayQuote* set = thread->FindQuoteSet(13);
    ASSERT_NE(set, nullptr);
    EXPECT_NE(set->Find(L"SAVED"), nullptr) << "loaded by InitInstance";
    delete thread;

    // ADDED was not in the file the writer made. Finding it in a fresh object means the running
    // thread wrote the file again with the record from the request.
    CDayQuoteThread reader;
    ASSERT_TRUE(reader.LoadOrSaveConfig(0));
    ASSERT_NE(reader.FindQuoteSet(13), nullptr);
    EXPECT_NE(reader.FindQuoteSet(13)->Find(L"ADDED"), nullptr) << "saved by ExitInstance";
}

TEST_F(DayQuoteThreadTest, TheThreadWaitsForEveryStreamBeforeItQuits) {
    CScopedFakeStreams streams{13};
    auto* thread = static_cast<CDayQuoteThread*>(
        AfxBeginThread(RUNTIME_CLASS(CDayQuoteThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    // Making the set creates its stream at once, here in the test's thread and before the resume,
    // so the fake's list holds exactly one stream to hold back.
    thread->GetOrCreateQuoteSet(13);
    ASSERT_EQ(CFakeQuoteStream::Created().size(), 1u);
    CFakeQuoteStream* stream = CFakeQuoteStream::Created()[0];
    thread->ResumeThread();
    // The stop is requested while the stream still counts as running. The thread has to keep
    // making passes until the stream reports its end, and the short wait below checks that it does
    // not quit early.
    thread->RequestStop();
    // Passes come every 2 s while the stream runs; it has not ended yet.
    EXPECT_EQ(WaitForSingleObject(*thread, 300), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(thread->AreStreamsEnded());
    // The thread notices this on a later pass, so up to about 2 s can go by; the 10 s limit covers
    // several passes. Once the thread has ended, this pointer refers to a deleted object and must
    // not be used.
    stream->ended = true;
    ASSERT_EQ(WaitForSingleObject(*thread, kWait), WAIT_OBJECT_0);
    EXPECT_TRUE(CFakeQuoteStream::Created().empty()) << "the ended stream object was deleted";
    delete thread;
}

// A stream whose thread is the test's own: what is posted to it arrives in this thread's queue.
class CStreamOfThisThread : public CFakeQuoteStream {
  public:
    using CFakeQuoteStream::CFakeQuoteStream;
    DWORD GetThreadId() const override { return thread; }
    // Taken when the object is built, so the stream has to be created on the same thread that
    // later looks for the message.
    DWORD thread = ::GetCurrentThreadId();
};

TEST_F(DayQuoteThreadTest, SettingsChangesReachEveryStreamingThread) {
    // Replaces the stream class for source 13 for this test. The factory runs when
    // GetOrCreateQuoteSet makes the set below.
    RegisterQuoteStreamClass(
        13, [](CDayQuote& set) -> IQuoteStream* { return new CStreamOfThisThread(set.GetSourceId()); });
    // Windows refuses to post to a thread that has no message queue yet, so the peek must come
    // before the notification.
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // gives this thread its message queue
    CDayQuoteThread thread;
    ASSERT_NE(thread.GetOrCreateQuoteSet(13), nullptr);
    thread.NotifyStreamsSettingsChanged();
    // The equal lower and upper bounds let only this message through, and PM_REMOVE takes it out,
    // so the second peek can succeed only if a second copy was posted.
    EXPECT_TRUE(PeekMessage(&msg, nullptr, kMsgStreamSettingsChanged, kMsgStreamSettingsChanged, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, kMsgStreamSettingsChanged, kMsgStreamSettingsChanged, PM_REMOVE))
        << "one message per streaming thread";
    // The registration outlives the test body, so it is withdrawn here. The streams are marked
    // ended while the thread object still exists, since its destructor runs after this loop.
    RegisterQuoteStreamClass(13, nullptr);
    for (CFakeQuoteStream* stream : CFakeQuoteStream::Created()) stream->ended = true;
}

TEST_F(DayQuoteThreadTest, AutosaveStartupCheckAndStartsOnRequest) {
    // Time now moves only through Advance, which makes the limits below exact to the second. The
    // times that follow are counted from this point.
    jov::Clock::SetFixed(std::chrono::system_clock::from_time_t(1'710'000'000));
    int checks = 0;
    CQuoteEngineLinks links;
    links.runStartupCheck = [&checks] { ++checks; };
    SetQuoteEngineLinks(links);
    // The autosave interval in minutes. With 5, the save made by the first pass is followed by the
    // next one at 300 s.
    settings.longs[54] = 5;
    CDayQuoteThread thread;
    {
        CDayQuote* set = thread.GetOrCreateQuoteSet(13);
        CSingleLock guard(&set->GetLock(), TRUE);
        set->AddSymbol(L"A", nullptr);
    }
    thread.RunPass();
    ASSERT_TRUE(fs::exists(Config())) << "never saved before: the first pass saves";
    EXPECT_EQ(checks, 0) << "the start-up check waits about 86 s";
    // At 86 s the check has not run, and at 87 s it has: the wait must be exceeded, not just
    // reached.
    jov::Clock::Advance(std::chrono::seconds(86));
    thread.RunPass();
    EXPECT_EQ(checks, 0);
    jov::Clock::Advance(std::chrono::seconds(1));
    thread.RunPass();
    EXPECT_EQ(checks, 1);

    // Removing the file makes the next save visible, since the file can come back only if a pass
    // writes it.
    fs::remove(Config());
    // 4 * 60 + 59 is 299, and 87 s have gone by already, so this adds 212 s and stops one second
    // short of the interval. The next step reaches 300 s and the save happens.
    jov::Clock::Advance(std::chrono::seconds(4 * 60 + 59 - 87));
    thread.RunPass();
    EXPECT_FALSE(fs::exists(Config()));
    jov::Clock::Advance(std::chrono::seconds(1));
    thread.RunPass();
    EXPECT_TRUE(fs::exists(Config())) << "five whole minutes after the last save";
    EXPECT_EQ(checks, 1) << "the start-up check ran once";

    // IQFeed and TD Ameritrade start when other parts ask for them.
    settings.longs[111] = 1;
    settings.longs[114] = 1;
    thread.RunPass();
    EXPECT_EQ(thread.FindQuoteSet(7), nullptr) << "IQFeed is already starting";
    settings.longs[114] = 0;
    thread.RunPass();
    EXPECT_NE(thread.FindQuoteSet(7), nullptr);
    EXPECT_EQ(settings.longs[114], 1) << "the IQFeed set marks itself starting";
    // Long 126 is the matching request for TD Ameritrade, source 9.
    settings.longs[126] = 1;
    thread.RunPass();
    EXPECT_NE(thread.FindQuoteSet(9), nullptr);

    // Nothing happens before the global document exists.
    links.globalDocumentExists = [] { return false; };
    SetQuoteEngineLinks(links);
    fs::remove(Config());
    jov::Clock::Advance(std::chrono::minutes(10));
    thread.RunPass();
    EXPECT_FALSE(fs::exists(Config()));
}

}  // namespace

namespace {

TEST_F(DayQuoteThreadTest, PassesFinishTheBrokerRefreshesWhoseAccountDataIsOn) {
    int schwab = 0, etrade = 0;
    CQuoteEngineLinks links;
    // The comma counts the call and then returns false. After a false answer the next pass calls
    // the function again, which is why two passes give a count of 2.
    links.finishSchwabAccountRefresh = [&schwab] { return ++schwab, false; };
    links.finishETradeAccountRefresh = [&etrade] { return ++etrade, false; };
    SetQuoteEngineLinks(links);
    CDayQuoteThread thread;
    thread.RunPass();
    EXPECT_EQ(etrade, 0) << "E*Trade's account data is off";
    // Turns on E*Trade's account data alone, so Schwab's counter has to stay at 0.
    settings.longs[443] = 1;
    thread.RunPass();
    thread.RunPass();
    EXPECT_EQ(etrade, 2);
    EXPECT_EQ(schwab, 0);
}

TEST_F(DayQuoteThreadTest, AWindowSubscribesToANamedSourcesRecordAndUnsubscribes) {
    // Declared before the thread object and so destroyed after it: the window outlives the records
    // that list it as a view.
    CWnd window;
    ASSERT_TRUE(window.Create(L"day view"));
    CDayQuoteThread thread;
    EXPECT_EQ(thread.SubscribeQuote(L"EODHD", CString(), window), nullptr) << "an empty symbol";
    EXPECT_EQ(thread.SubscribeQuote(L"<UNUSED>", L"AAPL", window), nullptr) << "no such source";
    EXPECT_EQ(thread.FindQuoteSet(16), nullptr) << "nothing made for an empty symbol";

    // The set and the record are made when missing; EODHD keeps AAPL as AAPL.US.
    CQuote2* record = thread.SubscribeQuote(L"EODHD", L"AAPL", window);
    ASSERT_NE(record, nullptr);
    CDayQuote* eodhd = thread.FindQuoteSetByName(L"EODHD");
    ASSERT_NE(eodhd, nullptr);
    EXPECT_EQ(eodhd->Find(L"AAPL.US"), record);
    EXPECT_TRUE(record->HasViews());
    CQuote2* ibm = thread.SubscribeQuote(L"TRADIER", L"IBM", window);
    ASSERT_NE(thread.FindQuoteSet(13), nullptr);
    EXPECT_EQ(ibm, thread.FindQuoteSet(13)->Find(L"IBM"));

    std::vector<std::wstring> names;
    // EODHD's set was made first, yet TRADIER comes first: the walk follows source numbers, 13
    // before 16, and not the order of creation.
    thread.ForEachQuoteSet([&names](CDayQuote& set) { names.emplace_back(set.GetSourceName().GetString()); });
    EXPECT_EQ(names, (std::vector<std::wstring>{L"TRADIER", L"EODHD"})) << "in the order of the map of sets";

    thread.UnsubscribeQuote(L"EODHD", L"MSFT", window);  // never subscribed: nothing changes
    EXPECT_EQ(eodhd->Find(L"MSFT.US"), nullptr);
    EXPECT_TRUE(record->HasViews());
    // The caller passes the symbol in the form it subscribed with; the thread turns AAPL into
    // AAPL.US again to find the record.
    thread.UnsubscribeQuote(L"EODHD", L"AAPL", window);
    EXPECT_FALSE(record->HasViews());
    EXPECT_EQ(thread.FindQuoteSetByName(L"FMP"), nullptr) << "looking up makes no set";
}

}  // namespace
