// DATEVALUE as the host's Excel reads dates: day, month and year in the usual written orders,
// month names in English, United States order for all-number dates.

#include <cctype>
#include <string>
#include <vector>

#include "platform/excel/value_coercion.h"
#include "platform/win/text_convert.h"

namespace jov::excel {

namespace {

constexpr const char* kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                   "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// 1-12 for a month name or its first three letters ("SEPT" too), else 0.
int MonthNumber(const std::string& word) {
    // Expects an upper-case word, as DateValue makes it. "JAN" and "JANUARY" both give 1, while
    // "JANU" gives 0.
    if (word.size() < 3) return 0;
    for (int m = 0; m < 12; ++m) {
        std::string full = kMonths[m];
        if (word == full || word == full.substr(0, 3) || (m == 8 && word == "SEPT")) return m + 1;
    }
    return 0;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, because it indexes the table.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 1899-12-30 to the date (proleptic Gregorian).
long long DaysSinceEpoch(int y, int m, int d) {
    // The year is taken to start in March, so January and February belong to the year before and a
    // leap day falls at its end.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The division is adjusted to round down for negative
    // years too.
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    // Day within the March-based year, from 0. For 2024-01-19 this is 306 + 18 = 324; with year 23
    // of era 5, the return below gives 45310.
    long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569;  // 25569: 1899-12-30 to 1970-01-01
}

// The digits stay as text because their count decides how a year is read.
struct Token {
    bool number;
    std::string text;
};

}  // namespace

// Cuts the text into numbers and words, then lets their pattern choose the order of day, month and
// year. "19-Jan-24" becomes 19, JAN and 24, and ends as serial 45310.
std::optional<double> DateValue(const std::u16string& text) {
    std::string s = Utf8FromUtf16(text);
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isdigit(c)) {
            std::size_t start = i;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
            // A time ("10:30") ends the date part.
            if (i < s.size() && s[i] == ':') break;
            tokens.push_back({true, s.substr(start, i - start)});
        } else if (std::isalpha(c)) {
            std::size_t start = i;
            while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
            std::string word = s.substr(start, i - start);
            for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            tokens.push_back({false, word});
        } else if (c == ' ' || c == '-' || c == '/' || c == ',' || c == '.' || c == '\t') {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    // Exactly three parts make a date: "Jan 2024" is refused, and so is a time alone, which leaves
    // no tokens.
    if (tokens.size() != 3) return std::nullopt;
    int year = 0, month = 0, day = 0;
    // More than five digits give -1, which the range checks below refuse, so std::stoi cannot
    // overflow.
    auto num = [](const Token& t) { return t.text.size() > 5 ? -1 : std::stoi(t.text); };
    bool yearWritten4 = false;
    if (tokens[0].number && tokens[1].number && tokens[2].number) {
        if (tokens[0].text.size() == 4) {  // 2024-01-19
            year = num(tokens[0]);
            month = num(tokens[1]);
            day = num(tokens[2]);
            yearWritten4 = true;
        } else {  // 1/19/2024
            month = num(tokens[0]);
            day = num(tokens[1]);
            year = num(tokens[2]);
            yearWritten4 = tokens[2].text.size() == 4;
        }
    } else if (tokens[0].number && !tokens[1].number && tokens[2].number) {  // 19 January 2024
        day = num(tokens[0]);
        month = MonthNumber(tokens[1].text);
        year = num(tokens[2]);
        yearWritten4 = tokens[2].text.size() == 4;
    } else if (!tokens[0].number && tokens[1].number && tokens[2].number) {  // January 19, 2024
        month = MonthNumber(tokens[0].text);
        day = num(tokens[1]);
        year = num(tokens[2]);
        yearWritten4 = tokens[2].text.size() == 4;
    } else {
        return std::nullopt;
    }
    // A year not written with four digits must be 0 to 99: 29 means 2029 and 30 means 1930. "0024"
    // has four digits, so it stays 24 and fails the next check.
    if (!yearWritten4) {
        if (year < 0 || year > 99) return std::nullopt;
        year += year < 30 ? 2000 : 1900;
    }
    // The month is tested before DaysInMonth is reached, which keeps its table index in range.
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    return DateSerial(year, month, day);
}

// The date is not checked here, so the caller must pass a real one. 1 January 1900 is 2 days on
// and becomes 1, 28 February becomes 59, and 1 March stays 61; 60 is never given.
double DateSerial(int year, int month, int day) {
    long long serial = DaysSinceEpoch(year, month, day);
    // Excel counts 29 February 1900, which never was: its serials before March 1900 are one less.
    if (serial < 61) serial -= 1;
    return static_cast<double>(serial);
}

}  // namespace jov::excel
