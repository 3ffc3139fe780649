// The shared plan of chunked history downloads: span, chunk ends and the first intraday quarter.

#include <gtest/gtest.h>

#include "engine/core/date_helpers.h"
#include "engine/model/bars/history_download_plan.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "platform/win/clock.h"

namespace jov::historic {
namespace {

class HistoryDownloadPlanTest : public ::testing::Test {
  protected:
    // Wednesday 2024-04-03, 20:00 UTC.
    HistoryDownloadPlanTest() {
        jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2024) / 4 / 3) + std::chrono::hours(20));
    }
    ~HistoryDownloadPlanTest() override { jov::Clock::ResetToReal(); }
    test::FakeHistoricSettings settings_;
};

TEST_F(HistoryDownloadPlanTest, SpanIsRaisedAndWidenedToTheMinimum) {
    struct Case {
        std::int32_t first, last, expectedFirst, expectedLast, expectedStart;
    };
    const Case cases[] = {{100, 200, 9495, 9495, 8495},         // both raised; the start 1,000 days before
                          {40000, 40500, 40000, 40500, 39500},  // a short span reaches back
                          {30000, 39000, 30000, 39000, 30000}};
    for (const Case& c : cases) {
        const HistorySpan span = PlanHistorySpan(c.first, c.last);
        EXPECT_EQ(span.firstDay, c.expectedFirst) << c.first;
        EXPECT_EQ(span.lastDay, c.expectedLast) << c.first;
        EXPECT_EQ(span.startDay, c.expectedStart) << c.first;
    }
    EXPECT_EQ(HistoryChunkEnd(30000, 39000), 33600);
    EXPECT_EQ(HistoryChunkEnd(30000, 33600), 33600);
}

TEST_F(HistoryDownloadPlanTest, FirstIntradayQuarter) {
    const std::int32_t today = TodayDayNumber();
    auto day = [](const wchar_t* text) { return static_cast<std::int32_t>(ParseDateText(text, L"")); };
    struct Case {
        const char* what;
        std::int32_t startDay, depth, earliestYear, year, quarter;
    };
    // 90 trading days: 90 + 2 * 18 + 5 = 131 calendar days before 2024-04-03 is 2023-11-24 (Q4).
    const Case cases[] = {{"depth setting", 0, 90, 2004, 2023, 4},
                          {"start day less four crosses the quarter", day(L"2023-07-03"), 0, 2004, 2023, 2},
                          {"start day in its quarter", day(L"2023-07-05"), 90, 2004, 2023, 3},
                          {"before the earliest year", day(L"2015-06-15"), 90, 2020, 2020, 1},
                          {"nothing asked", 0, 0, 2004, 2004, 1}};
    for (const Case& c : cases) {
        const QuarterStart start = PlanIntradayQuarterStart(c.startDay, c.depth, c.earliestYear);
        EXPECT_EQ(start.year, c.year) << c.what << " today " << today;
        EXPECT_EQ(start.quarter, c.quarter) << c.what;
    }
}

}  // namespace
}  // namespace jov::historic
