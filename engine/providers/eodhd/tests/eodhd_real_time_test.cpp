// EODHD real-time CSV lines and the per-minute rate limit announced in answer headers.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/shutdown_wait.h"
#include "engine/core/status_logs.h"
#include "engine/providers/eodhd/eodhd_rate_limit.h"
#include "engine/providers/eodhd/eodhd_real_time_row.h"
#include "platform/win/clock.h"
#include "platform/win/text_convert.h"

namespace {

using namespace std::chrono_literals;

TEST(EODHDRealTimeRow, ReadsEveryColumn) {
    // Shape of EODHD's real-time CSV answer (its documentation's example line).
    const CEODHDRealTimeRow row(L"AAPL.US,1700000000,0,189.5,191.25,188.75,190.1,51234567,189,1.1,0.582\r\n");
    EXPECT_EQ(CString(L"AAPL.US"), row.code);
    EXPECT_FALSE(row.noData);
    EXPECT_DOUBLE_EQ(1700000000 / 86400.0 + 25569, row.time);
    EXPECT_DOUBLE_EQ(189.5, row.open);
    EXPECT_DOUBLE_EQ(191.25, row.high);
    EXPECT_DOUBLE_EQ(188.75, row.low);
    EXPECT_DOUBLE_EQ(190.1, row.close);
    EXPECT_DOUBLE_EQ(51234567, row.volume);
    EXPECT_DOUBLE_EQ(189, row.previousClose);
    EXPECT_DOUBLE_EQ(1.1, row.change);
    EXPECT_DOUBLE_EQ(0.582, row.changePercent);
}

TEST(EODHDRealTimeRow, NotAvailableAndMissingColumns) {
    const CEODHDRealTimeRow unknown(L"XXXX.US,NA,0,NA,NA,NA,NA,NA,NA,NA,NA");
    EXPECT_TRUE(unknown.noData);
    EXPECT_DOUBLE_EQ(0, unknown.time);
    EXPECT_DOUBLE_EQ(0, unknown.close);
    // An empty column stays in its place: the later values keep their fields.
    const CEODHDRealTimeRow gap(L"A.US,1700000000,0,1,,3,4,5,6,7,8");
    EXPECT_DOUBLE_EQ(1, gap.open);
    EXPECT_DOUBLE_EQ(0, gap.high);
    EXPECT_DOUBLE_EQ(3, gap.low);
    EXPECT_DOUBLE_EQ(8, gap.changePercent);
    const CEODHDRealTimeRow shortLine(L"B.US,1700000000");
    EXPECT_DOUBLE_EQ(0, shortLine.close);
    EXPECT_FALSE(shortLine.noData);
}

TEST(EODHDRealTimeRow, AColumnThatIsNoNumberIsNotReadAndNamed) {
    const struct {
        const wchar_t* line;
        int badColumn;
        int unreadColumn;
    } cases[] = {
        {L"AAPL.US,abc,def,1,2,3,4,5,6,7,8", 2, 2},
        {L"AAPL.US,1700000000,0,1,2,3,4x,5,6,7,8", 7, 7},
        {L"AAPL.US,1700000000,0,1,2,3,4,5,6,7,nan", 11, 11},
        {L"AAPL.US,1700000000,0,1,2,3,NA,5,6,7,8", 0, 7},  // NA: no value, no garbage
        {L"AAPL.US,1700000000,0,1,2,3,,5,6,7,8", 0, 7},
        {L"AAPL.US,1700000000,0,1,2,3,4,5,6,7,8", 0, 0},
    };
    for (const auto& c : cases) {
        const CEODHDRealTimeRow row(c.line);
        EXPECT_EQ(c.badColumn, row.badColumn) << CString(c.line).ToUtf8();
        for (int column = 2; column <= CEODHDRealTimeRow::kLastColumn; ++column) {
            if (column == 3) continue;  // the GMT offset is text
            EXPECT_EQ(column != c.unreadColumn, row.IsRead(column))
                << CString(c.line).ToUtf8() << " column " << column;
        }
    }
}

// A line read where it lies in the answer (UTF-8) reads as the same line in wide text does:
// every value, the columns read, the garbled and impossible columns, the code.
TEST(EODHDRealTimeRow, TheAnswersBytesReadAsTheWideLineDoes) {
    const char* lines[] = {
        "AAPL.US,1700000000,0,189.5,191.25,188.75,190.1,51234567,189,1.1,0.582",
        "XXXX.US,NA,0,NA,NA,NA,NA,NA,NA,NA,NA",
        "A.US,1700000000,0,1,,3,4,5,6,7,8",
        "B.US,1700000000",
        "C.US,abc,def,1,2,3,4x,5,6,7,nan",
        "D.US,1700000000,0, 1 ,+2,-3,1e308,-5,1e999,--7,.5",
        "E.US,1700000000,0,1,2,3,4,5,6,7,8,9,10,11",
        "F.US,1700000000,0,1\r,2,3,4,5,6,7,8\r",
        "G\xc3\xa9.US,1700000000,0,1,2,3,4,5,6,7,8",
        "H.US,1700000000,0,1\t,2,3,4,5,6,7,8",
        "",
        ",,,,,,,,,,",
    };
    for (const char* text : lines) {
        const std::string line(text);
        SCOPED_TRACE(line);
        const CEODHDRealTimeRow bytes{std::string_view(line)};
        const CEODHDRealTimeRow wide{CString(jov::WideFromUtf8(line))};
        EXPECT_EQ(wide.code, bytes.code);
        EXPECT_EQ(wide.noData, bytes.noData);
        EXPECT_EQ(wide.badColumn, bytes.badColumn);
        EXPECT_EQ(wide.impossibleColumn, bytes.impossibleColumn);
        for (int column = 1; column <= CEODHDRealTimeRow::kLastColumn; ++column)
            EXPECT_EQ(wide.IsRead(column), bytes.IsRead(column)) << "column " << column;
        const double CEODHDRealTimeRow::*values[] = {
            &CEODHDRealTimeRow::time,   &CEODHDRealTimeRow::open,          &CEODHDRealTimeRow::high,
            &CEODHDRealTimeRow::low,    &CEODHDRealTimeRow::close,         &CEODHDRealTimeRow::volume,
            &CEODHDRealTimeRow::change, &CEODHDRealTimeRow::previousClose, &CEODHDRealTimeRow::changePercent};
        for (const auto value : values) EXPECT_EQ(wide.*value, bytes.*value);
    }
}

// Records every pause and moves the fixed clock past it, so the waits end at once.
class RateLimitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        jov::Clock::SetFixed(jov::Clock::UtcNow());
        SetShutdownWaitObserver([this](std::chrono::milliseconds wait) {
            waits.push_back(wait);
            jov::Clock::Advance(wait);
        });
    }
    void TearDown() override {
        SetShutdownWaitObserver({});
        EngineShutdownFlag = false;
    }
    static std::vector<CString> Headers(int limit, int remaining) {
        CString a, b;
        a.Format(L"X-RateLimit-Limit: %d\r\n", limit);
        b.Format(L"X-RateLimit-Remaining: %d\r\n", remaining);
        return {L"HTTP/1.1 200 OK\r\n", a, b};
    }
    static CString Log() {
        CString text;
        GetStatusLog(1031)->GetText(text);
        return text;
    }
    std::vector<std::chrono::milliseconds> waits;
};

TEST_F(RateLimitTest, EachAnswerStandsOnItsOwn) {
    CEODHDRateLimit limit;
    auto first = Headers(1000, 30);
    limit.Check(first);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ((std::vector<std::chrono::milliseconds>{15000ms}), waits);
    // 25 left after 30: the minute is nearly used, so the pause is longer, not skipped.
    auto second = Headers(1000, 25);
    limit.Check(second);
    EXPECT_EQ((std::vector<std::chrono::milliseconds>{15000ms, 15000ms, 15000ms}), waits);
    EXPECT_EQ(25, limit.remaining);
    EXPECT_GE(Log().Find(L"Minute API Limit 25 of 1000 remaining"), 0);
}

TEST_F(RateLimitTest, PlentyLeftOrNoLimitLinesMeanNoPause) {
    CEODHDRateLimit limit;
    auto plenty = Headers(1000, 50);
    limit.Check(plenty);
    std::vector<CString> none{L"Content-Type: text/csv\r\n"};
    limit.Check(none);
    auto noLimit = Headers(0, 10);
    limit.Check(noLimit);
    // HTTP/2 sends header names in lower case.
    std::vector<CString> lower{L"x-ratelimit-limit: 1000\r\n", L"x-ratelimit-remaining: 20\r\n"};
    EXPECT_TRUE(waits.empty());
    limit.Check(lower);
    EXPECT_EQ((std::vector<std::chrono::milliseconds>{15000ms, 15000ms}), waits);
    EXPECT_GE(Log().Find(L"Minute API Limit 20 of 1000 remaining"), 0);
    // Any mixture of cases names the same header.
    std::vector<CString> mixed{L"X-RATELIMIT-LIMIT: 1000\r\n", L"x-RateLimit-Remaining: 40\r\n"};
    limit.Check(mixed);
    EXPECT_EQ((std::vector<std::chrono::milliseconds>{15000ms, 15000ms, 15000ms}), waits);
    EXPECT_EQ(40, limit.remaining);
}

TEST_F(RateLimitTest, ShutdownEndsThePause) {
    SetShutdownWaitObserver([this](std::chrono::milliseconds wait) {
        waits.push_back(wait);
        EngineShutdownFlag = true;  // the engine begins to stop during the first pause
    });
    CEODHDRateLimit limit;
    auto answer = Headers(1000, 5);
    limit.Check(answer);
    EXPECT_EQ(1u, waits.size());
    EXPECT_FALSE(WaitUnlessShuttingDown(1000ms));
}

}  // namespace
