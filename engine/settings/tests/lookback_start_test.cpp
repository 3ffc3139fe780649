/*
 * Checks how far before a requested start the data must begin so that an indicator has enough
 * history. The calculation gets its option values through a callback, here a fixed table, so no
 * options object is needed. A length L comes from the parameters or the defaults and is then
 * turned into calendar days for a date, or into bars for a negative start.
 */
#include "engine/settings/lookback_start.h"

#include <map>

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

namespace jov::options {
namespace {

// Option values as the defaults give them (CALC_RSI 14, CALC_EMA12 12 ...).
std::int32_t DefaultOption(std::int32_t id) {
    // Ids missing from the table read as 0.
    static const std::map<std::int32_t, std::int32_t> values = {
        {58, 14}, {36, 3}, {37, 30}, {38, 12}, {39, 26}, {44, 5}, {45, 10}, {453, 22}, {455, 22}, {84, 20}};
    auto it = values.find(id);
    return it == values.end() ? 0 : it->second;
}

TEST(LookbackStart, RsiByPeriod) {
    // L = 14: daily 14 x 1.5 = 21, weekly 14 x 7 = 98, monthly 14 x 31 = 434.
    EXPECT_EQ(ComputeLookbackStart(1, 10100, L'D', 45000, 0, 0, 0, 0, DefaultOption), 44979);
    EXPECT_EQ(ComputeLookbackStart(1, 10100, L'W', 45000, 0, 0, 0, 0, DefaultOption), 44902);
    EXPECT_EQ(ComputeLookbackStart(1, 10100, L'M', 45000, 0, 0, 0, 0, DefaultOption), 44566);
    // The unknown period letter X gives the daily result.
    EXPECT_EQ(ComputeLookbackStart(1, 10100, L'X', 45000, 0, 0, 0, 0, DefaultOption), 44979);
}

TEST(LookbackStart, BarCountsAndSpecialLengths) {
    struct Case {
        const char* what;
        std::int32_t kind, fieldId;
        wchar_t period;
        std::int32_t start, p0, p1, p2, p3, expected;
    };
    // A negative start is a bar count and moves back by L + 5: -50 with L = 10 gives -65. A date
    // moves by L times the period factor with the fraction dropped: L = 135 daily is 202.5, so 202
    // days. In the first FVE row the 99 in p0 has no effect; only p2 = 40 counts.
    const Case cases[] = {
        {"bar count, RSI 10", 1, 1, L'D', -50, 10, 0, 0, 0, -65},
        {"standard deviation without period", 15, 1, L'D', 45000, 0, 0, 0, 0, 45000},
        {"standard deviation 10: L 30", 15, 1, L'D', 45000, 10, 0, 0, 0, 45000 - 45},
        {"plain field", 0, 100, L'D', 45000, 0, 0, 0, 0, 45000},
        {"plain field 10008: EMA12", 0, 10008, L'D', 45000, 0, 0, 0, 0, 45000 - 18},
        {"kind 25 falls to the field id", 25, 10009, L'W', 45000, 0, 0, 0, 0, 45000 - 26 * 7},
        {"MACD defaults: L 135", 7, 1, L'D', 45000, 0, 0, 0, 0, 45000 - 202},
        {"FVE p2 40", 51, 1, L'D', -10, 99, 0, 40, 0, -55},
        {"FVE defaults 22 + 22", 51, 1, L'D', -10, 0, 0, 0, 0, -59},
        {"Bollinger + 1", 14, 1, L'D', -10, 0, 0, 0, 0, -36},
        {"CMB p3 0", 48, 1, L'D', -1, 0, 12, 0, 0, -1 - (12 + 13 + 133) - 5},
        {"CMB p3 set", 48, 1, L'D', -1, 0, 0, 20, 1, -1 - (9 + 20 + 120) - 5},
        {"maximum LSMA doubles p0", 11, 1, L'D', -1, 7, 1, 0, 0, -1 - 14 - 5},
        {"kind outside 1..52", 60, 1, L'D', 45000, 5, 0, 0, 0, 45000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            ComputeLookbackStart(c.kind, c.fieldId, c.period, c.start, c.p0, c.p1, c.p2, c.p3, DefaultOption),
            c.expected)
            << c.what;
}

}  // namespace
}  // namespace jov::options
