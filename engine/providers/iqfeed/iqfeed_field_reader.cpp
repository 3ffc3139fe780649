// One field of an IQFeed line at a time.

#include "engine/providers/iqfeed/iqfeed_field_reader.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/date_helpers.h"

CString IQFeedFieldText(const char* text, int length, int maxLength) {
    if (length > maxLength) length = maxLength;
    if (length > CIQFeedFieldReader::kMaxFieldLength) length = CIQFeedFieldReader::kMaxFieldLength;
    wchar_t wide[CIQFeedFieldReader::kMaxFieldLength + 1];
    for (int i = 0; i < length; ++i) wide[i] = static_cast<unsigned char>(text[i]);
    return CString(wide, length);
}

double IQFeedDateValue(const CString& text) {
    constexpr int kSlashDateLayout = 2;
    return ParseTimestampText(text, nullptr, kSlashDateLayout);
}

namespace {

// Skips what atof and atoi skip before a number: blanks and a plus sign.
const char* NumberStart(const char* text, const char* end) {
    while (text < end && (*text == ' ' || *text == '\t')) ++text;
    if (text < end && *text == '+') ++text;
    return text;
}

}  // namespace

namespace {

// A field that is a plain decimal ("-189.25") of at most 15 digits, read exactly: the digits
// as a whole number below 2^53 divided by a power of ten that a double holds exactly is one
// correctly rounded operation, the same double from_chars gives. Anything else: false.
bool ReadPlainDecimal(const char* text, const char* end, double& value) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int kMaxDigits = 15;
    const bool negative = text < end && *text == '-';
    if (negative) ++text;
    std::int64_t digits = 0;
    int count = 0, fractionDigits = 0;
    bool inFraction = false;
    for (; text < end; ++text) {
        if (*text >= '0' && *text <= '9') {
            if (++count > kMaxDigits) return false;
            digits = digits * 10 + (*text - '0');
            fractionDigits += inFraction;
        } else if (*text == '.' && !inFraction) {
            inFraction = true;
        } else {
            return false;
        }
    }
    if (count == 0) return false;
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[fractionDigits];
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

double IQFeedNumber(const char* text, int length) {
    double value = 0;
    if (length <= 0) return value;
    const char* end = text + length;
    const char* start = NumberStart(text, end);
    if (ReadPlainDecimal(start, end, value)) return value;
    // A field that does not start with a number reads as 0, as atof reads it.
    if (std::from_chars(start, end, value).ec != std::errc()) value = 0;
    return value;
}

int IQFeedInteger(const char* text, int length) {
    int value = 0;
    if (length <= 0) return value;
    const char* end = text + length;
    if (std::from_chars(NumberStart(text, end), end, value).ec != std::errc()) value = 0;
    return value;
}

double IQFeedCachedDateValue(const char* text, int length) {
    // Every line of a stream carries the same few dates: the last one read is kept per thread.
    thread_local std::string lastText;
    thread_local double lastValue = 0;
    if (length <= 0) return 0;
    if (lastText.size() == static_cast<size_t>(length) && std::memcmp(lastText.data(), text, lastText.size()) == 0)
        return lastValue;
    lastValue = IQFeedDateValue(IQFeedFieldText(text, length, 10));
    lastText.assign(text, static_cast<size_t>(length));
    return lastValue;
}
