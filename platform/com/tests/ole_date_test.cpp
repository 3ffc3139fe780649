#include "platform/com/ole_date.h"

#include <gtest/gtest.h>

namespace {

using namespace jov::com;

// Serials from the OLE date definition: day 0 is 1899-12-30, day 2 is 1900-01-01, and a
// negative day keeps its time as a positive fraction.
struct Known {
    int y, mo, d, h, mi, s;
    double serial;
};
const Known kKnown[] = {
    {1899, 12, 30, 0, 0, 0, 0.0},       {1900, 1, 1, 0, 0, 0, 2.0},       {1899, 12, 29, 6, 0, 0, -1.25},
    {2024, 3, 5, 18, 0, 0, 45356.75},   {2000, 2, 29, 12, 0, 0, 36585.5}, {100, 1, 1, 0, 0, 0, -657434.0},
    {9999, 12, 31, 0, 0, 0, 2958465.0}, {1970, 1, 1, 0, 0, 0, 25569.0},
};

TEST(OleDate, KnownSerialsBothWays) {
    for (const auto& k : kKnown) {
        DATE d = 0;
        ASSERT_TRUE(OleDateFromParts(k.y, k.mo, k.d, k.h, k.mi, k.s, d)) << k.y << "-" << k.mo << "-" << k.d;
        EXPECT_DOUBLE_EQ(d, k.serial) << k.y << "-" << k.mo << "-" << k.d;
        OleDateParts p;
        ASSERT_TRUE(OleDateToParts(k.serial, p));
        EXPECT_EQ(p.year, k.y);
        EXPECT_EQ(p.month, k.mo);
        EXPECT_EQ(p.day, k.d);
        EXPECT_EQ(p.hour, k.h);
        EXPECT_EQ(p.minute, k.mi);
        EXPECT_EQ(p.second, k.s);
    }
}

TEST(OleDate, RejectsImpossibleDates) {
    DATE d = 0;
    EXPECT_FALSE(OleDateFromParts(2023, 2, 29, 0, 0, 0, d));
    EXPECT_FALSE(OleDateFromParts(99, 1, 1, 0, 0, 0, d));
    EXPECT_FALSE(OleDateFromParts(2024, 13, 1, 0, 0, 0, d));
    EXPECT_FALSE(OleDateFromParts(2024, 1, 1, 24, 0, 0, d));
    OleDateParts p;
    EXPECT_FALSE(OleDateToParts(kMaxOleDate + 1, p));
}

TEST(OleDate, RoundsToTheNearestSecondAcrossMidnight) {
    OleDateParts p;
    ASSERT_TRUE(OleDateToParts(45356.0 - 0.1 / 86400, p));  // 0.1 s before 2024-03-05
    EXPECT_EQ(p.day, 5);
    EXPECT_EQ(p.hour, 0);
    ASSERT_TRUE(OleDateToParts(-1.0 - 0.9999999, p));  // 1899-12-29 23:59:59.99
    EXPECT_EQ(p.day, 30);
    EXPECT_EQ(p.month, 12);
}

TEST(OleDate, WeekdayAndDayOfYear) {
    OleDateParts p;
    ASSERT_TRUE(OleDateToParts(45356.0, p));  // Tuesday 2024-03-05
    EXPECT_EQ(p.dayOfWeek, 3);
    EXPECT_EQ(p.dayOfYear, 31 + 29 + 5);
    ASSERT_TRUE(OleDateToParts(0.0, p));  // Saturday
    EXPECT_EQ(p.dayOfWeek, 7);
}

TEST(OleDate, LinearFormOrdersNegativeDates) {
    EXPECT_DOUBLE_EQ(OleDateToLinear(-1.25), -0.75);
    EXPECT_DOUBLE_EQ(OleDateFromLinear(-0.75), -1.25);
    EXPECT_GT(OleDateToLinear(-1.75), OleDateToLinear(-1.25)) << "18:00 comes after 06:00 on the same day";
    EXPECT_DOUBLE_EQ(OleDateFromLinear(OleDateToLinear(-2.5) + 1.0), -1.5);
}

TEST(OleDate, ParsesTheWrittenForms) {
    struct Case {
        const wchar_t* text;
        double serial;
    } cases[] = {
        {L"2024-03-05", 45356.0},
        {L"3/5/2024", 45356.0},
        {L"5 Mar 2024", 45356.0},
        {L"March 5, 2024", 45356.0},
        {L"3/5/24 6:00 PM", 45356.75},
        {L"2024-03-05T18:00:00", 45356.75},
        {L"12:00 AM", 0.0},
        {L"6:00", 0.25},
        {L"31/12/2023", 45291.0},
    };
    for (const auto& c : cases) {
        DATE d = -1;
        ASSERT_EQ(ParseOleDate(c.text, 0, d), S_OK) << std::string(c.text, c.text + wcslen(c.text));
        EXPECT_DOUBLE_EQ(d, c.serial);
    }
    DATE d = 0;
    EXPECT_EQ(ParseOleDate(L"2/30/2024", 0, d), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(ParseOleDate(L"hello", 0, d), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(ParseOleDate(L"25:00", 0, d), DISP_E_TYPEMISMATCH);
    ASSERT_EQ(ParseOleDate(L"3/5/2024 6:00 PM", VAR_DATEVALUEONLY, d), S_OK);
    EXPECT_DOUBLE_EQ(d, 45356.0);
}

TEST(OleDate, FormatsDateTimeOrBoth) {
    EXPECT_EQ(FormatOleDate(45356.0), L"3/5/2024");
    EXPECT_EQ(FormatOleDate(0.5), L"12:00:00 PM");
    EXPECT_EQ(FormatOleDate(0.0), L"12:00:00 AM");
    EXPECT_EQ(FormatOleDate(45356.75), L"3/5/2024 6:00:00 PM");
    EXPECT_EQ(FormatOleDate(45356.75, VAR_DATEVALUEONLY), L"3/5/2024");
}

}  // namespace
