// The SCHWAB2 streaming thread's backfill jobs, run by a message thread through the Schwab
// historical connection against a fake Schwab API: the recent minute bars reach the live
// record's intraday array, today's bars are asked from the day's start, and a rate refusal
// leaves the record wanting its backfill. Answer shapes follow Schwab's published examples.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/historic/thread/data_connection_broker_history.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/tests/backfill_job_harness.h"
#include "engine/providers/schwab/tests/schwab_test_support.h"
#include "engine/providers/schwab/threads/schwab_sources.h"
#include "engine/providers/tda/tda_helper_functions.h"
#include "platform/win/clock.h"

namespace {

using jov::test::HttpAnswer;

constexpr std::int32_t kSchwabStream = 11;
constexpr char kHistoryPath[] = "/marketdata/v1/pricehistory";

class SchwabBackfillJobTest : public SchwabTest {
  protected:
    SchwabBackfillJobTest() {
        RegisterSchwabSources();
        // 2024-03-18 15:00 UTC, a Monday.
        jov::Clock::SetFixed(std::chrono::sys_days{std::chrono::March / 18 / 2024} + std::chrono::hours(15));
        options_.SetStringOption(419, L"AT");
        holder->signedIn.store(true);
        GetStatusLog(1028)->Clear();
    }
    // Hands the record to the thread as the streaming thread's backlog step does; waits for it.
    void RunJob(bool currentDay) { ASSERT_TRUE(job.RunJob(currentDay)) << LogText(kSchwabStream).ToUtf8(); }
    std::string HistoryTarget() const {
        for (const auto& request : fake.Requests())
            if (request.Path() == kHistoryPath) return request.target;
        return {};
    }

    jov::test::BackfillJobHarness job{L"Schwab intraday", kSchwabStream};
    std::vector<double>& closes = job.closes;
    CQuote2& quote = job.quote;
};

constexpr const char* kTwoCandles =
    R"({"candles":[{"open":10,"high":11,"low":9,"close":10.5,"volume":100,"datetime":1710682200000},)"
    R"({"open":10.5,"high":12,"low":10,"close":11.5,"volume":50,"datetime":1710682500000}],)"
    R"("symbol":"AAPL","empty":false})";

TEST(SchwabBackfillConnection, TheSchwabStreamBackfillsThroughTheSchwabHistory) {
    RegisterSchwabSources();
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
    EXPECT_EQ(Occurrences(LogText(kSchwabStream), L"Connection Failed"), 1)
        << LogText(kSchwabStream).ToUtf8();
    EXPECT_GE(LogText(1028).Find(L"Request rejected, try again."), 0);
}

}  // namespace
