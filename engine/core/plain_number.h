#pragma once
// Exact fast readers of the plain number texts that feeds send by the million ("-189.25",
// "300", "140.39000000000001"): a field that is anything else (an exponent, blanks, a sign other
// than a leading minus, more than 19 digits) gives false, and the caller takes its general
// reader.

#include <bit>
#include <cstdint>

namespace plain_number {

// The digits of a plain number: its sign, the digits as a whole number, how many of them there
// are and how many follow the point.
struct CPlainDigits {
    bool negative = false;
    std::uint64_t digits = 0;
    int count = 0;
    int fractionDigits = 0;
};

// Reads an optional minus, then digits with at most one point (when allowed), from text up to the
// first other byte, which it returns; end when the text is all number. Null when the number has
// more than maxDigits digits (at most 19, which a 64-bit whole number holds).
inline const char* ScanPlainDigits(const char* text, const char* end, int maxDigits, bool allowPoint,
                                   CPlainDigits& out) {
    const bool negative = text < end && *text == '-';
    if (negative) ++text;
    // One loop per run of digits, before and after the point; a run too long for 64 bits wraps
    // harmlessly and is refused by its count.
    std::uint64_t digits = 0;
    const char* p = text;
    while (p < end && static_cast<unsigned char>(*p - '0') <= 9)
        digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    int count = static_cast<int>(p - text);
    int fractionDigits = 0;
    if (allowPoint && p < end && *p == '.') {
        const char* const fraction = ++p;
        while (p < end && static_cast<unsigned char>(*p - '0') <= 9)
            digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        fractionDigits = static_cast<int>(p - fraction);
        count += fractionDigits;
    }
    if (count > maxDigits) return nullptr;
    out = {negative, digits, count, fractionDigits};
    return p;
}

inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                          1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// Digits below 2^53 with that many after the point, as the double they write: the whole number
// and the power of ten (up to 10^19) are both exact doubles, so one correctly rounded division
// gives it (a whole number needs none). A negative zero stays negative.
inline double ScaleDecimal(bool negative, std::int64_t digits, int fractionDigits) {
    const double whole = static_cast<double>(digits);
    const double magnitude = fractionDigits == 0 ? whole : whole / kPowersOfTen[fractionDigits];
    return negative ? -magnitude : magnitude;
}

// Digits of 2^53 and more (16 to 19 of them, as the shortest form of many doubles has, say
// "140.39000000000001"): the quick quotient is within two steps of the correctly rounded one;
// it is checked, and moved a step at a time if need be, against the exact quotient in 128-bit whole
// numbers: a double m * 2^e is the nearest to q when q lies strictly between (2m - 1) * 2^(e-1)
// and (2m + 1) * 2^(e-1). A tie, a binade edge or a shift that does not fit: false.
inline bool ScaleLongDecimal(bool negative, std::uint64_t digits, int fractionDigits, double& value) {
    __extension__ using Wide = unsigned __int128;
    static constexpr std::uint64_t kWholePowersOfTen[] = {1ULL,
                                                          10ULL,
                                                          100ULL,
                                                          1000ULL,
                                                          10000ULL,
                                                          100000ULL,
                                                          1000000ULL,
                                                          10000000ULL,
                                                          100000000ULL,
                                                          1000000000ULL,
                                                          10000000000ULL,
                                                          100000000000ULL,
                                                          1000000000000ULL,
                                                          10000000000000ULL,
                                                          100000000000000ULL,
                                                          1000000000000000ULL,
                                                          10000000000000000ULL,
                                                          100000000000000000ULL,
                                                          1000000000000000000ULL,
                                                          10000000000000000000ULL};
    constexpr std::uint64_t kHiddenBit = 1ULL << 52, kMantissaMask = kHiddenBit - 1;
    // A product with the rounded reciprocal: within two steps, and no division to wait for.
    static constexpr double kReciprocalPowersOfTen[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,
                                                        1e-7,  1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13,
                                                        1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19};
    const double quick = static_cast<double>(digits) * kReciprocalPowersOfTen[fractionDigits];
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(quick);
    const int exponent = static_cast<int>(bits >> 52) - 1075;  // quick = mantissa * 2^exponent
    std::uint64_t mantissa = (bits & kMantissaMask) | kHiddenBit;
    // Compare digits * 2^shift with (2m +- 1) * 10^f * 2^-shift, each side shifted left only:
    // q lies between the halves (2m +- 1) * 2^(e-1) exactly when these do.
    const int shift = 1 - exponent;
    const int digitsShift = shift > 0 ? shift : 0, boundsShift = shift < 0 ? -shift : 0;
    // The bounds are below 2^54 * 10^19 < 2^118 before their shift.
    if (digitsShift + std::bit_width(digits) > 127 || boundsShift > 9) return false;
    const Wide scaled = static_cast<Wide>(digits) << digitsShift;
    const Wide power = static_cast<Wide>(kWholePowersOfTen[fractionDigits]) << boundsShift;
    for (int step = 0; step < 3; ++step) {
        // Below the binade's first mantissa the spacing halves: the bounds would not hold.
        if (mantissa == kHiddenBit) return false;
        const Wide upper = static_cast<Wide>(2 * mantissa + 1) * power;
        const Wide lower = static_cast<Wide>(2 * mantissa - 1) * power;
        if (scaled > lower && scaled < upper) {
            const double magnitude =
                std::bit_cast<double>((bits & ~kMantissaMask) | (mantissa & kMantissaMask));
            value = negative ? -magnitude : magnitude;
            return true;
        }
        if (scaled == upper || scaled == lower) return false;
        if (scaled < lower) {
            --mantissa;
        } else if (mantissa == 2 * kHiddenBit - 1) {
            return false;  // the next double up is in the next binade
        } else {
            ++mantissa;
        }
    }
    return false;
}

// The value of scanned digits, exactly; false when only the general reader can say.
inline bool DecimalOf(const CPlainDigits& number, double& value) {
    constexpr std::uint64_t kExactWhole = 1ULL << 53;
    if (number.digits < kExactWhole) {
        value =
            ScaleDecimal(number.negative, static_cast<std::int64_t>(number.digits), number.fractionDigits);
        return true;
    }
    return ScaleLongDecimal(number.negative, number.digits, number.fractionDigits, value);
}

// The most digits a plain decimal may have.
inline constexpr int kMaxDecimalDigits = 19;

// A plain decimal ("-189.25") of at most 19 digits filling the text, read exactly (the same
// double from_chars gives). Anything else: false.
inline bool ReadDecimal(const char* text, const char* end, double& value) {
    CPlainDigits number;
    if (ScanPlainDigits(text, end, kMaxDecimalDigits, true, number) != end || number.count == 0) return false;
    return DecimalOf(number, value);
}

// The end (the terminator byte) of a plain-number field at text that a byte isTerminator
// accepts ends within the text; null for any other field (a lone minus or point included) or
// one the text cuts off. An empty field is the number 0.
template <typename IsTerminator>
inline const char* PlainFieldEnd(const char* text, const char* end, int maxDigits, bool allowPoint,
                                 IsTerminator isTerminator, CPlainDigits& number) {
    const char* stop = ScanPlainDigits(text, end, maxDigits, allowPoint, number);
    if (!stop || stop == end || !isTerminator(*stop) || (number.count == 0 && stop != text)) return nullptr;
    return stop;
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

}  // namespace plain_number
