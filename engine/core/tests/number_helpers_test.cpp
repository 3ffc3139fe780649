#include "engine/core/number_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/cstring_print.h"

TEST(FormatNumberTrimmed, DropsTrailingZerosAndPoint) {
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {
        {100.0, L"100"},
        {2.50, L"2.5"},
        {0.0000001, L"0"},
        {-0.0000001, L"-0"},
        {0.0, L"0"},
        {-12.125, L"-12.125"},
        {1234567.0000004, L"1234567"},
        {0.1234567, L"0.123457"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumberTrimmed(c.value), c.text) << c.value;
}

TEST(RoundToDecimals, RoundsHalfAwayFromZeroWithinMinusFiveToSix) {
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {0.125, 2, 0.13},
        {-2.5, 0, -3.0},
        {2.5, 0, 3.0},
        {2.49, 0, 2.0},
        {1234, -2, 1200},
        {1250, -2, 1300},
        {-1250, -2, -1300},
        {123456, -5, 100000},
        {1.2345674, 6, 1.234567},
        {1.23456789, 7, 1.23456789},
        {987.6, -6, 987.6},
        {-0.004, 2, -0.0},
        {0.004, 2, 0.0},
        {-0.5, 0, -1.0},
        {1e300, 2, 1e300},
        {-123456789012345.6, 0, -123456789012346.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
        EXPECT_EQ(std::signbit(RoundToDecimals(c.value, c.decimals)), std::signbit(c.expected)) << c.value;
        double inPlace = c.value;
        RoundToDecimalsInPlace(inPlace, c.decimals);
        EXPECT_DOUBLE_EQ(inPlace, c.expected);
    }
}

TEST(CompareToDecimals, ComparesAtThePrecisionsFactor) {
    const struct {
        double a, b;
        int index;
        int expected;
    } cases[] = {
        {1.00001, 1.00002, 5, 0},
        {1.00001, 1.00002, 6, -1},
        {3, 1.5, 0, 1},
        {1.5, 3, 0, -1},
        {1.2, 1.7, 0, 0},
        {1.2, 1.7, 1, 0},
        {1.2, 1.7, 2, -1},
        {2, 2, 8, 0},
        {1.00000002, 1.00000001, 7, 0},
        {1.00000002, 1.00000001, 8, 1},
        {1.2, 1.7, 9, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareToDecimals(c.a, c.b, c.index), c.expected)
            << c.a << " vs " << c.b << " index " << c.index;
    }
}

TEST(CharacterTests, CheckCharactersOnly) {
    EXPECT_TRUE(IsNumericText(L""));
    EXPECT_TRUE(IsNumericText(L"1.2.3"));
    EXPECT_TRUE(IsNumericText(L"0042"));
    EXPECT_FALSE(IsNumericText(L"-1"));
    EXPECT_FALSE(IsNumericText(L"1e3"));
    EXPECT_TRUE(IsIntegerText(L""));
    EXPECT_TRUE(IsIntegerText(L"-"));
    EXPECT_TRUE(IsIntegerText(L"12-3"));
    EXPECT_FALSE(IsIntegerText(L"1.0"));
    EXPECT_FALSE(IsIntegerText(L" 1"));
}
