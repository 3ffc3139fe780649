#pragma once
// Statistics of a run of values shared by the window calculators. A live value works on the
// window without its oldest value followed by the live input: LiveRun builds that run.

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/indicators/calc_base.h"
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

struct LeastSquares {
    double value = 0.0, slope = 0.0;
};

// The least-squares line through the run (oldest first) at its newest point, and its slope per
// bar forward in time.
inline LeastSquares LeastSquaresOf(std::span<const double> run) {
    const auto n = static_cast<std::int32_t>(run.size());
    double sumY = 0.0, sumAgeY = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        sumY += run[static_cast<size_t>(i)];
        sumAgeY += (n - 1 - i) * run[static_cast<size_t>(i)];
    }
    double unused = 0.0;
    LeastSquares line;
    line.slope = CCalcBase::RegressionProjection(n, sumY, sumAgeY, unused, false, 0.0);
    line.value = (sumY - line.slope * n * (n - 1) * 0.5) / n + (n - 1) * line.slope;
    return line;
}
