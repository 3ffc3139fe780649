#pragma once
// The settings the calculators read: the true-range window of the ATR-percent input and the
// smoothing of new ADX calculators.

#include <cstdint>

inline constexpr std::int32_t kOptionAtrPercentPeriods = 164;  // CALC_ATRPERCENTPERIODS
inline constexpr std::int32_t kOptionAdxMethod = 227;          // HQADXMETHODXH

// The window length; 20 when no positive length is set.
std::int32_t CalcAtrPercentPeriods();
// 1 Wilder sums, 2 exponential; any other value is 1.
std::int32_t CalcAdxMethod();
