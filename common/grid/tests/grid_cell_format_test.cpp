#include "common/grid/grid_cell_format.h"

#include <gtest/gtest.h>

#include "platform/com/ole_date_time.h"
#include "platform/com/ole_variant.h"

namespace {

NumberLocale EnglishUnitedStates() { return NumberLocale{L".", L",", 3, true}; }
NumberLocale BlankSeparator() { return NumberLocale{L",", L" ", 3, true}; }

struct NumberCase {
    double value;
    unsigned type;
    int decimals;
    const wchar_t* expected;
};

TEST(GridCellFormat, NumbersInTheUsersLocale) {
    const NumberCase cases[] = {
        {-1234.5, 106, 2, L"(1,234.50)"},
        {-1234.5, 102, 0, L"-1,235"},
        {12.5, 112, 1, L"12.5%"},
        {0, 102, 0, L"0"},
        {1234567.891, 2, 0, L"1,234,567.89"},  // the type's default decimals
        {-0.25, 1, 0, L"(0.3)"},               // halves away from zero
        {-0.04, 1, 0, L"0.0"},                 // rounds to zero: no sign
        {999.96, 1, 0, L"1,000.0"},            // carry across a group
        {1.23456, 7, 0, L"1.23456"},
        {2.5, 100, 0, L"3"},
        {-7, 118, 0, L"-7"},
        {42.125, 999, 2, L"42.13"},  // unknown code: minus-sign number
        {0.5, 3, 0, L"0.500"},
    };
    CGridCellFormat format(EnglishUnitedStates());
    for (const auto& c : cases) {
        format.m_nDecimals = c.decimals;
        EXPECT_EQ(format.FormatNumber(c.value, c.type).str(), std::wstring(c.expected))
            << c.value << " type " << c.type;
    }
}

TEST(GridCellFormat, DatesTimesAndPlainCodes) {
    CGridCellFormat format(EnglishUnitedStates());
    const double when = COleDateTime(2024, 3, 1, 14, 5, 9).m_dt;
    const struct {
        double value;
        unsigned type;
        const wchar_t* expected;
    } cases[] = {
        {0, 110, L""},
        {0, 113, L""},
        {0, 116, L""},
        {930, 116, L"09:30"},
        {1545, 116, L"15:45"},
        {1234.6, 114, L"1235"},
        {when, 110, L"01-Mar-24"},
        {when, 115, L"01-Mar-2024"},
        {when, 104, L"14:05:09"},
        {when, 108, L"01-Mar-24 14:05:09"},
        {when, 109, L"14:05:09 01-Mar-24"},
        {when, 6, L"14:05:09 PM  01-Mar-24"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format.FormatNumber(c.value, c.type).str(), std::wstring(c.expected))
            << c.value << " type " << c.type;
}

TEST(GridCellFormat, MillisecondsArePaddedWithBlanks) {
    CGridCellFormat format(EnglishUnitedStates());
    const double base = COleDateTime(2024, 3, 1, 10, 15, 30).m_dt;
    const double oneMs = 1.0 / 86400000.0;
    EXPECT_EQ(format.FormatNumber(base + 45 * oneMs, 113).str(), std::wstring(L"10:15:30. 45"));
    EXPECT_EQ(format.FormatNumber(base + 999 * oneMs, 113).str(), std::wstring(L"10:15:30.999"));
    EXPECT_EQ(format.FormatNumber(base + 600 * oneMs, 113).str(), std::wstring(L"10:15:30.600"));
    EXPECT_EQ(format.FormatNumber(base + 7 * oneMs, 12).str(), std::wstring(L"10:15:30.  7 AM"));
}

TEST(GridCellFormat, CopyLeavesOutSeparatorsThatWouldNotReadBack) {
    CGridCellFormat blank(BlankSeparator());
    blank.m_nDecimals = 2;
    CGridCellFormat english(EnglishUnitedStates());
    english.m_nDecimals = 2;
    EXPECT_EQ(blank.FormatNumber(1234567.5, 102).str(), std::wstring(L"1 234 567,50"));
    {
        GridCopyScope copying;
        EXPECT_EQ(blank.FormatNumber(1234567.5, 102).str(), std::wstring(L"1234567,50"));
        EXPECT_EQ(english.FormatNumber(1234567.5, 102).str(), std::wstring(L"1,234,567.50"));
    }
    EXPECT_EQ(blank.FormatNumber(1234567.5, 102).str(), std::wstring(L"1 234 567,50"));
}

TEST(GridCellFormat, LocaleWithoutLeadingZeroOrGrouping) {
    CGridCellFormat format(NumberLocale{L".", L"", 0, false});
    format.m_nDecimals = 2;
    EXPECT_EQ(format.FormatNumber(0.5, 2).str(), std::wstring(L".50"));
    EXPECT_EQ(format.FormatNumber(-1234567.0, 106).str(), std::wstring(L"(1234567.00)"));
}

TEST(GridCellFormat, UserLocaleCanBeReplaced) {
    NumberLocale::SetUser(BlankSeparator());
    CGridCellFormat format;
    format.m_nDecimals = 1;
    EXPECT_EQ(format.FormatNumber(1234.25, 2).str(), std::wstring(L"1 234,3"));
    EXPECT_TRUE(format.m_bNoGroupingWhenCopying);
    NumberLocale::ResetUser();
}

}  // namespace

namespace {

TEST(GridCellFormat, ValuesOfEveryKind) {
    CGridCellFormat format(EnglishUnitedStates());  // three decimals until told otherwise
    COleVariant loss(-1234.5);
    EXPECT_EQ(format.FormatValue(loss, 2).str(), std::wstring(L"(1,234.500)"));
    format.m_nDecimals = 0;  // not above 0: the type's own two
    EXPECT_EQ(format.FormatValue(loss, 2).str(), std::wstring(L"(1,234.50)"));
    EXPECT_EQ(format.FormatValue(COleVariant(CString(L"IBM")), 2).str(), std::wstring(L"IBM"));
    EXPECT_EQ(format.FormatValue(COleVariant(), 2).str(), std::wstring());
    COleVariant whole;
    whole.vt = VT_I4;
    whole.lVal = 1500;
    EXPECT_EQ(format.FormatValue(whole, 2).str(), std::wstring(L"1,500.00"));
    COleVariant day;
    day.vt = VT_DATE;
    day.date = 45000.0;
    EXPECT_EQ(format.FormatValue(day, 4), format.FormatNumber(45000.0, 4));
}

}  // namespace
