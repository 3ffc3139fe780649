#pragma once
// The highest high and lowest low of the high and low windows of the stochastic and Williams %R
// calculators. Both start from 0: the highest high is never below 0, and the lowest-low scan
// takes the next low whenever its running minimum is 0, so only a 0 in the newest position
// yields a lowest low of 0.

#include "engine/indicators/calc_window.h"

struct CPriceRange {
    double highest = 0.0;
    double lowest = 0.0;

    void TakeHigh(double high) {
        if (high > highest) highest = high;
    }
    void TakeLow(double low) {
        if (lowest == 0.0 || low < lowest) lowest = low;
    }
    // Over the windows from position `first` (0 the oldest) on.
    static CPriceRange Of(const CCalcWindow& highs, const CCalcWindow& lows, std::int32_t first = 0) {
        CPriceRange range;
        for (std::int32_t i = first; i < highs.Size(); ++i) range.TakeHigh(highs[i]);
        for (std::int32_t i = first; i < lows.Size(); ++i) range.TakeLow(lows[i]);
        return range;
    }
    // A live bar's range: the windows without their oldest value and the live high and low,
    // the scan of the lows starting with the live low.
    static CPriceRange Live(const CCalcWindow& highs, const CCalcWindow& lows, double high, double low) {
        CPriceRange range;
        range.TakeLow(low);
        range.TakeHigh(high);
        for (std::int32_t i = 1; i < highs.Size(); ++i) range.TakeHigh(highs[i]);
        for (std::int32_t i = 1; i < lows.Size(); ++i) range.TakeLow(lows[i]);
        return range;
    }
    // Where x lies in the range in percent (0 for a flat range), from the low end.
    double PercentFromLow(double x) const {
        return highest != lowest ? (x - lowest) / (highest - lowest) * 100.0 : 0.0;
    }
};
