#pragma once
// The band multiplier of the band calculators, given as an integer code so that worksheets can
// pass fractions: above 1000 the code counts hundredths over 1000, above 100 tenths over 100,
// above 10 tenths, and up to 10 it is the multiplier itself (2 and 20 both mean 2). Also the
// bands around a middle line that the band calculators share.

#include <cstdint>

inline double BandMultiplier(std::int32_t code) {
    if (code > 1000) return (code - 1000) / 100.0;
    if (code > 100) return (code - 100) / 10.0;
    if (code > 10) return code / 10.0;
    return code;
}

struct Bands {
    double upper = 0.0, middle = 0.0, lower = 0.0, percentB = 0.0, width = 0.0;
};

// Bands of half-width band around middle; %B places the input between them.
inline Bands BandsAround(double middle, double band, double input) {
    Bands b;
    b.middle = middle;
    b.upper = middle + band;
    b.lower = middle - band;
    b.percentB = b.upper != b.lower ? (input - b.lower) / (b.upper - b.lower) : 0.0;
    b.width = middle != 0.0 ? (b.upper - b.lower) / middle : 0.0;
    return b;
}
