#include "common/helpers/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct NumberCase {
    const wchar_t* text;
    double expected;
};

// Expected values by hand from the reading rules: separators three digits apart, parentheses
// negate, '$' only in front, '%' and '"' dropped, blanks only at the ends.
TEST(ParseNumber, ReadsTheDocumentedForms) {
    const NumberCase cases[] = {{L"1,234.5", 1234.5},
                                {L"12,34", 0.0},
                                {L"(1,000)", -1000.0},
                                {L"(-5)", 0.0},
                                {L"(1E3)", 0.0},
                                {L"$12", 12.0},
                                {L"12%", 12.0},
                                {L"12   ", 12.0},
                                {L"1 2", 0.0},
                                {L"-$5", 0.0},
                                {L"", 0.0},
                                {L".", 0.0},
                                {L"5)", 0.0},
                                {L"   42", 42.0},
                                {L"1.5E3", 1500.0},
                                {L"-7.25", -7.25},
                                {L"+3", 3.0},
                                {L"+-3", 0.0},
                                {L"1.2.3", 0.0},
                                {L"1,234,567", 1234567.0},
                                {L"1,23,456", 0.0},
                                {L"$1,234", 1234.0},
                                {L"(12.5)", -12.5},
                                {L"(12", 0.0},
                                {L"1,000E2", 100000.0},
                                {L"abc", 0.0},
                                {L"12a", 0.0},
                                {L"1e", 0.0},
                                {L"inf", 0.0},
                                {L"\"1234\"", 1234.0},
                                // Closing quote and percent signs do not count toward the grouping.
                                {L"\"1,234\"", 1234.0},
                                {L"\"(1,000)\"", -1000.0},
                                {L"1,000%", 1000.0}};
    for (const NumberCase& c : cases) {
        EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.expected) << "text: [" << CString(c.text).ToUtf8() << "]";
    }
}

TEST(ParseNumber, RefusesTwentySeparatorsAndOverlongTexts) {
    CString grouped = L"1";
    for (int i = 0; i < 19; ++i) grouped += L",000";
    EXPECT_GT(ParseNumber(grouped), 0.0) << "19 separators are accepted";
    grouped += L",000";
    EXPECT_EQ(ParseNumber(grouped), 0.0) << "the 20th separator refuses the text";

    EXPECT_EQ(ParseNumber(CString(L"1") + CString(L'0', 256)), 1e256) << "257 characters are read";
    EXPECT_EQ(ParseNumber(CString(L"1") + CString(L'0', 257)), 0.0) << "the 258th character refuses the text";
}

TEST(ReadLeadingDouble, FollowsTheCLibraryReadingWithoutLocale) {
    int consumed = -1;
    EXPECT_DOUBLE_EQ(ReadLeadingDouble(L"  -4.5e1xyz", &consumed), -45.0);
    EXPECT_EQ(consumed, 8);
    EXPECT_EQ(ReadLeadingDouble(L"x1", &consumed), 0.0);
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(ReadLeadingDouble(L"--1", &consumed), 0.0);
    EXPECT_EQ(consumed, 0);
}

// A number longer than a double holds reads as strtod reads it (infinity or zero, flagged), and
// is no number for a provider reader: never a 0 that the provider did not send.
TEST(ReadLeadingDouble, ANumberBeyondTheRangeIsFlagged) {
    const CString huge = CString(L"1") + CString(L'0', 399);
    struct Case {
        CString text;
        double value;
    };
    const Case cases[] = {{huge, HUGE_VAL},       {L"-" + huge, -HUGE_VAL}, {L"1e400", HUGE_VAL},
                          {L"0.5e309", HUGE_VAL}, {L"1e-400", 0.0},         {L"0.000001e-320", 0.0},
                          {L"-1e-400", -0.0}};
    for (const Case& c : cases) {
        int consumed = 0;
        bool outOfRange = false;
        EXPECT_EQ(ReadLeadingDouble(c.text.GetString(), &consumed, &outOfRange), c.value) << c.text.ToUtf8();
        EXPECT_TRUE(outOfRange) << c.text.ToUtf8();
        EXPECT_EQ(consumed, c.text.GetLength()) << c.text.ToUtf8();
        double value = 7.0;
        EXPECT_FALSE(ReadNumberText(c.text, value)) << c.text.ToUtf8();
        EXPECT_EQ(value, 7.0);
    }
    bool outOfRange = true;
    EXPECT_EQ(ReadLeadingDouble(L"1.7e308", nullptr, &outOfRange), 1.7e308);
    EXPECT_FALSE(outOfRange);
    EXPECT_EQ(ParseNumber(L"1e400"), 0.0) << "a text ParseNumber refuses";
    double value = 0;
    EXPECT_TRUE(ReadNumberText(L"1.7e308", value));
}

}  // namespace
