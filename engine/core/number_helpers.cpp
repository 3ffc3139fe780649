#include "engine/core/number_helpers.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kComparisonFactors[] = {0, 1, 10, 100, 1000, 10000, 100000, 10000000, 100000000};
constexpr double kUnitNoise = 1e-6;

bool AllCharactersIn(const CString& text, const wchar_t* allowed) {
    return text.SpanIncluding(allowed).GetLength() == text.GetLength();
}

}  // namespace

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
