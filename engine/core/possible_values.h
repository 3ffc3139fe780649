#pragma once
// Numbers that no market holds, told apart from values a provider may send: every price, size and
// amount is finite and at most 1e15 in size (well above any market capitalisation or day's volume
// in any currency), and prices and sizes are not negative. A reader refuses such a value as it
// refuses a word where a number belongs: the field keeps what it had and the log says why.

#include <cmath>

inline constexpr double kLargestMarketValue = 1e15;

enum class MarketValueKind {
    kPrice,   // a price or a close: not negative
    kSize,    // a volume, a size, a count of shares: not negative
    kAmount,  // a change, a ratio, earnings: either sign
    kTime,    // a time stamp in some unit: only finite (its conversion to a date checks the rest)
};

inline bool IsPossibleMarketValue(double value, MarketValueKind kind) {
    if (!std::isfinite(value)) return false;
    if (kind == MarketValueKind::kTime) return true;
    if (std::fabs(value) > kLargestMarketValue) return false;
    return kind == MarketValueKind::kAmount || value >= 0;
}
