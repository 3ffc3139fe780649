/*
 * Drives the market time service against a fake time server on the loopback address and a clock
 * that the tests set by hand. A check fixes UTC and Eastern time, either from the server's answer
 * or, after repeated silence, from the machine's own clock. From then on the market day, bar
 * completeness and historic rollover follow the clock without another check. Results are read both
 * from the service and from the status logs it writes.
 */
#include "engine/settings/market_time_service.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/date_helpers.h"
#include "engine/core/status_logs.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "platform/win/text_convert.h"
#include "tests/support/cstring_print.h"
#include "tests/support/fake_sntp_server.h"

namespace {

using namespace jov::options;

// Seconds between the NTP epoch of 1900 and the Unix epoch of 1970.
constexpr std::uint64_t kNtpEra = 2208988800ULL;
// An NTP timestamp holds whole seconds in the upper 32 bits and the fraction in the lower 32,
// which stays zero here. The sum has to fit 32 bits, as 1719842400 + 2208988800 = 3928831200 does;
// from 2036 on the shift would drop the top bit.
std::uint64_t Ntp(std::int64_t unixSeconds) {
    return static_cast<std::uint64_t>(unixSeconds + kNtpEra) << 32;
}

// Unix seconds of a UTC calendar time.
std::int64_t UnixSeconds(int y, int m, int d, int hh, int mm) {
    // OLE dates count days, and 25569 is 1970-01-01. For 2024-07-01 14:00 this is 19905.58333
    // days, or 1719842400 seconds; rounding removes the error of the binary day fraction, which
    // truncation could turn into a second too few.
    return static_cast<std::int64_t>(
        std::llround((OleDateFromParts(y, m, d, hh, mm, 0) - 25569.0) * 86400.0));
}

void SetClockUtc(std::int64_t unixSeconds) {
    jov::Clock::SetFixed(jov::Clock::time_point(std::chrono::seconds(unixSeconds)));
}

// The texts of a log's lines, without their time stamps.
std::vector<CString> LogLines(int id) {
    std::vector<CString> lines;
    CStatusItem* log = GetStatusLog(id);
    if (!log) return lines;
    CString text;
    log->GetText(text);
    int start = 0;
    while (start < text.GetLength()) {
        int end = text.Find(L"\r\n", start);
        if (end < 0) end = text.GetLength();
        const CString line = text.Mid(start, end - start);
        lines.push_back(line.GetLength() > 9 ? line.Mid(9) : line);  // "HH:MM:SS "
        start = end + 2;
    }
    return lines;
}

// The options with the time service pointed at a fake server on the loopback address. The
// machine's zone is UTC unless a test sets another.
class MarketTimeServiceTest : public ::testing::Test {
  protected:
    explicit MarketTimeServiceTest(bool silent = false) : server_(silent) {}

    void SetUp() override {
        // The zone is set before the options are built; tzset makes the C library take up the new
        // TZ value.
        setenv("TZ", "UTC", 1);
        tzset();
        options_ = std::make_unique<CGlobalOptions>();
        options_->Initialize();
        PointAtServer(L"127.0.0.1", 2000);
    }

    void PointAtServer(const CString& servers, std::int32_t timeoutMs) {
        options_->SetStringOption(ids::kTimeServers, servers);
        // One port serves the whole server list, so several entries can all lead to the one fake
        // server.
        options_->SetLongOption(ids::kTimeServerPort, server_.Port());
        options_->SetLongOption(ids::kTimeServerTimeout, timeoutMs);
    }

    // Clock and server agree on the UTC time.
    void CheckAt(std::int64_t unixSeconds) {
        SetClockUtc(unixSeconds);
        server_.SetAnswer({.transmitTime = Ntp(unixSeconds)});
        // The call that sets the time still returns false; only later calls return true. IsTimeSet
        // is therefore the sign of success.
        EXPECT_FALSE(Service().CheckMarketTime());
        // A fatal assertion in a helper leaves only the helper, so the calling test runs on after
        // a failure here.
        ASSERT_TRUE(Service().IsTimeSet());
    }

    CMarketTimeService& Service() { return options_->GetMarketTime(); }

    // Members are destroyed in reverse order, so the options and their time service go before the
    // server.
    jov::test::FakeSntpServer server_;
    std::unique_ptr<CGlobalOptions> options_;
};

// Same fixture with a server that takes queries but never answers, so each attempt runs into its
// timeout.
class SilentTimeServerTest : public MarketTimeServiceTest {
  protected:
    SilentTimeServerTest() : MarketTimeServiceTest(true) {}
};

TEST_F(MarketTimeServiceTest, ServerAnswerSetsUtcAndMarketTime) {
    // 2024-07-01 14:00 UTC, a Monday in daylight-saving time.
    CheckAt(UnixSeconds(2024, 7, 1, 14, 0));
    EXPECT_DOUBLE_EQ(Service().GetUtcTime(), OleDateFromParts(2024, 7, 1, 14, 0, 0));
    EXPECT_NEAR(Service().GetMarketTime(), OleDateFromParts(2024, 7, 1, 10, 0, 0), 1e-6);
    EXPECT_TRUE(Service().IsDaylightSaving());
    EXPECT_NEAR(Service().GetLocalMinusUtc(), 0.0, 1e-6);
    EXPECT_NEAR(Service().GetLocalMinusMarket(), 4.0 / 24, 1e-6);
    EXPECT_EQ(Service().GetCheckCount(), 1);
    EXPECT_TRUE(Service().CheckMarketTime());  // set once for the process
    EXPECT_EQ(Service().GetCheckCount(), 1);
    EXPECT_TRUE(server_.WaitForQueries(1));
    EXPECT_EQ(server_.Queries().at(0).size(), 48u);

    const std::vector<CString> lines = LogLines(kMainStatusLog);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], CString(L"Received UTC Time: Monday, July 01, 2024 14:00:00 From Source 0"));
    EXPECT_EQ(lines[1], CString(L"Eastern Daylight Time: Monday, July 01, 2024 10:00:00"));
    ASSERT_EQ(LogLines(1003).size(), 1u);
    // The update is due at 23:59:59 Eastern on July 1. With the machine on UTC, four hours ahead,
    // that is 03:59:59 local on July 2. The two logs differ in the number of spaces before
    // "(local)".
    EXPECT_EQ(LogLines(1003)[0],
              CString(L"Historic Update Time set to Tuesday, July 02, 2024 03:59:59  (local)"));
    EXPECT_EQ(LogLines(1004)[0],
              CString(L"Historic Update Time set to Tuesday, July 02, 2024 03:59:59 (local)"));
}

TEST_F(MarketTimeServiceTest, WinterCheckAndTheMarketDay) {
    // 2024-01-15 20:00 UTC is 15:00 Eastern Standard Time, a Monday.
    CheckAt(UnixSeconds(2024, 1, 15, 20, 0));
    EXPECT_FALSE(Service().IsDaylightSaving());
    const double today = OleDateFromParts(2024, 1, 15, 0, 0, 0);
    EXPECT_TRUE(Service().IsWithinMarketDay());
    EXPECT_FALSE(Service().IsMarketDayComplete(today, 1001));
    // The time part of the value matters for 1015: a stamp of today + 0.7, which is 16:48, counts
    // as complete at 15:00, while the bare date is still incomplete at 16:29.
    EXPECT_TRUE(Service().IsMarketDayComplete(today + 0.7, 1015));
    EXPECT_TRUE(Service().IsMarketDayComplete(today - 1, 1001));
    EXPECT_FALSE(Service().IsMarketDayComplete(today + 1, 1015));
    EXPECT_FALSE(options_->IsBarDayComplete(today, 1001));

    jov::Clock::Advance(std::chrono::minutes(89));  // 16:29
    EXPECT_FALSE(Service().IsMarketDayComplete(today, 1001));
    EXPECT_FALSE(Service().IsMarketDayComplete(today, 1015));
    jov::Clock::Advance(std::chrono::minutes(1));  // 16:30
    EXPECT_TRUE(Service().IsMarketDayComplete(today, 1001));
    EXPECT_TRUE(Service().IsMarketDayComplete(today, 1015));

    // Local times move by the market offset (UTC here: five hours back in winter).
    EXPECT_NEAR(Service().LocalToMarketTime(45000.5), 45000.5 - 300.0 / 1440, 1e-9);
    // A small value such as 100.5 comes back unchanged.
    EXPECT_EQ(Service().LocalToMarketTime(100.5), 100.5);
}

TEST_F(MarketTimeServiceTest, SaturdayIsNoMarketDay) {
    EXPECT_TRUE(Service().IsWithinMarketDay());  // before the check
    CheckAt(UnixSeconds(2024, 1, 13, 15, 0));    // Saturday 10:00 Eastern
    EXPECT_FALSE(Service().IsWithinMarketDay());
}

TEST_F(SilentTimeServerTest, NoAnswerEstimatesFromTheEleventhCheck) {
    setenv("TZ", "Europe/Berlin", 1);  // one hour east of UTC in January
    tzset();
    // A 5 ms timeout keeps the eleven unanswered checks short.
    PointAtServer(L"127.0.0.1", 5);
    const std::int64_t now = UnixSeconds(2024, 1, 15, 20, 0);
    SetClockUtc(now);
    for (int call = 1; call <= 10; ++call) {
        EXPECT_FALSE(Service().CheckMarketTime()) << call;
        EXPECT_FALSE(Service().IsTimeSet()) << call;
    }
    EXPECT_TRUE(LogLines(kMainStatusLog).empty());
    // The eleventh call gives up on the servers and estimates the time, but returns false like any
    // call that sets it; the twelfth returns true.
    EXPECT_FALSE(Service().CheckMarketTime());
    EXPECT_TRUE(Service().IsTimeSet());
    EXPECT_TRUE(Service().CheckMarketTime());

    // Berlin's local time is 21:00 here, so the estimate has to take out the zone's hour to reach
    // 20:00 UTC.
    EXPECT_NEAR(Service().GetUtcTime(), OleDateFromParts(2024, 1, 15, 20, 0, 0), 1e-6);
    EXPECT_NEAR(Service().GetMarketTime(), OleDateFromParts(2024, 1, 15, 15, 0, 0), 1e-6);
    const std::vector<CString> lines = LogLines(kMainStatusLog);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], CString(L"Could not connect to time service"));
    EXPECT_EQ(lines[1], CString(L"Estimated UTC Time: Monday, January 15, 2024 20:00:00"));
    EXPECT_EQ(lines[2], CString(L"Eastern Standard Time: Monday, January 15, 2024 15:00:00"));
}

TEST_F(SilentTimeServerTest, ServersAreAskedInTurnAndTheIndexWraps) {
    CString twelve;
    for (int i = 0; i < 12; ++i) twelve += i ? L",127.0.0.1" : L"127.0.0.1";
    PointAtServer(twelve, 1);
    ASSERT_EQ(Service().GetTimeServers().size(), 12u);
    // Each try asks one server and moves the index on even when it fails, so eleven tries lead
    // from 0 to 11, the last valid index of twelve.
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(Service().TryTimeServer());
    EXPECT_EQ(Service().GetServerIndex(), 11);
    EXPECT_FALSE(Service().TryTimeServer());
    EXPECT_EQ(Service().GetServerIndex(), 0);
    EXPECT_TRUE(server_.WaitForQueries(12));
}

TEST_F(MarketTimeServiceTest, DefaultServersAreTwelvePublicPoolServers) {
    // This replaces the loopback address with the public names, so the test only splits the list
    // and starts no check.
    options_->SetStringOption(ids::kTimeServers, CMarketTimeService::DefaultTimeServers());
    const auto servers = Service().GetTimeServers();
    ASSERT_EQ(servers.size(), 12u);
    EXPECT_EQ(servers[0], CString(L"0.pool.ntp.org"));
    EXPECT_EQ(servers[4], CString(L"0.europe.pool.ntp.org"));
    EXPECT_EQ(servers[11], CString(L"3.north-america.pool.ntp.org"));
}

TEST_F(MarketTimeServiceTest, NextUpdateTimes) {
    SetClockUtc(UnixSeconds(2024, 1, 15, 17, 0));  // before any check: market now is local now
    const double today = OleDateFromParts(2024, 1, 15, 0, 0, 0);
    // Four characters are no time of day: 23:59:59.
    ASSERT_TRUE(options_->SetStringOption(293, L"1600"));
    EXPECT_NEAR(Service().ComputeNextUpdateTime(295, 293, 294), today + 86399.0 / 86400, 1e-9);
    // Market time, 16:00, last update today 16:00: tomorrow 16:00.
    ASSERT_TRUE(options_->SetStringOption(293, L"160000"));
    ASSERT_TRUE(options_->SetDoubleOption(295, today + 16.0 / 24));
    EXPECT_NEAR(Service().ComputeNextUpdateTime(295, 293, 294), today + 1 + 16.0 / 24, 1e-9);
    ASSERT_TRUE(options_->SetDoubleOption(295, today - 1 + 16.0 / 24));
    // With the last update yesterday the result is today 16:00, although the clock already shows
    // 17:00. A missed update thus yields a time in the past and is not pushed to tomorrow.
    EXPECT_NEAR(Service().ComputeNextUpdateTime(295, 293, 294), today + 16.0 / 24, 1e-9);
}

TEST_F(MarketTimeServiceTest, HistoricRolloverAdvancesOncePerDay) {
    CheckAt(UnixSeconds(2024, 1, 15, 20, 0));  // 15:00 Eastern
    const double today = OleDateFromParts(2024, 1, 15, 0, 0, 0);
    const int slot = CMarketTimeService::SlotOfSource(1031);
    const double next = Service().GetNextUpdateTime(slot);
    EXPECT_NEAR(next, today + 86399.0 / 86400, 1e-9);

    EXPECT_EQ(Service().CheckHistoricRollover(1031), 0);
    SetClockUtc(UnixSeconds(2024, 1, 16, 5, 30));  // 00:30 Eastern the next day
    EXPECT_EQ(Service().CheckHistoricRollover(1031), 1);
    // The option receives the scheduled time that was passed, 23:59:59, not the 00:30 at which it
    // was noticed. The next time is exactly one day later, so the repeated call finds nothing due.
    EXPECT_DOUBLE_EQ(options_->GetDoubleOption(295), next);
    EXPECT_DOUBLE_EQ(Service().GetNextUpdateTime(slot), next + 1);
    EXPECT_EQ(Service().CheckHistoricRollover(1031), 0);
    // A single line shows that the calls returning 0 write nothing to the log.
    ASSERT_EQ(LogLines(1031).size(), 1u);
    EXPECT_EQ(LogLines(1031)[0], CString(L"Historic Rollover Set"));

    // A source without a slot: nothing happens, nothing is logged.
    EXPECT_EQ(Service().CheckHistoricRollover(1025), 0);
    EXPECT_TRUE(LogLines(1025).empty());
}

}  // namespace
