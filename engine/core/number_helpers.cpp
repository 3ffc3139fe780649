#include "engine/core/number_helpers.h"

#include <cmath>
#include <cstdint>

namespace {

// 10 to the power -decimals, for decimals 6 down to -5.
constexpr double kRoundingSteps[] = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5};
constexpr int kMostDecimals = 6;
constexpr int kFewestDecimals = -5;
// Below this every double converts to a 64-bit integer and back exactly truncated.
constexpr double kExactTruncationLimit = 9.0e15;

constexpr double kComparisonFactors[] = {0, 1, 10, 100, 1000, 10000, 100000, 10000000, 100000000};
constexpr double kUnitNoise = 1e-6;

bool AllCharactersIn(const CString& text, const wchar_t* allowed) {
    return text.SpanIncluding(allowed).GetLength() == text.GetLength();
}

}  // namespace

double RoundToDecimals(double value, int decimals) {
    if (decimals < kFewestDecimals || decimals > kMostDecimals) return value;
    const double step = kRoundingSteps[kMostDecimals - decimals];
    const double scaled = value / step;
    double whole = 0.0, fraction = 0.0;
    if (std::fabs(scaled) < kExactTruncationLimit) {
        // Every streamed price passes here: the whole part through a 64-bit integer, exact in
        // this range and with the sign modf gives it (-0.3 has the whole part -0).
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

void RoundToDecimalsInPlace(double& value, int decimals) { value = RoundToDecimals(value, decimals); }

int CompareToDecimals(double a, double b, int precisionIndex) {
    const int sign = a < b ? -1 : (a > b ? 1 : 0);
    if (sign == 0) return 0;
    const double difference = a - b;
    if (std::fabs(difference) >= 1.0) return sign;
    const bool known =
        precisionIndex >= 0 && precisionIndex < static_cast<int>(std::size(kComparisonFactors));
    const double factor = known ? kComparisonFactors[precisionIndex] : 0.0;
    // A difference of exactly one unit of the precision (1.00001 against 1.00002 at 1e5) comes
    // out of the subtraction a hair short of 1; snap such float noise to the whole unit before
    // truncating, so that it does not compare equal.
    double scaled = difference * factor;
    const double nearest = std::round(scaled);
    if (std::fabs(scaled - nearest) < kUnitNoise) scaled = nearest;
    return std::trunc(scaled) == 0.0 ? 0 : sign;
}

bool IsNumericText(const CString& text) { return AllCharactersIn(text, L"0123456789."); }

bool IsIntegerText(const CString& text) { return AllCharactersIn(text, L"0123456789-"); }
