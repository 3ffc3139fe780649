#include "engine/core/date_helpers.h"

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/win/clock.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace std::chrono;

// Serial dates computed by hand: 45366 is 15 March 2024 (45292 is 1 January 2024).
constexpr double kMarch15th2024 = 45366.0;
constexpr double kOneSecond = 1.0 / 86400.0;

class DateHelpers : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        // 20 June 2026, 14:05:09 local (UTC) time.
        jov::Clock::SetFixed(sys_days(year(2026) / June / 20) + hours(14) + minutes(5) + seconds(9));
    }
    static constexpr double kToday = 46193.0;  // 20 June 2026
};

TEST_F(DateHelpers, OleDateFromPartsChecksTheCalendar) {
    EXPECT_DOUBLE_EQ(OleDateFromParts(2024, 3, 15, 0, 0, 0), kMarch15th2024);
    EXPECT_DOUBLE_EQ(OleDateFromParts(1899, 12, 30, 0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(OleDateFromParts(1900, 1, 1, 12, 0, 0), 2.5);
    EXPECT_DOUBLE_EQ(OleDateFromParts(1899, 12, 29, 6, 0, 0), -1.25) << "before the epoch";
    EXPECT_EQ(OleDateFromParts(2024, 4, 31, 0, 0, 0), 0.0);
    EXPECT_EQ(OleDateFromParts(2023, 2, 29, 0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(OleDateFromParts(2024, 2, 29, 0, 0, 0), 45351.0);
    EXPECT_EQ(OleDateFromParts(2024, 0, 10, 0, 0, 0), 0.0);
    EXPECT_EQ(OleDateFromParts(2024, 1, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(OleDateFromParts(2024, 1, 1, 24, 0, 0), 0.0);
    EXPECT_EQ(OleDateFromParts(99, 1, 1, 0, 0, 0), 0.0);
}

TEST_F(DateHelpers, UnixTimeIsToldApartBySize) {
    const double expected = 1.7e9 / 86400.0 + 25569.0;
    EXPECT_DOUBLE_EQ(UnixTimeToOleDate(1.7e9), expected);
    EXPECT_DOUBLE_EQ(UnixTimeToOleDate(1.7e12), expected);
    EXPECT_DOUBLE_EQ(UnixTimeToOleDate(1.7e15), expected);
    EXPECT_DOUBLE_EQ(UnixTimeToOleDate(1.7e18), expected);
    EXPECT_EQ(UnixTimeToOleDate(15000), 0.0);
    EXPECT_EQ(UnixTimeToOleDate(-5), 0.0);
    EXPECT_DOUBLE_EQ(UnixTimeToOleDate(86400.0 * 2), 25571.0);
}

TEST_F(DateHelpers, UnixSecondsThatAreNoTimeGiveNoDate) {
    // 1700000000 is 2023-11-14 22:13:20 UTC: 45244.925925... days in UTC, shifted by the zone.
    const auto date = LocalOleDateFromUnixSeconds(1700000000);
    ASSERT_TRUE(date.has_value());
    EXPECT_NEAR(*date, 1700000000 / 86400.0 + 25569, 1.0);
    for (double bad : {-1.0, 17000080000.0, 1.7e10 * 1000, 1e300, std::nan(""), HUGE_VAL})
        EXPECT_FALSE(LocalOleDateFromUnixSeconds(bad).has_value()) << bad;
}

TEST_F(DateHelpers, ParseDateTextReadsEveryForm) {
    struct Case {
        const wchar_t* date;
        const wchar_t* time;
        double expected;
    };
    const double t1000 = 10.0 / 24.0;
    const Case cases[] = {
        {L"2024-03-15 10:00", L"", kMarch15th2024},
        {L"2024-03-15", L"10:00", kMarch15th2024 + t1000},
        {L"\"2024-03-15\"", L"\"10:00\"", kMarch15th2024 + t1000},
        {L"15-MAR-2024", L"", kMarch15th2024},
        {L"15-Mar-24", L"", kMarch15th2024},
        {L"MAR-2024", L"", kMarch15th2024 - 14},
        {L"15-XYZ-2024", L"", 0.0},
        {L"3/4/2024", L"", OleDateFromParts(2024, 3, 4, 0, 0, 0)},
        {L"13/4/2024", L"", OleDateFromParts(2024, 4, 13, 0, 0, 0)},
        {L"25/12/2024", L"", OleDateFromParts(2024, 12, 25, 0, 0, 0)},
        {L"12/25/2024", L"", OleDateFromParts(2024, 12, 25, 0, 0, 0)},
        {L"20240315", L"", kMarch15th2024},
        {L"2024315", L"", 0.0},
        {L"", L"10:00", 0.0},
        {L"March 15", L"", 0.0},
        {L"2024-13-01", L"", 0.0},
        {L"2024-01-32", L"", 0.0},
        {L"2024-03-15", L"9:30 PM", kMarch15th2024 + 21.5 / 24.0},
        {L"2024-03-15", L"16.05", kMarch15th2024 + (16 * 60 + 5) / 1440.0},
        {L"2024-03-15", L"12:00:01 AM", kMarch15th2024 + kOneSecond},
        {L"2024-03-15", L"12:30 PM", kMarch15th2024 + 12.5 / 24.0},
        {L"2024-03-15", L"10H30", kMarch15th2024},
        {L"2024-03-15", L"10:30:15", kMarch15th2024 + (10 * 3600 + 30 * 60 + 15) * kOneSecond},
        {L"TODAY", L"10:30", kToday + 10.5 / 24.0},
        {L"TODAY", L"", kToday},
        {L"today", L"", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ParseDateText(c.date, c.time), c.expected, 1e-9)
            << "[" << CString(c.date).ToUtf8() << "] [" << CString(c.time).ToUtf8() << "]";
    }
}

TEST_F(DateHelpers, TwoDigitYearsStayNearTheCurrentYear) {
    // Clock in 2026: up to 20 years ahead read as this century, the rest as the last one.
    struct Case {
        const wchar_t* date;
        int year;
    };
    const Case cases[] = {
        {L"15-MAR-00", 2000}, {L"15-MAR-24", 2024},  {L"15-MAR-27", 2027},
        {L"15-MAR-28", 2028}, {L"15-MAR-46", 2046},  {L"15-MAR-47", 1947},
        {L"15-MAR-99", 1999}, {L"15-MAR-124", 2024}, {L"15-MAR-1928", 1928},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ParseDateText(c.date, L""), OleDateFromParts(c.year, 3, 15, 0, 0, 0))
            << CString(c.date).ToUtf8();
    }
    // The window moves with the clock.
    jov::Clock::SetFixed(sys_days(year(2090) / January / 1));
    EXPECT_DOUBLE_EQ(ParseDateText(L"15-MAR-95", L""), OleDateFromParts(2095, 3, 15, 0, 0, 0));
    EXPECT_DOUBLE_EQ(ParseDateText(L"15-MAR-10", L""), OleDateFromParts(2110, 3, 15, 0, 0, 0))
        << "20 years ahead";
    EXPECT_DOUBLE_EQ(ParseDateText(L"15-MAR-11", L""), OleDateFromParts(2011, 3, 15, 0, 0, 0));
}

TEST_F(DateHelpers, ParseTimestampTextFollowsTheLayouts) {
    const double t093000 = 9.5 / 24.0;
    const CString time9 = L"09:30:00Z";
    const CString time15 = L"09:30:00.500000";
    const CString wrong = L"09:30";
    struct Case {
        const wchar_t* text;
        const CString* second;
        int layout;
        double expected;
    };
    const Case cases[] = {
        {L"2024-03-15T09:30:00", nullptr, 1, kMarch15th2024 + t093000},
        {L"2024-03-15 09:30:00+00:00", nullptr, 1, kMarch15th2024 + t093000},
        {L"2024-03-15T09:30:00.250000", nullptr, 7, kMarch15th2024 + t093000 + 250000 * 1.1574e-11},
        {L"2024-03-15T09:30:00.25", nullptr, 7, kMarch15th2024 + t093000},
        {L"2024-03-15T09:30:00.250000", nullptr, 1, kMarch15th2024 + t093000},
        {L"2024-03-15T09:30", nullptr, 1, 0.0},
        {L"2024/03/15T09:30:00", nullptr, 1, 0.0},
        {L"20240315 09:30:00", nullptr, 3, kMarch15th2024 + t093000},
        {L"20240315T09:30:00", nullptr, 3, 0.0},
        {L"2024-03-15", nullptr, 6, kMarch15th2024},
        {L"2024-03-15 ", nullptr, 6, 0.0},
        {L"03/15/2024", &time9, 2, kMarch15th2024 + t093000},
        {L"03/15/2024", &wrong, 2, kMarch15th2024},
        {L"03/15/2024", nullptr, 2, kMarch15th2024},
        {L"03/15/2024", &time15, 8, kMarch15th2024 + t093000 + 500000 * 1.1574e-11},
        {L"", &time15, 8, kToday + t093000 + 500000 * 1.1574e-11},
        {L"", &time9, 2, kToday + t093000},
        {L"", nullptr, 2, 0.0},
        {L"2024-03-15", nullptr, 2, 0.0},
        {L"13/15/2024", &time9, 2, 0.0},
        {L"2024-13-15", nullptr, 6, 0.0},
        {L"2024-03-15", nullptr, 4, 0.0},
        {L"2024-03-15", nullptr, 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ParseTimestampText(c.text, c.second, c.layout), c.expected, 1e-12)
            << "[" << CString(c.text).ToUtf8() << "] layout " << c.layout;
    }
}

TEST_F(DateHelpers, LocalNowComesFromThePlatformClock) {
    EXPECT_NEAR(GetLocalNow(), kToday + (14 * 3600 + 5 * 60 + 9) * kOneSecond, 1e-9);
    jov::Clock::Advance(seconds(1));
    EXPECT_NEAR(GetLocalNow(), kToday + (14 * 3600 + 5 * 60 + 10) * kOneSecond, 1e-9);
    // Exactly the value of the local calendar parts, to the whole second, in a zone east of UTC
    // across midnight and in the last second of a day.
    setenv("TZ", "JST-9", 1);
    tzset();
    for (const auto utc :
         {sys_days(year(2026) / June / 20) + hours(14) + minutes(59) + seconds(59) + milliseconds(999),
          sys_days(year(2024) / February / 28) + hours(15) - milliseconds(1)}) {
        jov::Clock::SetFixed(utc);
        SYSTEMTIME parts{};
        GetLocalTime(&parts);
        EXPECT_EQ(GetLocalNow(), OleDateFromParts(parts.wYear, parts.wMonth, parts.wDay, parts.wHour,
                                                  parts.wMinute, parts.wSecond));
    }
    setenv("TZ", "UTC", 1);
    tzset();
}

// On the running clock the whole-second now is always the second of a precise reading taken
// around it, across second boundaries, never going back.
TEST_F(DateHelpers, LocalNowOnTheRunningClockIsTheSecondOfAPreciseReading) {
    jov::Clock::ResetToReal();
    auto wholeSecond = [](double oleDate) { return std::floor(oleDate * 86400 + 1e-4); };
    double last = 0;
    int secondsSeen = 0;
    const auto end = steady_clock::now() + milliseconds(2300);
    while (steady_clock::now() < end) {
        const double before = wholeSecond(jov::Clock::OleNow());
        const double now = wholeSecond(GetLocalNow());
        const double after = wholeSecond(jov::Clock::OleNow());
        ASSERT_GE(now, before);
        ASSERT_LE(now, after);
        ASSERT_GE(now, last);
        if (now != last) ++secondsSeen;
        last = now;
    }
    EXPECT_GE(secondsSeen, 3);
}

// Inside a hold (one feed message) every reading is the first one, however the clock moves;
// nested holds keep it until the outermost ends, and the clock is read afresh after it.
TEST_F(DateHelpers, LocalNowStandsStillInsideAHold) {
    const double start = GetLocalNow();
    {
        const CLocalNowHold message;
        EXPECT_EQ(GetLocalNow(), start);
        jov::Clock::Advance(seconds(5));
        {
            const CLocalNowHold inner;
            EXPECT_EQ(GetLocalNow(), start);
        }
        EXPECT_EQ(GetLocalNow(), start);
    }
    EXPECT_NEAR(GetLocalNow(), start + 5 * kOneSecond, 1e-9);
    {
        // The first reading is taken inside the hold, not when it began.
        const CLocalNowHold message;
        jov::Clock::Advance(seconds(1));
        const double first = GetLocalNow();
        EXPECT_NEAR(first, start + 6 * kOneSecond, 1e-9);
        jov::Clock::Advance(seconds(1));
        EXPECT_EQ(GetLocalNow(), first);
    }
}

TEST_F(DateHelpers, MonthAndWeekStarts) {
    // 15 March 2024 was a Friday; 11 March the Monday of its week.
    const int march15 = static_cast<int>(kMarch15th2024);
    EXPECT_EQ(FirstDayOfMonth(march15), march15 - 14);
    EXPECT_EQ(FirstDayOfMonth(march15 - 14), march15 - 14) << "the day itself counts";
    EXPECT_EQ(MondayOfWeek(march15), march15 - 4);
    EXPECT_EQ(MondayOfWeek(march15 - 4), march15 - 4);
    EXPECT_EQ(MondayOfWeek(march15 + 2), march15 + 2 - 6) << "Sunday belongs to the week before";
    EXPECT_EQ(FirstDayOfMonth(1), 0) << "31 December 1899: its first is before day 0";
    EXPECT_EQ(MondayOfWeek(1), 0);
    EXPECT_EQ(MondayOfWeek(2), 2) << "1 January 1900 was a Monday";
}

}  // namespace
