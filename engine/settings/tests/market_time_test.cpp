#include "engine/settings/market_time.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

#include "engine/core/date_helpers.h"

namespace jov::options {
namespace {

struct Moment {
    int year, month, day, hour, minute, second;
};

double Serial(const Moment& m) {
    return OleDateFromParts(m.year, m.month, m.day, m.hour, m.minute, m.second);
}

void ExpectMoment(double serial, const Moment& expected, const char* what) {
    SerialDateParts p;
    ASSERT_TRUE(SplitSerialDate(serial, p)) << what;
    EXPECT_EQ(p.year, expected.year) << what;
    EXPECT_EQ(p.month, expected.month) << what;
    EXPECT_EQ(p.day, expected.day) << what;
    EXPECT_EQ(p.hour, expected.hour) << what;
    EXPECT_EQ(p.minute, expected.minute) << what;
    EXPECT_EQ(p.second, expected.second) << what;
}

TEST(SerialDates, KnownSerials) {
    // 45000 is 2023-03-15; 2.25 is 1900-01-01 06:00; -1.25 is 1899-12-29 06:00.
    EXPECT_DOUBLE_EQ(OleDateFromParts(2023, 3, 15, 0, 0, 0), 45000.0);
    ExpectMoment(2.25, {1900, 1, 1, 6, 0, 0}, "2.25");
    ExpectMoment(-1.25, {1899, 12, 29, 6, 0, 0}, "-1.25");
    EXPECT_DOUBLE_EQ(OleDateFromParts(1899, 12, 29, 6, 0, 0), -1.25);
    SerialDateParts p;
    EXPECT_FALSE(SplitSerialDate(OleDateFromParts(1400, 1, 1, 0, 0, 0) - 1, p));
}

// The expected Eastern times follow the US rules: EDT (UTC-4) from the second Sunday of March
// 02:00 local to the first Sunday of November 02:00 local since 2007; before, the first Sunday
// of April to the last Sunday of October.
TEST(ConvertUtcToMarketTime, StandardAndDaylightTime) {
    struct Case {
        Moment utc, eastern;
    };
    const Case cases[] = {
        {{2024, 7, 1, 14, 0, 0}, {2024, 7, 1, 10, 0, 0}},
        {{2024, 1, 15, 14, 0, 0}, {2024, 1, 15, 9, 0, 0}},
        // 2024-03-10: 06:59:59 UTC is 01:59:59 EST, 07:00 UTC is 03:00 EDT.
        {{2024, 3, 10, 6, 59, 59}, {2024, 3, 10, 1, 59, 59}},
        {{2024, 3, 10, 7, 0, 0}, {2024, 3, 10, 3, 0, 0}},
        // 2024-11-03: 05:59:59 UTC is 01:59:59 EDT, 06:00 UTC is 01:00 EST.
        {{2024, 11, 3, 5, 59, 59}, {2024, 11, 3, 1, 59, 59}},
        {{2024, 11, 3, 6, 0, 0}, {2024, 11, 3, 1, 0, 0}},
        // A date crossing midnight backwards.
        {{2024, 1, 1, 2, 30, 0}, {2023, 12, 31, 21, 30, 0}},
        // Before 2007: 2006-04-02 is the first Sunday of April; 2006-10-29 the last of October.
        {{2006, 3, 20, 12, 0, 0}, {2006, 3, 20, 7, 0, 0}},
        {{2006, 4, 2, 7, 0, 0}, {2006, 4, 2, 3, 0, 0}},
        {{2006, 10, 29, 6, 0, 0}, {2006, 10, 29, 1, 0, 0}},
        {{2006, 10, 28, 12, 0, 0}, {2006, 10, 28, 8, 0, 0}},
    };
    for (const auto& c : cases) {
        char what[64];
        std::snprintf(what, sizeof what, "%04d-%02d-%02d %02d:%02d:%02d UTC", c.utc.year, c.utc.month,
                      c.utc.day, c.utc.hour, c.utc.minute, c.utc.second);
        ExpectMoment(ConvertUtcToMarketTime(Serial(c.utc)), c.eastern, what);
    }
}

TEST(ConvertUtcToMarketTime, ZeroAndUnconvertibleGiveZero) {
    EXPECT_EQ(ConvertUtcToMarketTime(0.0), 0.0);
    EXPECT_EQ(ConvertUtcToMarketTime(OleDateFromParts(1400, 1, 1, 0, 0, 0) - 10), 0.0);
    EXPECT_EQ(ConvertUtcToMarketTime(1e9), 0.0);
}

TEST(ConvertUtcToLocalTime, UsesTheSystemZone) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    ExpectMoment(ConvertUtcToLocalTime(Serial({2024, 7, 1, 14, 0, 0})), {2024, 7, 1, 16, 0, 0}, "summer");
    ExpectMoment(ConvertUtcToLocalTime(Serial({2024, 1, 15, 14, 0, 0})), {2024, 1, 15, 15, 0, 0}, "winter");
    EXPECT_EQ(ConvertUtcToLocalTime(Serial({1969, 12, 31, 0, 0, 0})), 0.0);
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The service's own reckoning works on UTC - 5 hours.
TEST(EasternDaylightTime, EdgesOfTheSwitch) {
    struct Case {
        Moment standard;
        bool daylight;
    };
    const Case cases[] = {
        {{2024, 3, 10, 7, 30, 0}, true},  {{2024, 3, 10, 1, 30, 0}, false},
        {{2024, 3, 10, 2, 0, 0}, false},  {{2024, 3, 9, 12, 0, 0}, false},
        {{2024, 11, 3, 1, 30, 0}, true},  {{2024, 11, 3, 2, 30, 0}, false},
        {{2024, 11, 2, 23, 0, 0}, true},  {{2024, 1, 15, 12, 0, 0}, false},
        {{2024, 2, 29, 12, 0, 0}, false}, {{2024, 12, 1, 12, 0, 0}, false},
        {{2024, 4, 1, 0, 0, 0}, true},    {{2024, 10, 31, 23, 59, 59}, true},
        {{2023, 3, 12, 2, 0, 1}, true},   {{2023, 11, 5, 1, 59, 59}, true},
        {{2023, 11, 5, 2, 0, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsEasternDaylightTime(Serial(c.standard)), c.daylight)
            << c.standard.year << "-" << c.standard.month << "-" << c.standard.day << " " << c.standard.hour
            << ":" << c.standard.minute;
    }
}

}  // namespace
}  // namespace jov::options
