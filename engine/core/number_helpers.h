#pragma once
// Rounding, comparing and writing numbers at a number of decimals, and character tests of
// number texts. FormatNumberTrimmed, which the client programs share, comes from common/helpers.
// No state, no errors: out-of-range arguments leave values unchanged.

#include <cmath>
#include <cstdint>

#include "common/helpers/number_text.h"
#include "platform/win/cstring.h"

namespace number_helpers_detail {

// 10 to the power -decimals, for decimals 6 down to -5.
inline constexpr double kRoundingSteps[] = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5};
inline constexpr int kMostDecimals = 6;
inline constexpr int kFewestDecimals = -5;
// Below this every double converts to a 64-bit integer and back exactly truncated.
inline constexpr double kExactTruncationLimit = 9.0e15;

}  // namespace number_helpers_detail

// Rounds half away from zero to the decimals (-5 to 6; negative decimals round to tens,
// hundreds...); other decimals return the value unchanged. Inline: streamed quotes round
// every price they write.
inline double RoundToDecimals(double value, int decimals) {
    using namespace number_helpers_detail;
    if (decimals < kFewestDecimals || decimals > kMostDecimals) return value;
    const double step = kRoundingSteps[kMostDecimals - decimals];
    const double scaled = value / step;
    double whole = 0.0, fraction = 0.0;
    if (std::fabs(scaled) < kExactTruncationLimit) {
        // The whole part through a 64-bit integer, exact in this range and with the sign modf
        // gives it (-0.3 has the whole part -0).
        whole = std::copysign(static_cast<double>(static_cast<std::int64_t>(scaled)), scaled);
        fraction = scaled - whole;
    } else {
        fraction = std::modf(scaled, &whole);
    }
    if (fraction >= 0.5)
        whole += 1.0;
    else if (fraction <= -0.5)
        whole -= 1.0;
    return whole * step;
}
void RoundToDecimalsInPlace(double& value, int decimals);

// The whole part of a value read from outside data as a 32-bit integer; 0 (the reading of an
// unreadable number) for a value that does not fit, NaN included.
inline std::int32_t WholeInt32OrZero(double value) {
    return value > -2147483649.0 && value < 2147483648.0 ? static_cast<std::int32_t>(value) : 0;
}
// The same as a 64-bit integer.
inline long long WholeInt64OrZero(double value) {
    return value > -9223372036854775808.0 && value < 9223372036854775808.0 ? static_cast<long long>(value)
                                                                           : 0;
}

// -1, 0 or 1; values less than 1 apart compare equal when their difference, scaled by the
// precision's factor (index 0 to 8: 0, 1, 10, 100, 1e3, 1e4, 1e5, 1e7, 1e8), truncates to 0.
int CompareToDecimals(double a, double b, int precisionIndex);

// Every character a digit or '.' (IsNumericText), a digit or '-' (IsIntegerText); true for an
// empty text. Neither checks where or how often '.' and '-' stand.
bool IsNumericText(const CString& text);
bool IsIntegerText(const CString& text);
