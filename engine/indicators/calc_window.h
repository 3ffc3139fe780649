#pragma once
// The moving window of a calculator: the last n values of a series, oldest first. The ring is
// kept twice over, so the window is always one contiguous run and never allocates after Reset.
// Appending to a full window drops its oldest value.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class CCalcWindow {
  public:
    // Empties the window and sets its length (at least 1).
    void Reset(std::int32_t length) {
        length_ = length > 0 ? length : 1;
        values_.assign(2 * static_cast<size_t>(length_), 0.0);
        first_ = 0;
        size_ = 0;
    }
    void Push(double x) {
        std::int32_t at;
        if (size_ < length_) {
            at = size_++;
        } else {
            at = first_;
            first_ = first_ + 1 == length_ ? 0 : first_ + 1;
        }
        values_[static_cast<size_t>(at)] = x;
        values_[static_cast<size_t>(at + length_)] = x;
    }
    std::int32_t Size() const { return size_; }
    bool Full() const { return size_ == length_; }
    // The i-th value, 0 the oldest.
    double operator[](std::int32_t i) const { return Data()[i]; }
    // The window's values, oldest first.
    const double* Data() const { return values_.data() + first_; }
    double Sum() const { return SumFrom(0); }
    // The sum without the oldest value: what a live bar adds its own value to.
    double SumExceptOldest() const { return SumFrom(1); }
    double SumFrom(std::int32_t first) const {
        const double* values = Data();
        double sum = 0.0;
        for (std::int32_t i = first; i < size_; ++i) sum += values[i];
        return sum;
    }

  private:
    std::vector<double> values_;
    std::int32_t length_ = 1;
    std::int32_t first_ = 0;
    std::int32_t size_ = 0;
};

// A window that also keeps its sum as values come and go, for the calculators that read the sum
// of their window on every bar.
class CCalcSumWindow : public CCalcWindow {
  public:
    void Reset(std::int32_t length) {
        CCalcWindow::Reset(length);
        running_ = RunningSum();
    }
    void Push(double x) {
        const double leaving = Full() ? (*this)[0] : 0.0;
        CCalcWindow::Push(x);
        running_.Replace(leaving, x);
    }
    // The sum of the window kept as values come and go, without a walk over the window: it is
    // compensated, so that it stays as close to the exact sum as Sum's own rounding does, also
    // after a large value has left. A window of zeros sums to 0 exactly, and one that holds a
    // value that is no finite number is summed as Sum sums it.
    double MovingSum() const {
        if (running_.nonFinite != 0 || !std::isfinite(running_.sum)) return Sum();
        if (running_.nonZero == 0) return 0.0;
        return running_.sum + running_.compensation;
    }

  private:
    // A compensated sum of the finite values in the window, with the counts that decide when it
    // cannot stand for the plain sum. Only one addition lies on the way from one bar's sum to the
    // next; the rounding errors of both additions go to the compensation.
    struct RunningSum {
        double sum = 0.0, compensation = 0.0;
        std::int32_t nonFinite = 0, nonZero = 0;
        // The value `leaving` (0 while the window fills) makes way for x.
        void Replace(double leaving, double x) {
            const bool finiteIn = std::isfinite(x), finiteOut = std::isfinite(leaving);
            nonFinite += static_cast<std::int32_t>(!finiteIn) - static_cast<std::int32_t>(!finiteOut);
            nonZero += static_cast<std::int32_t>(x != 0.0) - static_cast<std::int32_t>(leaving != 0.0);
            const double in = finiteIn ? x : 0.0, out = finiteOut ? leaving : 0.0;
            double error = 0.0;
            const double change = TwoSum(in, -out, error);
            double rounding = 0.0;
            sum = TwoSum(sum, change, rounding);
            compensation += error + rounding;
        }
        // a + b, with the part of the exact sum that the rounding lost in `error`.
        static double TwoSum(double a, double b, double& error) {
            const double s = a + b;
            const double bPart = s - a;
            error = (a - (s - bPart)) + (b - bPart);
            return s;
        }
    };

    RunningSum running_;
};
