// The SCHWAB2 streaming thread's backfill jobs, run by a message thread through the Schwab
// historical connection against a fake Schwab API: the recent minute bars reach the live
// record's intraday array, today's bars are asked from the day's start, and a rate refusal
// leaves the record wanting its backfill. Answer shapes follow Schwab's published examples.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/historic/thread/data_connection_broker_history.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/msg_thread_pool.h"
#include "engine/providers/schwab/tests/schwab_test_support.h"
#include "engine/providers/tda/tda_helper_functions.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_intraday_links.h"
#include "platform/win/clock.h"

namespace {

using jov::test::HttpAnswer;

constexpr std::int32_t kSchwabStream = 11;
constexpr char kHistoryPath[] = "/marketdata/v1/pricehistory";

// The closes of the bars appended to the record's intraday array.
struct RecordingArray : IQuoteIntradayArray {
    explicit RecordingArray(std::vector<double>* closes) : closes(closes) {}
    void AddTick(double, double, double, long, long, double, long, double, double, double, double, double, double,
                 double close) override {
        closes->push_back(close);
    }
    void ResetSlotPositions() override {}
    void ClearTicks() override { closes->clear(); }
    int ExportToRequest(CRequestArray&, int row) override { return row; }
    void LoadTickLog() override {}
    void WriteTickLog() override {}
    std::vector<double>* closes;
};

bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(10);
    }
    return true;
}

class SchwabBackfillJobTest : public SchwabTest {
  protected:
    SchwabBackfillJobTest() {
        // 2024-03-18 15:00 UTC, a Monday.
        jov::Clock::SetFixed(std::chrono::sys_days{std::chrono::March / 18 / 2024} + std::chrono::hours(15));
        options_.SetStringOption(419, L"AT");
        holder->signedIn.store(true);
        GetStatusLog(1028)->Clear();
        SetIntradayStoreLinks({[this](const CString&, int) { return std::make_unique<RecordingArray>(&closes); },
                               nullptr});
        quote.SetSymbol(L"AAPL");
        quote.EnableIntradayArray(true);
        EXPECT_TRUE(pool.StartThreads(L"Schwab intraday", 1, nullptr, true));
        pool.ForEach([this](CMsgThreadBase& each) { thread = &each; });
    }
    ~SchwabBackfillJobTest() override {
        pool.RequestStopAll();
        pool.RequestStopAll();
        WaitUntil([&] { return pool.Reap() == 0; });
        quote.EnableIntradayArray(false);
        SetIntradayStoreLinks({});
    }
    // Hands the record to the thread as the streaming thread's backlog step does; waits for it.
    void RunJob(bool currentDay) {
        ASSERT_TRUE(thread->MarkBusy());
        if (currentDay)
            thread->StartCurrentDayIntraday(kSchwabStream, &quote);
        else
            thread->StartIntradayBackfill(kSchwabStream, &quote);
        ASSERT_TRUE(WaitUntil([&] { return thread->IsIdle(); })) << LogText(kSchwabStream).ToUtf8();
    }
    std::string HistoryTarget() const {
        for (const auto& request : fake.Requests())
            if (request.Path() == kHistoryPath) return request.target;
        return {};
    }

    std::vector<double> closes;
    CQuote2 quote{nullptr, kSchwabStream};
    CMsgThreadPool pool;
    CMsgThreadBase* thread = nullptr;
};

constexpr const char* kTwoCandles =
    R"({"candles":[{"open":10,"high":11,"low":9,"close":10.5,"volume":100,"datetime":1710682200000},)"
    R"({"open":10.5,"high":12,"low":10,"close":11.5,"volume":50,"datetime":1710682500000}],)"
    R"("symbol":"AAPL","empty":false})";

TEST(SchwabBackfillConnection, TheSchwabStreamBackfillsThroughTheSchwabHistory) {
    CMsgThreadBase owner;
    EXPECT_NE(CreateBackfillConnection(kSchwabStream, &owner), nullptr);
    EXPECT_EQ(CreateBackfillConnection(14, &owner), nullptr) << "the polled Schwab source has no backfill";
}

TEST_F(SchwabBackfillJobTest, BackfillAppendsTheRecentMinuteBarsToTheIntradayArray) {
    fake.Route(kHistoryPath, HttpAnswer::Text(200, kTwoCandles));
    quote.intradayBackfillPending = 1;
    RunJob(false);
    const std::string target = HistoryTarget();
    EXPECT_NE(target.find("symbol=AAPL&periodType=day&frequencyType=minute"), std::string::npos) << target;
    EXPECT_EQ(closes, (std::vector<double>{10.5, 11.5}));
    EXPECT_EQ(quote.intradayBackfillPending.load() + quote.backfillInFlight.load(), 0);
    const CString log = LogText(kSchwabStream);
    EXPECT_EQ(Occurrences(log, L"Request Intraday Backfill: AAPL"), 1) << log.ToUtf8();
    EXPECT_EQ(Occurrences(log, L"End Processing Intraday Backfill: AAPL"), 1) << log.ToUtf8();
}

TEST_F(SchwabBackfillJobTest, CurrentDayAsksFromTodaysStartAndSettlesTheRecord) {
    fake.Route(kHistoryPath, HttpAnswer::Text(200, kTwoCandles));
    quote.historyBackfillPending = 1;
    RunJob(true);
    const std::string target = HistoryTarget();
    const std::string todayStart = std::to_string(DayToEpochMillis(45369));  // 2024-03-18
    EXPECT_NE(target.find("&frequency=1&startDate=" + todayStart + "&"), std::string::npos) << target;
    EXPECT_NE(target.find("needExtendedHoursData=true"), std::string::npos) << target;
    EXPECT_TRUE(closes.empty()) << "today's bars go to the intraday store, not the array";
    EXPECT_EQ(quote.historyBackfillPending.load() + quote.historyInFlight.load(), 0);
    EXPECT_EQ(Occurrences(LogText(kSchwabStream), L"End Processing HIntraday Current Day: AAPL"), 1);
}

TEST_F(SchwabBackfillJobTest, ARateRefusalLeavesTheRecordWantingItsBackfill) {
    fake.Route(kHistoryPath, HttpAnswer::Text(429, R"({"errors":[]})"));
    quote.intradayBackfillPending = 1;
    RunJob(false);
    EXPECT_TRUE(closes.empty());
    EXPECT_EQ(quote.intradayBackfillPending.load(), 1) << "asked again on a later backlog step";
    EXPECT_EQ(quote.backfillInFlight.load(), 0);
    EXPECT_EQ(Occurrences(LogText(kSchwabStream), L"Connection Failed"), 1) << LogText(kSchwabStream).ToUtf8();
    EXPECT_GE(LogText(1028).Find(L"Request rejected, try again."), 0);
}

}  // namespace
