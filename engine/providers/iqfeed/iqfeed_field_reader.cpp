// One field of an IQFeed line at a time.

#include "engine/providers/iqfeed/iqfeed_field_reader.h"

#include <charconv>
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

double IQFeedGeneralNumber(const char* text, int length) {
    double value = 0;
    if (length <= 0) return value;
    const char* end = text + length;
    // A field that does not start with a number reads as 0, as atof reads it.
    if (std::from_chars(NumberStart(text, end), end, value).ec != std::errc()) value = 0;
    return value;
}

int IQFeedGeneralInteger(const char* text, int length) {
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
    if (lastText.size() == static_cast<size_t>(length) &&
        std::memcmp(lastText.data(), text, lastText.size()) == 0)
        return lastValue;
    lastValue = IQFeedDateValue(IQFeedFieldText(text, length, 10));
    lastText.assign(text, static_cast<size_t>(length));
    return lastValue;
}
