#pragma once
// Cuts one IQFeed line of comma-separated ASCII fields out of the receive buffer, one field at a
// time. Each field is handed over as a zero-terminated copy of at most 79 characters (the rest
// is dropped), ready for atof/atoi.

#include <cstdint>
#include <cstring>

#include "engine/core/plain_number.h"
#include "platform/win/cstring.h"

class CIQFeedFieldReader {
  public:
    static constexpr int kMaxFieldLength = 79;

    // The line starts at position; count bytes are received.
    CIQFeedFieldReader(const char* bytes, int position, int count)
        : bytes_(bytes), at_(position), count_(count) {}

    // Reads the next field. False when the received bytes end before its separator. Inline: a
    // level-1 line is 69 calls.
    bool Next() {
        if (!NextSpan()) return false;
        length_ = spanLength_ > kMaxFieldLength ? kMaxFieldLength : spanLength_;
        std::memcpy(field_, span_, static_cast<size_t>(length_));
        field_[length_] = 0;
        return true;
    }
    // The same without the copy: the field stays in the received bytes (Span, SpanLength).
    bool NextSpan() {
        const char* const start = bytes_ + at_;
        const char* const end = bytes_ + count_;
        const char* p = start;
        while (p < end && *p != ',' && *p != '\n') ++p;
        if (p >= end) return false;
        span_ = start;
        spanLength_ = static_cast<int>(p - start);
        endsLine_ = *p == '\n';
        at_ += spanLength_ + 1;
        return true;
    }
    const char* Span() const { return span_; }
    int SpanLength() const { return spanLength_; }
    const char* Text() const { return field_; }
    int Length() const { return length_; }
    // True when the field read last was ended by the line feed.
    bool EndsLine() const { return endsLine_; }
    // The position after the separator of the field read last.
    int Position() const { return at_; }
    // True when no received byte follows the field read last.
    bool AtEnd() const { return at_ >= count_; }

  private:
    const char* bytes_;
    int at_;
    int count_;
    char field_[kMaxFieldLength + 1] = {};
    const char* span_ = nullptr;
    int spanLength_ = 0;
    int length_ = 0;
    bool endsLine_ = false;
};

// An ASCII field as text, cut to maxLength characters.
CString IQFeedFieldText(const char* text, int length, int maxLength);
// The date of an MM/DD/YYYY text at midnight; 0 for any other text.
double IQFeedDateValue(const CString& text);

// Numbers of an ASCII field as atof and atoi read them (leading blanks and "+" skipped, the
// longest number at the start taken, 0 for none), without their locale and copy costs. A level-1
// line holds fifty of them, mostly plain decimals: those are read inline, the rest by the general
// readers.
double IQFeedGeneralNumber(const char* text, int length);
int IQFeedGeneralInteger(const char* text, int length);

inline double IQFeedNumber(const char* text, int length) {
    double value = 0;
    if (length <= 0 || plain_number::ReadDecimal(text, text + length, value)) return value;
    return IQFeedGeneralNumber(text, length);
}

inline int IQFeedInteger(const char* text, int length) {
    int value = 0;
    if (length <= 0 || plain_number::ReadInteger(text, text + length, value)) return value;
    return IQFeedGeneralInteger(text, length);
}
// IQFeedDateValue of the field's first 10 characters; repeated texts are read once.
double IQFeedCachedDateValue(const char* text, int length);
