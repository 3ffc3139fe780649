#include "engine/core/plain_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

double Standard(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// True when the fast reader took the text; then it must be the standard reader's very double.
bool ReadsAsStandard(const std::string& text, bool& taken) {
    double value = 0;
    taken = plain_number::ReadDecimal(text.data(), text.data() + text.size(), value);
    return !taken || SameDouble(value, Standard(text));
}

}  // namespace

// The forms feeds send: short prices, the 17-digit shortest forms of computed doubles, whole
// numbers beyond 2^53, a signed zero. All are taken, and read to the very double.
TEST(PlainNumberTest, LongDecimalsReadExactly) {
    for (const char* text : {"140.39000000000001", "0.20400000000000001", "140.36999999999998", "-189.25",
                             "9007199254740993.5", "18446744073709551", "1234567890123456789",
                             "0.100000000000000005", "-0", "3.", ".5", "99999999999999999.9"}) {
        bool taken = false;
        EXPECT_TRUE(ReadsAsStandard(text, taken)) << text;
        EXPECT_TRUE(taken) << text;
    }
    // Not plain: left to the general reader.
    for (const char* text : {"", "-", ".", "1e5", "+1", " 1", "1.2.3", "12345678901234567890", "Infinity"}) {
        double value = 0;
        EXPECT_FALSE(plain_number::ReadDecimal(text, text + std::strlen(text), value)) << text;
    }
}

// The shortest forms of random doubles (as a feed's formatter writes them) and random digit
// strings of 16 to 19 digits with the point anywhere: whatever the fast reader takes is the
// standard reader's double, and it takes nearly all of them.
TEST(PlainNumberTest, RandomLongDecimalsMatchTheStandardReader) {
    std::mt19937_64 random(20261219);
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) {
        char buffer[64];
        const double value = std::uniform_real_distribution<double>(0.001, 1e6)(random);
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
        texts.emplace_back(buffer, end);
        std::string digits = std::to_string(random() % 9000000000000000000ULL + 1000000000000000000ULL);
        digits.resize(16 + random() % 4);
        digits.insert(random() % (digits.size() + 1), ".");
        if (random() % 2) digits.insert(0, "-");
        texts.push_back(digits);
    }
    int taken = 0;
    for (const std::string& text : texts) {
        bool took = false;
        ASSERT_TRUE(ReadsAsStandard(text, took)) << text;
        taken += took;
    }
    EXPECT_GT(taken, static_cast<int>(texts.size()) * 99 / 100);
}

// A field read in its splitting pass ends at its terminator; a field that is no plain number,
// or that the text cuts off, is left to the caller.
TEST(PlainNumberTest, PlainFieldEndsAtItsTerminator) {
    const auto isNul = [](char c) { return c == '\0'; };
    struct Case {
        std::string text;
        bool plain;
        double value;
    };
    const Case cases[] = {{std::string("12\0x", 4), true, 12}, {std::string("-1.5\0", 5), true, -1.5},
                          {std::string("\0", 1), true, 0},     {std::string("1e5\0", 4), false, 0},
                          {std::string("-\0", 2), false, 0},   {std::string("12", 2), false, 0},
                          {std::string("1 \0", 3), false, 0}};
    for (const Case& c : cases) {
        plain_number::CPlainDigits number;
        const char* begin = c.text.data();
        const char* stop = plain_number::PlainFieldEnd(begin, begin + c.text.size(), 19, true, isNul, number);
        EXPECT_EQ(stop != nullptr, c.plain) << c.text;
        if (!stop) continue;
        EXPECT_EQ(*stop, '\0');
        double value = -1;
        ASSERT_TRUE(plain_number::DecimalOf(number, value));
        EXPECT_EQ(value, c.value) << c.text;
    }
}
