// The TD Ameritrade streaming thread: the streamer only for source 9, the instrument pass in
// batches of 150 with the fundamentals applied to records the test files, the authorization
// notice, stopping, and the intraday backlog step on its pool "TDA intraday".

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/net/stream_symbol_lists.h"
#include "engine/providers/tda/tda_websocket_thread.h"
#include "engine/providers/tda/tests/tda_test_support.h"
#include "engine/providers/tda/threads/streaming_thread_tda.h"
#include "engine/providers/tda/threads/tda_sources.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/streaming_thread.h"
#include "platform/win/single_lock.h"
#include "platform/win/tick_count.h"

namespace {

using jov::test::CountOf;
using jov::test::HttpAnswer;
using jov::test::StatusLogText;
using jov::test::WaitFor;

// The threads of this process whose name (as Linux keeps it, 15 characters) starts with `prefix`.
int ThreadsNamed(const std::string& prefix) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream file(task.path() / "comm");
        std::string name;
        std::getline(file, name);
        if (name.rfind(prefix, 0) == 0) ++count;
    }
    return count;
}

class TdaStreamingThreadTest : public jov::test::TdaTest {
  protected:
    TdaStreamingThreadTest() { RegisterTDASources(); }
    ~TdaStreamingThreadTest() override {
        if (thread) {
            for (int i = 0; i < 200 && !thread->HasEnded(); ++i) {
                thread->Stop();
                Sleep(50);
            }
            delete thread;
        }
    }
    void Start(int sourceId) {
        thread = static_cast<CStreamingThreadTDA2*>(
            AfxBeginThread(RUNTIME_CLASS(CStreamingThreadTDA2), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
        ASSERT_NE(thread, nullptr);
        thread->m_bAutoDelete = FALSE;
        thread->SetUp(nullptr, 0, sourceId);
    }
    CStreamSymbolLists& Lists() { return thread->symbolLists; }
    std::size_t Waiting() {
        CSingleLock hold(&Lists().m_mutex, TRUE);
        return Lists().m_freeList.size();
    }

    CStreamingThreadTDA2* thread = nullptr;
};

TEST_F(TdaStreamingThreadTest, InstrumentsGoOutInBatchesOf150AndAllLeaveTheRequests) {
    options.SetStringOption(268, L"refresh-1");
    options.SetStringOption(267, L"acc-i");
    server.Route(
        "/v1/instruments",
        HttpAnswer::Text(200, R"({"SYM7":{"cusip":"123\t45","symbol":"SYM7","description":"Seven\tInc",)"
                              R"("exchange":"NASDAQ","assetType":"EQUITY","fundamental":{"high52":12.5,)"
                              R"("peRatio":20.1,"dividendDate":"2024-03-08 00:00:00.000","beta":1.1}}})"));
    Start(12);
    CQuote2 seven(nullptr, 12);
    seven.SetSymbol(L"SYM7");
    {
        CSingleLock hold(&Lists().m_mutex, TRUE);
        for (int i = 0; i < 151; ++i)
            Lists().m_freeList.push_back(CString(("SYM" + std::to_string(i)).c_str()));
        // A record filed by the test: the thread's own AttachQuote files none.
        Lists().m_quoteMap[L"SYM7"] = &seven;
    }
    thread->ResumeThread();
    ASSERT_TRUE(WaitFor([&] { return Waiting() == 0 && server.RequestCount() >= 2; }))
        << server.RequestCount();
    Sleep(600);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(CountOf(requests[0].target, "%2C") + 1, 150);
    EXPECT_NE(requests[1].target.find("symbol=SYM150&projection=fundamental"), std::string::npos)
        << requests[1].target;
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer acc-i");
    EXPECT_EQ(seven.GetText(112), CString(L"Seven Inc")) << "tabs become blanks";
    EXPECT_DOUBLE_EQ(seven.GetValue(111), 12.5);
    EXPECT_DOUBLE_EQ(seven.GetValue(124), 20.1);
    EXPECT_DOUBLE_EQ(seven.GetValue(170), 45359);
    EXPECT_EQ(CountOf(StatusLogText(12), "TDA-SNAP Realtime Snapshot Quotes enabled"), 1);
    {
        CSingleLock hold(&Lists().m_mutex, TRUE);
        Lists().m_quoteMap.clear();
    }
}

TEST_F(TdaStreamingThreadTest, SnapshotSourceStartsNoStreamerAndStopsOnTheNextPass) {
    Start(12);
    thread->ResumeThread();
    Sleep(1200);
    EXPECT_EQ(thread->GetStreamer(), nullptr);
    thread->Stop();
    ASSERT_TRUE(WaitFor([&] { return thread->IsStopping(); }, 3000));
    thread->Stop();
    ASSERT_TRUE(WaitFor([&] { return thread->HasEnded(); }, 3000));
}

TEST_F(TdaStreamingThreadTest, StreamSourceRunsTheStreamerAndStopsItFirst) {
    options.SetLongOption(276, 6);  // the streamer thread runs, but streams nothing
    Start(9);
    thread->ResumeThread();
    ASSERT_TRUE(WaitFor([&] { return thread->GetStreamer() != nullptr; }, 3000));
    thread->Stop();
    ASSERT_TRUE(WaitFor([&] { return thread->IsStopping(); }, 5000));
    EXPECT_EQ(thread->GetStreamer(), nullptr) << "the ended streamer is deleted before the stop completes";
}

TEST_F(TdaStreamingThreadTest, MissingAuthorizationIsNoticedOnceAndStoppedRetryingSendsNothing) {
    Start(9);
    options.SetLongOption(276, 6);
    options.SetLongOption(280, 1);
    {
        CSingleLock hold(&Lists().m_mutex, TRUE);
        Lists().m_freeList.push_back(L"IBM");
    }
    thread->ResumeThread();
    ASSERT_TRUE(WaitFor(
        [&] { return StatusLogText(9).find("Invalid TDAmeritrade authorization") != std::string::npos; }));
    Sleep(1200);
    EXPECT_EQ(CountOf(StatusLogText(9), "Invalid TDAmeritrade authorization"), 1);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(Waiting(), 1u) << "nothing was asked, so nothing was answered";
}

TEST_F(TdaStreamingThreadTest, BacklogRequestWithNothingOutstandingCompletesAndDropsThePool) {
    Start(12);
    thread->ResumeThread();
    ASSERT_TRUE(
        WaitFor([&] { return ::PostThreadMessage(thread->m_nThreadID, kMsgStreamIntradayBacklog, 0, 0); }));
    ASSERT_TRUE(WaitFor([&] {
        return CountOf(StatusLogText(12), "Intraday Backlog processing completed") == 1;
    })) << StatusLogText(12);
    Sleep(1200);
    EXPECT_EQ(CountOf(StatusLogText(12), "Intraday Backlog processing completed"), 1)
        << "both wishes were cleared";
    EXPECT_EQ(ThreadsNamed("TDA intraday"), 0) << "the pool was stopped";
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(TdaStreamingThreadTest, FiledRecordsGetTheirBackfillsOnTheTdaIntradayPool) {
    options.SetStringOption(268, L"refresh-1");
    options.SetStringOption(267, L"acc-i");
    HttpAnswer candles = HttpAnswer::Text(
        200,
        R"({"candles":[{"open":10,"high":11,"low":9,"close":10.5,"volume":100,"datetime":1710682200000}],)"
        R"("empty":false})");
    candles.delay = std::chrono::milliseconds(600);  // the pool is seen while its jobs run
    server.Route("/v1/marketdata/AAPL/pricehistory", candles);
    server.Route("/v1/marketdata/MSFT/pricehistory", candles);
    server.Route("/v1/marketdata/GONE/pricehistory", candles);
    CQuote2 recent(nullptr, 9), today(nullptr, 9), notFound(nullptr, 9);
    recent.SetSymbol(L"AAPL");
    recent.intradayBackfillPending = 1;
    today.SetSymbol(L"MSFT");
    today.historyBackfillPending = 1;
    notFound.SetSymbol(L"GONE");
    notFound.intradayBackfillPending = 1;
    notFound.SetStatus(kQuoteStatusNotFound);
    Start(12);
    {
        CSingleLock hold(&Lists().m_mutex, TRUE);
        for (CQuote2* quote : {&recent, &today, &notFound}) Lists().m_quoteMap[quote->GetSymbol()] = quote;
    }
    thread->ResumeThread();
    ASSERT_TRUE(
        WaitFor([&] { return ::PostThreadMessage(thread->m_nThreadID, kMsgStreamHistoryBacklog, 0, 0); }));
    ASSERT_TRUE(WaitFor([&] { return ThreadsNamed("TDA intraday") == 5; })) << ThreadsNamed("TDA intraday");
    ASSERT_TRUE(WaitFor([&] {
        return CountOf(StatusLogText(12), "Intraday Backlog processing completed") == 1;
    })) << StatusLogText(12)
        << StatusLogText(9);
    // Both sources hand their jobs to the pool as source 9.
    const std::string log = StatusLogText(9);
    EXPECT_EQ(CountOf(log, "End Processing Intraday Backfill: AAPL"), 1) << log;
    EXPECT_EQ(CountOf(log, "End Processing HIntraday Current Day: MSFT"), 1) << log;
    EXPECT_EQ(CountOf(log, "GONE"), 0) << "a record not found is skipped";
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(recent.intradayBackfillPending.load() + recent.backfillInFlight.load(), 0);
    EXPECT_EQ(today.historyBackfillPending.load() + today.historyInFlight.load(), 0);
    EXPECT_TRUE(WaitFor([&] { return ThreadsNamed("TDA intraday") == 0; }));
    {
        CSingleLock hold(&Lists().m_mutex, TRUE);
        Lists().m_quoteMap.clear();
    }
}

TEST_F(TdaStreamingThreadTest, AFailedBackfillMarksTheThreadsRequestAsFailed) {
    options.SetStringOption(268, L"refresh-1");
    options.SetStringOption(267, L"acc-f");
    HttpAnswer dropped = HttpAnswer::Text(200, "");
    dropped.dropWithoutAnswer = true;  // the connection ends before any answer
    server.Route("/v1/marketdata/AAPL/pricehistory", dropped);
    CQuote2 recent(nullptr, 9);
    recent.SetSymbol(L"AAPL");
    recent.intradayBackfillPending = 1;
    Start(12);
    {
        CSingleLock hold(&Lists().m_mutex, TRUE);
        Lists().m_quoteMap[recent.GetSymbol()] = &recent;
    }
    thread->ResumeThread();
    ASSERT_TRUE(
        WaitFor([&] { return ::PostThreadMessage(thread->m_nThreadID, kMsgStreamIntradayBacklog, 0, 0); }));
    ASSERT_TRUE(WaitFor([&] { return thread->requestFailed.load(); })) << StatusLogText(9);
    EXPECT_GE(CountOf(StatusLogText(9), "Connection Failed"), 1) << StatusLogText(9);
    EXPECT_EQ(recent.intradayBackfillPending.load(), 1) << "asked again on a later backlog step";
    for (int i = 0; i < 200 && !thread->HasEnded(); ++i) {
        thread->Stop();
        Sleep(50);
    }
    {
        CSingleLock hold(&Lists().m_mutex, TRUE);
        Lists().m_quoteMap.clear();
    }
}

}  // namespace
