#pragma once
// Cuts one IQFeed line of comma-separated ASCII fields out of the receive buffer, one field at a
// time. Each field is handed over as a zero-terminated copy of at most 79 characters (the rest
// is dropped), ready for atof/atoi.

#include <bit>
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
        const char* p = SkipToSeparatorByWords(start, end);
        while (p < end && *p != ',' && *p != '\n') ++p;
        if (p >= end) return false;
        span_ = start;
        spanLength_ = static_cast<int>(p - start);
        endsLine_ = *p == '\n';
        at_ += spanLength_ + 1;
        return true;
    }
    // Reads the next field as a plain number (an optional minus, at most 19 digits for a decimal
    // with at most one point, 9 for a whole number; an empty field is 0) in the same pass that
    // finds its end: the numbers are most of a line. False, with nothing read, for any other
    // field or one the received bytes cut off: the caller then reads it with NextSpan.
    bool NextPlainDecimal(double& value) {
        plain_number::CPlainDigits number;
        const char* stop = PlainFieldEnd(plain_number::kMaxDecimalDigits, true, number);
        if (!stop || !plain_number::DecimalOf(number, value)) return false;
        TakeFieldUpTo(stop);
        return true;
    }
    bool NextPlainInteger(int& value) {
        plain_number::CPlainDigits number;
        const char* stop = PlainFieldEnd(9, false, number);
        if (!stop) return false;
        const int digits = static_cast<int>(number.digits);
        value = number.negative ? -digits : digits;
        TakeFieldUpTo(stop);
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
    // Steps over the bytes before the first ',' or line feed eight at a time while eight bytes
    // are left; the byte loop does the rest. A byte of a word that equals the separator becomes
    // zero after the exclusive or; the lowest zero byte is the one the borrow trick flags first.
    static const char* SkipToSeparatorByWords(const char* p, const char* end) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
        constexpr std::uint64_t kCommas = kOnes * ',', kFeeds = kOnes * '\n';
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t commas = word ^ kCommas, feeds = word ^ kFeeds;
            const std::uint64_t found =
                ((commas - kOnes) & ~commas & kHighs) | ((feeds - kOnes) & ~feeds & kHighs);
            if (found) {
                if constexpr (std::endian::native == std::endian::little)
                    return p + std::countr_zero(found) / 8;
                return p;  // the byte loop finds it
            }
            p += 8;
        }
        return p;
    }

    const char* PlainFieldEnd(int maxDigits, bool allowPoint, plain_number::CPlainDigits& number) const {
        return plain_number::PlainFieldEnd(
            bytes_ + at_, bytes_ + count_, maxDigits, allowPoint,
            [](char c) { return c == ',' || c == '\n'; }, number);
    }
    // The field from the read position to its separator at stop counts as read (Span, EndsLine,
    // Position as after NextSpan).
    void TakeFieldUpTo(const char* stop) {
        span_ = bytes_ + at_;
        spanLength_ = static_cast<int>(stop - span_);
        endsLine_ = *stop == '\n';
        at_ += spanLength_ + 1;
    }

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
