// The day jobs of a streaming thread's backfill pool, run by a message thread through the TD
// Ameritrade connection against a fake server: the recent minute bars reach the live record's
// intraday array, today's request asks from the day's start, and a rejected request leaves the
// record wanting its backfill.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/historic/thread/tests/backfill_job_harness.h"
#include "engine/providers/registry.h"
#include "engine/providers/tda/tests/tda_test_support.h"

namespace {

using jov::test::CountOf;
using jov::test::HttpAnswer;
using jov::test::StatusLogText;
using jov::test::WaitFor;

constexpr const char* kTwoCandles =
    R"({"candles":[{"open":10,"high":11,"low":9,"close":10.5,"volume":100,"datetime":1710682200000},)"
    R"({"open":10.5,"high":12,"low":10,"close":11.5,"volume":50,"datetime":1710682500000}],)"
    R"("symbol":"AAPL","empty":false})";

class BrokerBackfillJobTest : public jov::test::TdaTest {
  protected:
    BrokerBackfillJobTest() {
        RegisterProviderSources();
        options.SetStringOption(268, L"refresh-1");
        options.SetStringOption(267, L"acc-b");
    }
    // Hands the record to the thread as its owner's backlog step does and waits for the job.
    void RunJob(bool currentDay) { ASSERT_TRUE(job.RunJob(currentDay)) << StatusLogText(9); }

    jov::test::BackfillJobHarness job{L"TDA intraday", 9};
    std::vector<double>& closes = job.closes;
    CQuote2& quote = job.quote;
    CMsgThreadBase*& thread = job.thread;
};

TEST_F(BrokerBackfillJobTest, BackfillAppendsTheRecentMinuteBarsToTheIntradayArray) {
    server.Route("/v1/marketdata/AAPL/pricehistory", HttpAnswer::Text(200, kTwoCandles));
    quote.intradayBackfillPending = 1;
    RunJob(false);
    ASSERT_EQ(server.RequestCount(), 1u);
    const std::string target = server.Requests()[0].target;
    EXPECT_NE(target.find("periodType=day&frequencyType=minute"), std::string::npos) << target;
    EXPECT_EQ(server.Requests()[0].Header("Authorization"), "Bearer acc-b");
    EXPECT_EQ(closes, (std::vector<double>{10.5, 11.5}));
    EXPECT_EQ(quote.intradayBackfillPending.load(), 0);
    EXPECT_EQ(quote.backfillInFlight.load(), 0);
    const std::string log = StatusLogText(9);
    EXPECT_EQ(CountOf(log, "Start Processing Day"), 1) << log;
    EXPECT_EQ(CountOf(log, "Request Intraday Backfill: AAPL"), 1) << log;
    EXPECT_EQ(CountOf(log, "End Processing Intraday Backfill: AAPL"), 1) << log;
    EXPECT_EQ(thread->GetJobKind(), CMsgThreadBase::kNoJob);
}

TEST_F(BrokerBackfillJobTest, CurrentDayAsksFromTodaysStartAndSettlesTheRecord) {
    server.Route("/v1/marketdata/AAPL/pricehistory", HttpAnswer::Text(200, kTwoCandles));
    quote.historyBackfillPending = 1;
    RunJob(true);
    ASSERT_EQ(server.RequestCount(), 1u);
    const std::string target = server.Requests()[0].target;
    // 2024-03-17 00:00 UTC: the backfill of today goes back no further than the day's start.
    EXPECT_NE(target.find("startDate=1710633600000"), std::string::npos) << target;
    EXPECT_TRUE(closes.empty()) << "today's bars go to the intraday store, not the array";
    EXPECT_EQ(quote.historyBackfillPending.load(), 0);
    EXPECT_EQ(quote.historyInFlight.load(), 0);
    const std::string log = StatusLogText(9);
    EXPECT_EQ(CountOf(log, "Request HIntraday Backfill Current Day: AAPL"), 1) << log;
    EXPECT_EQ(CountOf(log, "End Processing HIntraday Current Day: AAPL"), 1) << log;
}

TEST_F(BrokerBackfillJobTest, ARejectedRequestLeavesTheRecordWantingItsBackfill) {
    server.Route("/v1/marketdata/AAPL/pricehistory", HttpAnswer::Text(429, "{}"));
    quote.intradayBackfillPending = 1;
    RunJob(false);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_TRUE(closes.empty());
    EXPECT_EQ(quote.intradayBackfillPending.load(), 1) << "asked again on a later backlog step";
    EXPECT_EQ(quote.backfillInFlight.load(), 0);
    EXPECT_EQ(CountOf(StatusLogText(9), "Connection Failed"), 1) << StatusLogText(9);
}

}  // namespace
