// Reading IQFeed level-1 update messages from received bytes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/date_helpers.h"
#include "engine/providers/iqfeed/iqfeed_field_reader.h"
#include "engine/providers/iqfeed/iqfeed_update_message.h"
#include "engine/providers/iqfeed/tests/iqfeed_test_lines.h"

namespace {

using jov::test::IQFeedLine;

CRawQuoteIQFeedUpdate Read(const std::string& bytes, int& position) {
    return CRawQuoteIQFeedUpdate(bytes.data(), position, static_cast<int>(bytes.size()));
}

std::string RecordedLines() {
    std::ifstream file(JOV_TEST_DATA_DIR "/iqfeed/level1_q_lines.txt", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(IQFeedUpdateMessage, RecordedLinesReadByPosition) {
    const std::string bytes = RecordedLines();
    ASSERT_FALSE(bytes.empty());
    int position = 0;
    CRawQuoteIQFeedUpdate first = Read(bytes, position);
    ASSERT_FALSE(first.incomplete);
    EXPECT_EQ(70, first.fieldCount);
    EXPECT_EQ(L'Q', first.letter);
    EXPECT_EQ(CString(L"AAPL"), first.symbol);
    EXPECT_DOUBLE_EQ(189.25, first.last);
    EXPECT_DOUBLE_EQ(1.15, first.change);
    EXPECT_DOUBLE_EQ(61, first.percentChange) << "stored x 100";
    EXPECT_DOUBLE_EQ(52345678, first.totalVolume);
    EXPECT_DOUBLE_EQ(189.24, first.bid);
    EXPECT_DOUBLE_EQ(189.26, first.ask);
    EXPECT_EQ(300, first.bidSize);
    EXPECT_EQ("03/28/2024", first.lastDateText.View());
    EXPECT_DOUBLE_EQ(ParseTimestampText(L"03/28/2024", nullptr, 2), first.lastDate);
    EXPECT_EQ("15:59:59.123456", first.lastTime.View());
    EXPECT_EQ("Cbav", first.messageContents.View());
    EXPECT_TRUE(first.qualified && first.trade && first.hasBid && first.hasAsk && first.hasVolume);
    EXPECT_FALSE(first.extended || first.other || first.hasClose);
    EXPECT_TRUE(first.isMarketOpen);
    EXPECT_EQ(L'R', first.restrictedCode);

    CRawQuoteIQFeedUpdate second = Read(bytes, position);
    ASSERT_FALSE(second.incomplete);
    EXPECT_EQ(CString(L"MSFT"), second.symbol);
    EXPECT_EQ(0, second.restrictedCode) << "a field of two characters is no code";
    EXPECT_DOUBLE_EQ(second.last, second.extendedTrade) << "an extended trade of 0 takes Last";
    EXPECT_DOUBLE_EQ(second.change, second.extendedTradingChange);
    EXPECT_EQ(static_cast<int>(bytes.size()), position) << "the last line feed is the last byte";
}

TEST(IQFeedUpdateMessage, CutOffBytesAreReadAgainLater) {
    const std::string line = IQFeedLine({{1, "IBM"}, {2, "150.5"}, {62, "C"}});
    const std::string bytes = "xyz" + line;
    for (size_t cut : {size_t{3}, size_t{10}, bytes.size() - 1}) {
        int position = 3;
        CRawQuoteIQFeedUpdate partial(bytes.data(), position, static_cast<int>(cut));
        EXPECT_TRUE(partial.incomplete) << cut;
        EXPECT_EQ(3, position) << "put back on the message start";
    }
    int position = 3;
    CRawQuoteIQFeedUpdate whole = Read(bytes, position);
    EXPECT_FALSE(whole.incomplete) << "a line feed as the last byte completes the message";
    EXPECT_EQ(static_cast<int>(bytes.size()), position);
    EXPECT_DOUBLE_EQ(150.5, whole.last);
}

TEST(IQFeedUpdateMessage, ShortLinesLongFieldsAndNotFound) {
    // A short line: later fields keep their start values, the next line starts after it.
    const std::string bytes = "Q,SPY,Not Found,1.5\n" + IQFeedLine({{1, "QQQ"}, {2, "not found"}});
    int position = 0;
    CRawQuoteIQFeedUpdate shortLine = Read(bytes, position);
    EXPECT_EQ(4, shortLine.fieldCount);
    EXPECT_TRUE(shortLine.notFound);
    EXPECT_DOUBLE_EQ(1.5, shortLine.change);
    EXPECT_DOUBLE_EQ(0, shortLine.bid);
    CRawQuoteIQFeedUpdate next = Read(bytes, position);
    EXPECT_EQ(CString(L"QQQ"), next.symbol);
    EXPECT_FALSE(next.notFound) << "the not-found text is matched with its letter case";

    const std::string longSymbol(100, 'A');
    const std::string longConditions(30, 'Z');
    position = 0;
    const std::string longFields =
        IQFeedLine({{1, longSymbol}, {56, longConditions}, {51, "15:59:59.1234567890"}});
    CRawQuoteIQFeedUpdate cut = Read(longFields, position);
    EXPECT_EQ(79, cut.symbol.GetLength());
    EXPECT_EQ(19, cut.mostRecentTradeConditions.GetLength());
    EXPECT_EQ("15:59:59.123456", cut.lastTime.View());
}

TEST(IQFeedUpdateMessage, TradeDateTextPrefersMostRecentThenExtended) {
    int position = 0;
    const std::string both = IQFeedLine({{65, "03/27/2024"}, {66, "03/28/2024"}});
    EXPECT_EQ("03/28/2024", Read(both, position).TradeDateText());
    position = 0;
    const std::string extendedOnly = IQFeedLine({{65, "03/27/2024"}, {66, "bad"}});
    EXPECT_EQ("03/27/2024", Read(extendedOnly, position).TradeDateText());
    position = 0;
    EXPECT_TRUE(Read(IQFeedLine({}), position).TradeDateText().empty());
}

const char* const kNumberTexts[] = {"189.25",
                                    "-2.1",
                                    "0.61",
                                    "52345678",
                                    "-0",
                                    "-0.00",
                                    "0.0000001",
                                    "1.",
                                    ".5",
                                    "-.5",
                                    "+3.25",
                                    " 7.5",
                                    "",
                                    ".",
                                    "-",
                                    "abc",
                                    "12abc",
                                    "1.5e3",
                                    "999999999999999",
                                    "9999999999999999",
                                    "0.1234567890123456789",
                                    "123456789.123456",
                                    "1.2.3",
                                    "inf"};
const char* const kIntegerTexts[] = {"300", "-5",    "0",   "-0",        "",           "-",           "+7",
                                     " 12", "12abc", "1.5", "123456789", "1234567890", "-2147483647", "x1"};

// Prices and ratios with up to 15 digits in every split between whole and fraction.
std::vector<std::string> RandomPlainDecimals() {
    std::vector<std::string> texts;
    std::mt19937_64 random(20261218);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 15);
        std::string text = std::to_string(random() % 1000000000000000ULL).substr(0, digits);
        text.insert(random() % (text.size() + 1), ".");
        if (random() % 2) text.insert(0, "-");
        texts.push_back(text);
    }
    return texts;
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

// Numeric fields read as atof and atoi read them (to the very double), plain decimals and every
// other form.
TEST(IQFeedFieldNumbers, ReadAsAtofReadsThem) {
    auto same = [](const std::string& text) {
        return SameDouble(std::atof(text.c_str()), IQFeedNumber(text.data(), static_cast<int>(text.size())));
    };
    for (const char* text : kNumberTexts) EXPECT_TRUE(same(text)) << "[" << text << "]";
    for (const std::string& text : RandomPlainDecimals()) ASSERT_TRUE(same(text)) << "[" << text << "]";
    for (const char* text : kIntegerTexts)
        EXPECT_EQ(std::atoi(text), IQFeedInteger(text, static_cast<int>(std::strlen(text))))
            << "[" << text << "]";
}

// The reader's own pass over a plain number gives the same number and leaves the reader where
// NextSpan would; any other field is left unread for NextSpan, also one cut off by the end of
// the received bytes.
TEST(IQFeedFieldNumbers, PlainNumbersReadInTheSplittingPassAsAtofReadsThem) {
    auto check = [](const std::string& text, bool integer) {
        for (const char* end : {",", "\n"}) {
            const std::string line = text + end + "9,";
            CIQFeedFieldReader reader(line.data(), 0, static_cast<int>(line.size()));
            double number = 0;
            int whole = 0;
            if (integer ? reader.NextPlainInteger(whole) : reader.NextPlainDecimal(number)) {
                if (integer) {
                    EXPECT_EQ(std::atoi(text.c_str()), whole) << "[" << text << "]";
                } else {
                    EXPECT_TRUE(SameDouble(std::atof(text.c_str()), number)) << "[" << text << "]";
                }
                EXPECT_EQ(static_cast<int>(text.size()) + 1, reader.Position()) << "[" << text << "]";
                EXPECT_EQ(static_cast<int>(text.size()), reader.SpanLength()) << "[" << text << "]";
                EXPECT_EQ(*end == '\n', reader.EndsLine()) << "[" << text << "]";
            } else {
                EXPECT_EQ(0, reader.Position()) << "[" << text << "]";
                ASSERT_TRUE(reader.NextSpan());
                EXPECT_EQ(text, std::string(reader.Span(), static_cast<size_t>(reader.SpanLength())));
            }
        }
        CIQFeedFieldReader cut(text.data(), 0, static_cast<int>(text.size()));
        double number = 0;
        int whole = 0;
        EXPECT_FALSE(integer ? cut.NextPlainInteger(whole) : cut.NextPlainDecimal(number))
            << "[" << text << "]";
        EXPECT_EQ(0, cut.Position());
    };
    for (const char* text : kNumberTexts) check(text, false);
    for (const std::string& text : RandomPlainDecimals()) check(text, false);
    for (const char* text : kIntegerTexts) check(text, true);
}

// Fields of every length with any other byte in them (high bytes, 0x01 after a separator, which
// the word-at-a-time search must not take for one) split where a byte-by-byte search splits
// them, and a line without its line feed stays unread.
TEST(IQFeedFieldReader, SplitsFieldsOfEveryLengthAndByte) {
    std::mt19937_64 random(20261219);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> fields(1 + random() % 12);
        std::string line;
        for (std::string& field : fields) {
            const int length = static_cast<int>(random() % 30);
            for (int i = 0; i < length; ++i) {
                char c = static_cast<char>(random() % 256);
                if (c == ',' || c == '\n') c = static_cast<char>(random() % 2 ? 0x01 : 0xAC);
                field += c;
            }
            line += field + ",";
        }
        line.back() = '\n';
        CIQFeedFieldReader reader(line.data(), 0, static_cast<int>(line.size()));
        for (size_t i = 0; i < fields.size(); ++i) {
            ASSERT_TRUE(reader.NextSpan());
            ASSERT_EQ(fields[i], std::string(reader.Span(), static_cast<size_t>(reader.SpanLength())));
            ASSERT_EQ(i + 1 == fields.size(), reader.EndsLine());
        }
        EXPECT_EQ(static_cast<int>(line.size()), reader.Position());
        CIQFeedFieldReader cut(line.data(), 0, static_cast<int>(line.size()) - 1);
        for (size_t i = 0; i + 1 < fields.size(); ++i) ASSERT_TRUE(cut.NextSpan());
        EXPECT_FALSE(cut.NextSpan());
    }
}

TEST(IQFeedUpdateMessage, RegularSessionEdges) {
    struct Case {
        const char* time;
        bool preMarket, afterHours;
    };
    const Case cases[] = {
        {"09:29:59.000000", true, false},
        {"09:30:00.000000", false, false},
        {"15:59:59.999999", false, false},
        {"16:00:00.000001", false, true},
        {"04:00:00.0000", true, false},
        {"04:00:00.00", false, false},  // under 12 characters
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.preMarket, IsOutsideRegularSession(c.time, CSessionEdge::kPreMarket)) << c.time;
        EXPECT_EQ(c.afterHours, IsOutsideRegularSession(c.time, CSessionEdge::kAfterHours));
    }
}

}  // namespace
