#include "platform/win/text_convert.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;  // what the bytes mean, U+FFFD for what is not UTF-8
};

class Utf8ToUtf16Test : public ::testing::TestWithParam<Utf8Case> {};

// One pass gives what the two steps through wide text give, and what the bytes mean.
TEST_P(Utf8ToUtf16Test, OnePassMatchesTheStepsThroughWideText) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(jov::Utf16FromUtf8(c.utf8), c.utf16);
    EXPECT_EQ(jov::Utf16FromUtf8(c.utf8), jov::Utf16FromWide(jov::WideFromUtf8(c.utf8)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToUtf16Test,
    ::testing::Values(Utf8Case{"Empty", "", u""},
                      Utf8Case{"Ascii", "#SOURCE_NOT_SUBSCRIBED", u"#SOURCE_NOT_SUBSCRIBED"},
                      Utf8Case{"AccentAfterAscii", "Z\xC3\xBCrich", u"Z\u00FCrich"},
                      Utf8Case{"LeadingEuro", "\xE2\x82\xAC 5", u"\u20AC 5"},
                      Utf8Case{"BeyondThePlane", "a\xF0\x9F\x93\x88", u"a\U0001F4C8"},
                      Utf8Case{"CutSequence", "ab\xE2\x82", u"ab\uFFFD"},
                      Utf8Case{"StrayContinuation", "a\x80z", u"a\uFFFDz"},
                      Utf8Case{"Overlong", "\xC0\xAFx", u"\uFFFDx"},
                      Utf8Case{"EncodedSurrogate", "\xED\xA0\x80!", u"\uFFFD!"}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

struct Utf16Case {
    const char* name;
    std::u16string utf16;
    std::string utf8;
};

class Utf16ToUtf8Test : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8Test, OnePassMatchesTheStepsThroughWideText) {
    const Utf16Case& c = GetParam();
    EXPECT_EQ(jov::Utf8FromUtf16(c.utf16), c.utf8);
    EXPECT_EQ(jov::Utf8FromUtf16(c.utf16), jov::Utf8FromWide(jov::WideFromUtf16(c.utf16)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16ToUtf8Test,
    ::testing::Values(Utf16Case{"Empty", u"", ""}, Utf16Case{"Ascii", u"AAPL 188.2", "AAPL 188.2"},
                      Utf16Case{"AccentAfterAscii", u"Z\u00FCrich", "Z\xC3\xBCrich"},
                      Utf16Case{"SurrogatePair", u"\U0001F4C8x", "\xF0\x9F\x93\x88x"},
                      Utf16Case{"LoneHighSurrogate", std::u16string(u"a") + char16_t(0xD83D) + u"b",
                                "a\xEF\xBF\xBD"
                                "b"},
                      Utf16Case{"LoneLowSurrogate", std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD"}),
    [](const ::testing::TestParamInfo<Utf16Case>& info) { return std::string(info.param.name); });

// The wide conversions keep their meaning past a leading run of ASCII.
TEST(TextConvertTest, WideTextRoundTripsAfterAnAsciiRun) {
    const std::wstring wide = L"price \u20AC \U0001F4C8 end";
    EXPECT_EQ(jov::WideFromUtf8(jov::Utf8FromWide(wide)), wide);
    EXPECT_EQ(jov::WideFromUtf16(jov::Utf16FromWide(wide)), wide);
    EXPECT_EQ(jov::Utf8FromWide(wide), "price \xE2\x82\xAC \xF0\x9F\x93\x88 end");
    EXPECT_EQ(jov::Utf16FromWide(wide), u"price \u20AC \U0001F4C8 end");
}

// A character beyond ASCII ends the leading run wherever it stands, within a word of eight bytes
// or at its edges, and in texts of every length around a word.
TEST(TextConvertTest, TheAsciiRunEndsAtTheFirstCharacterBeyondAscii) {
    for (std::size_t length = 0; length <= 19; ++length) {
        const std::string ascii(length, 'a');
        EXPECT_EQ(jov::WideFromUtf8(ascii), std::wstring(length, L'a')) << length;
        EXPECT_EQ(jov::Utf16FromUtf8(ascii), std::u16string(length, u'a')) << length;
        for (std::size_t at = 0; at <= length; ++at) {
            std::string utf8 = ascii;
            utf8.insert(at, "\xC3\xBC");
            std::wstring wide(length, L'a');
            wide.insert(at, 1, L'\u00FC');
            EXPECT_EQ(jov::WideFromUtf8(utf8), wide) << length << " at " << at;
            EXPECT_EQ(jov::Utf16FromUtf8(utf8), jov::Utf16FromWide(wide)) << length << " at " << at;
        }
    }
}

}  // namespace
