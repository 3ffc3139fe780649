#include "common/helpers/number_text.h"

#include <gtest/gtest.h>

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

}  // namespace
