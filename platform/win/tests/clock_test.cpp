#include "platform/win/clock.h"

#include <time.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/monotonic_clock.h"

namespace {

using namespace std::chrono;
using jov::Clock;

// 2024-01-02 17:30:15.250 UTC.
const Clock::time_point kInstant =
    sys_days{year{2024} / 1 / 2} + hours(17) + minutes(30) + seconds(15) + milliseconds(250);

// Runs the test body in a fixed time zone without tz data: US Eastern with its DST rule.
class EasternTimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (tz) savedTz_ = tz;
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool hadTz_ = false;
    std::string savedTz_;
};

TEST(ClockTest, SetAdvanceAndReset) {
    Clock::SetFixed(kInstant);
    EXPECT_TRUE(Clock::IsFixed());
    EXPECT_EQ(Clock::UtcNow(), kInstant);
    EXPECT_EQ(Clock::UtcNow(), kInstant);  // a fixed clock stands still
    Clock::Advance(hours(24) + milliseconds(5));
    EXPECT_EQ(Clock::UtcNow(), kInstant + hours(24) + milliseconds(5));

    Clock::ResetToReal();
    EXPECT_FALSE(Clock::IsFixed());
    auto before = system_clock::now();
    auto now = Clock::UtcNow();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, minutes(1));
}

TEST(ClockTest, AdvanceFromManyThreadsAddsUp) {
    Clock::SetFixed(kInstant);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) Clock::Advance(milliseconds(1));
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(Clock::UtcNow(), kInstant + seconds(8));
}

// The monotonic clock measures the time that passes, not the date that is set: it stops and runs
// with the settable clock and moves with every Advance forward, while setting another date, or a
// step back, moves only the date. Running again it goes on from where it stood.
TEST(ClockTest, TheMonotonicClockFollowsTheTimeThatPassesNotTheDateSet) {
    using jov::MonotonicClock;
    Clock::SetFixed(kInstant);
    const MonotonicClock::time_point stopped = MonotonicClock::Now();
    EXPECT_EQ(MonotonicClock::Now(), stopped) << "a fixed clock stops both";
    EXPECT_GT(MonotonicClock::Seconds(), 0.0);
    Clock::Advance(seconds(90));
    EXPECT_EQ(MonotonicClock::Now() - stopped, seconds(90));
    Clock::SetFixed(kInstant - hours(1));  // set back an hour, as NTP or a user does
    Clock::SetFixed(kInstant + hours(24));
    Clock::Advance(-hours(24));
    EXPECT_EQ(Clock::UtcNow(), kInstant);
    EXPECT_EQ(MonotonicClock::Now() - stopped, seconds(90)) << "setting the date passes no time";
    Clock::Advance(milliseconds(250));
    EXPECT_EQ(MonotonicClock::Now() - stopped, seconds(90) + milliseconds(250));

    Clock::ResetToReal();
    const MonotonicClock::time_point resumed = MonotonicClock::Now();
    EXPECT_GE(resumed, stopped + seconds(90)) << "never backwards";
    EXPECT_LT(resumed, stopped + seconds(91));
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_GE(MonotonicClock::Now() - resumed, milliseconds(20)) << "running again";
}

TEST(ClockTest, SystemTimeIsUtcParts) {
    Clock::SetFixed(kInstant);
    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 2);
    EXPECT_EQ(st.wDayOfWeek, 2);  // a Tuesday
    EXPECT_EQ(st.wHour, 17);
    EXPECT_EQ(st.wMinute, 30);
    EXPECT_EQ(st.wSecond, 15);
    EXPECT_EQ(st.wMilliseconds, 250);
}

TEST_F(EasternTimeTest, LocalTimeFollowsTheZoneAndItsDaylightSaving) {
    Clock::SetFixed(kInstant);  // winter: UTC-5
    SYSTEMTIME st{};
    GetLocalTime(&st);
    EXPECT_EQ(st.wHour, 12);
    EXPECT_EQ(st.wMinute, 30);
    EXPECT_EQ(Clock::LocalNow().time_since_epoch(), (kInstant - hours(5)).time_since_epoch());

    // Summer: UTC-4. 2024-07-01 03:00 UTC is still June 30 in New York.
    Clock::SetFixed(sys_days{year{2024} / 7 / 1} + hours(3));
    GetLocalTime(&st);
    EXPECT_EQ(st.wMonth, 6);
    EXPECT_EQ(st.wDay, 30);
    EXPECT_EQ(st.wHour, 23);
}

// Local time is read many times a second; a zone switch inside one second shows at once.
TEST_F(EasternTimeTest, AZoneSwitchWithinOneSecondShowsAtOnce) {
    Clock::SetFixed(kInstant);
    auto localHour = [] {
        SYSTEMTIME st{};
        GetLocalTime(&st);
        return st.wHour;
    };
    EXPECT_EQ(localHour(), 12);
    // Same zone names and standard offset, another daylight rule (summer time all year): only
    // the TZ text tells them apart.
    setenv("TZ", "EST5EDT,J1,J365", 1);
    tzset();
    EXPECT_EQ(localHour(), 13);
    // A read between the setenv and the tzset of a switch still has the old zone; the tzset
    // that follows is seen.
    setenv("TZ", "UTC0", 1);
    localHour();
    tzset();
    EXPECT_EQ(localHour(), 17);
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    EXPECT_EQ(localHour(), 12);
    // Another second after a daylight-saving change in the same zone: 2024-03-10 07:00 UTC is
    // 03:00 EDT, one second earlier 01:59:59 EST.
    Clock::SetFixed(sys_days{year{2024} / 3 / 10} + hours(7) - seconds(1));
    EXPECT_EQ(localHour(), 1);
    Clock::Advance(seconds(1));
    EXPECT_EQ(localHour(), 3);
}

// The whole-second local now: exactly LocalNow's second on a fixed clock (a zone switch shows at
// once there), and on the running clock always the second of a precise reading taken around it,
// also across second boundaries, never going back.
TEST_F(EasternTimeTest, LocalSecondNowIsTheSecondOfLocalNow) {
    Clock::SetFixed(kInstant + milliseconds(749));
    EXPECT_EQ(Clock::LocalSecondNow(), floor<seconds>(Clock::LocalNow()));
    EXPECT_EQ(Clock::LocalSecondNow().time_since_epoch(),
              floor<seconds>(kInstant - hours(5)).time_since_epoch());
    Clock::Advance(milliseconds(1));
    EXPECT_EQ(Clock::LocalSecondNow().time_since_epoch(),
              floor<seconds>(kInstant - hours(5)).time_since_epoch() + seconds(1));
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(Clock::LocalSecondNow().time_since_epoch(),
              floor<seconds>(kInstant).time_since_epoch() + seconds(1));
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();

    Clock::ResetToReal();
    Clock::local_second last{};
    int secondsSeen = 0;
    const auto end = steady_clock::now() + milliseconds(2300);
    while (steady_clock::now() < end) {
        const auto before = floor<seconds>(Clock::LocalNow());
        const auto second = Clock::LocalSecondNow();
        const auto after = floor<seconds>(Clock::LocalNow());
        ASSERT_GE(second, before);
        ASSERT_LE(second, after);
        ASSERT_GE(second, last);
        if (second != last) ++secondsSeen;
        last = second;
    }
    EXPECT_GE(secondsSeen, 3);
}

TEST_F(EasternTimeTest, OleDateIsLocalDaysSince1899) {
    // 2024-01-02 is day 45293 of the OLE calendar (1900-01-01 is day 2); 12:30:15.25 local.
    Clock::SetFixed(kInstant);
    const double expected = 45293.0 + (12 * 3600 + 30 * 60 + 15.25) / 86400.0;
    EXPECT_NEAR(Clock::OleNow(), expected, 1e-9);
    SYSTEMTIME start{1899, 12, 0, 30, 0, 0, 0, 0};
    EXPECT_EQ(jov::OleDateFromSystemTime(start), 0.0);
    SYSTEMTIME y1900{1900, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(jov::OleDateFromSystemTime(y1900), 2.0);
}

}  // namespace
