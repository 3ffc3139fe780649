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

// The sum of the squared distances from mean.
inline double SquaresOf(std::span<const double> values, double mean) {
    double squares = 0.0;
    for (const double v : values) squares += (v - mean) * (v - mean);
    return squares;
}

// The square root of the squared distances from mean over divisor (no guard: a divisor of 0
// gives a non-finite value, answered as no value).
inline double DeviationOf(std::span<const double> values, double mean, double divisor) {
    return std::sqrt(SquaresOf(values, mean) / divisor);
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

// The squared distances of a full window from its mean, kept as values come and go: a value
// that replaces another moves them by (in - out) x ((in - new mean) + (out - old mean)). They
// are summed again from the window now and then, and at once when they are small beside the
// mean (a nearly flat window, where the updates' roundings would weigh) or no finite number.
class CMovingSquares {
  public:
    void Reset() { untilExact_ = 0; }
    // The squares after `in` replaced `out` in the full window; previousMean is the window's
    // mean before (ignored when the window was not full), mean the one after.
    double Replace(const CCalcWindow& window, bool wasFull, double out, double in, double previousMean,
                   double mean) {
        if (wasFull && --untilExact_ > 0)
            squares_ += (in - out) * ((in - mean) + (out - previousMean));
        else
            untilExact_ = 0;
        if (untilExact_ <= 0 || !(squares_ > kNearlyFlat * mean * mean * window.Size())) {
            squares_ = SquaresOf(WindowRun(window), mean);
            untilExact_ = kExactEvery;
        }
        return squares_;
    }

  private:
    // A variance below this share of the squared mean counts as nearly flat.
    static constexpr double kNearlyFlat = 1e-8;
    static constexpr std::int32_t kExactEvery = 1024;
    double squares_ = 0.0;
    std::int32_t untilExact_ = 0;
};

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
