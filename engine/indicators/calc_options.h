#pragma once
// The settings the calculators read: the true-range window of the ATR-percent input, the
// smoothing of new ADX calculators and the deviation of the Bollinger bands, and the periods of
// the standard indicator set.

#include <cstdint>

inline constexpr std::int32_t kOptionAtrPercentPeriods = 164;   // CALC_ATRPERCENTPERIODS
inline constexpr std::int32_t kOptionAdxMethod = 227;           // HQADXMETHODXH
inline constexpr std::int32_t kOptionStdAdxMethod = 48;         // HQADXMETHOD
inline constexpr std::int32_t kOptionBollingerDeviation = 316;  // CALC_BOLLINGERSTDEVTYPE

// The window length; 20 when no positive length is set.
std::int32_t CalcAtrPercentPeriods();
// A long setting; the fallback when no options are loaded.
std::int32_t CalcOption(std::int32_t id, std::int32_t fallback);
// 1 Wilder sums, 2 exponential; any other value is 1. The second is the standard set's.
std::int32_t CalcAdxMethod();
std::int32_t CalcStdAdxMethod();
// Whether Bollinger bands use the sample deviation (divisor n - 1) rather than the population one.
bool CalcBollingerSampleDeviation();
