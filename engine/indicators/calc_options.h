#pragma once
// The settings the calculators read: the true-range window of the ATR-percent input, the
// smoothing of new ADX calculators and the deviation of the Bollinger bands.

#include <cstdint>

inline constexpr std::int32_t kOptionAtrPercentPeriods = 164;   // CALC_ATRPERCENTPERIODS
inline constexpr std::int32_t kOptionAdxMethod = 227;           // HQADXMETHODXH
inline constexpr std::int32_t kOptionBollingerDeviation = 316;  // CALC_BOLLINGERSTDEVTYPE

// The window length; 20 when no positive length is set.
std::int32_t CalcAtrPercentPeriods();
// 1 Wilder sums, 2 exponential; any other value is 1.
std::int32_t CalcAdxMethod();
// Whether Bollinger bands use the sample deviation (divisor n - 1) rather than the population one.
bool CalcBollingerSampleDeviation();
