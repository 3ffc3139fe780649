#pragma once
// The band multiplier of the band calculators, given as an integer code so that worksheets can
// pass fractions: above 1000 the code counts hundredths over 1000, above 100 tenths over 100,
// above 10 tenths, and up to 10 it is the multiplier itself (2 and 20 both mean 2).

#include <cstdint>

inline double BandMultiplier(std::int32_t code) {
    if (code > 1000) return (code - 1000) / 100.0;
    if (code > 100) return (code - 100) / 10.0;
    if (code > 10) return code / 10.0;
    return code;
}
