#pragma once
// Exact fast readers of the plain number texts that feeds send by the million ("-189.25",
// "300"): a field that is anything else (an exponent, blanks, a sign other than a leading
// minus, too many digits) gives false, and the caller takes its general reader.

#include <cstdint>

namespace plain_number {

// Digits (at most 15 of them) with that many after the point, as the double they write: one
// correctly rounded division (a whole number needs none). A negative zero stays negative.
inline double ScaleDecimal(bool negative, std::int64_t digits, int fractionDigits) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double whole = static_cast<double>(digits);
    const double magnitude = fractionDigits == 0 ? whole : whole / kPowersOfTen[fractionDigits];
    return negative ? -magnitude : magnitude;
}

// A plain decimal ("-189.25") of at most 15 digits, read exactly: the digits as a whole number
// below 2^53 divided by a power of ten that a double holds exactly is one correctly rounded
// operation, the same double from_chars gives. Anything else: false.
inline bool ReadDecimal(const char* text, const char* end, double& value) {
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
    value = ScaleDecimal(negative, digits, fractionDigits);
    return true;
}

// A plain whole number of at most MaxDigits digits with an optional leading minus (MaxDigits
// small enough for Integer to hold it); anything else: false.
template <typename Integer, int MaxDigits>
inline bool ReadWhole(const char* text, const char* end, Integer& value) {
    const bool negative = text < end && *text == '-';
    if (negative) ++text;
    if (text == end || end - text > MaxDigits) return false;
    Integer digits = 0;
    for (; text < end; ++text) {
        if (*text < '0' || *text > '9') return false;
        digits = digits * 10 + (*text - '0');
    }
    value = negative ? -digits : digits;
    return true;
}

inline bool ReadInteger(const char* text, const char* end, int& value) {
    return ReadWhole<int, 9>(text, end, value);
}

inline bool ReadLong(const char* text, const char* end, long long& value) {
    return ReadWhole<long long, 18>(text, end, value);
}

}  // namespace plain_number
