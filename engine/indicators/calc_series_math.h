#pragma once
// Statistics of a run of values shared by the window calculators. A live value works on the
// window without its oldest value followed by the live input: LiveRun builds that run.

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/indicators/calc_window.h"

inline double SumOf(std::span<const double> values) {
    double sum = 0.0;
    for (const double v : values) sum += v;
    return sum;
}

// The square root of the squared distances from mean over divisor (no guard: a divisor of 0
// gives a non-finite value, answered as no value).
inline double DeviationOf(std::span<const double> values, double mean, double divisor) {
    double squares = 0.0;
    for (const double v : values) squares += (v - mean) * (v - mean);
    return std::sqrt(squares / divisor);
}

// The window's newest values (all but its oldest when full) followed by x.
inline std::span<const double> LiveRun(const CCalcWindow& window, std::int32_t keep, double x,
                                       std::vector<double>& scratch) {
    scratch.assign(window.Data() + (window.Size() - keep), window.Data() + window.Size());
    scratch.push_back(x);
    return scratch;
}

inline std::span<const double> WindowRun(const CCalcWindow& window) {
    return {window.Data(), static_cast<size_t>(window.Size())};
}
