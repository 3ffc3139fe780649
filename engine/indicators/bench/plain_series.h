#pragma once
// The arithmetic the plain loops of the benchmarks share: the system's exponential average rule
// and window sums over arrays, written apart from the calculator classes.

namespace jov::bench {

inline double Alpha(int n) { return 2.0 / (n + 1.0); }
inline double Seed(double total, int n, double alpha, double x) {
    return (total / n) * (1 - alpha) + alpha * x;
}
inline double Step(double previous, double alpha, double x) { return (1 - alpha) * previous + alpha * x; }

// The sum of the n values ending at `end`.
inline double WindowSum(const double* values, int end, int n) {
    double sum = 0;
    for (int j = end - n + 1; j <= end; ++j) sum += values[j];
    return sum;
}

// An exponential average fed value by value: the first value only counts, seeded with the mean
// on the n-th value, stepped after.
struct Ema {
    int n;
    double alpha, total = 0, value = 0;
    int count = 0;
    explicit Ema(int period) : n(period), alpha(Alpha(period)) {}
    double Add(double x) {
        ++count;
        total += x;
        value = count == 1   ? 0
                : count == n ? Seed(total, n, alpha, x)
                : count > n  ? Step(value, alpha, x)
                             : 0;
        return value;
    }
};

}  // namespace jov::bench
