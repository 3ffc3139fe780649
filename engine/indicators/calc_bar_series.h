#pragma once
// A run of bars as a calculator pass takes them, seen through columns so that bars kept in arrays
// of their own and bars stored row after row are fed alike, without a copy.

#include <cstddef>
#include <cstdint>

// One price or volume column of a run of bars: bar i's value at first[i x stride] (stride 1 for
// an array of its own, the row's width for bars stored row after row, 0 for a column of zeros).
struct CCalcBarColumn {
    const double* first = nullptr;
    std::ptrdiff_t stride = 1;
    double operator[](std::int32_t bar) const { return first[bar * stride]; }
};

// A run of bars, oldest first, as a pass feeds them.
struct CCalcBarSeries {
    const std::int32_t* dates = nullptr;
    CCalcBarColumn open, close, high, low, volume;
    std::int32_t count = 0;
};
