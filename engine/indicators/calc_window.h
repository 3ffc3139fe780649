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
    std::int32_t Length() const { return length_; }
    bool Full() const { return size_ == length_; }
    // The i-th value, 0 the oldest.
    double operator[](std::int32_t i) const { return Data()[i]; }
    // The window's values, oldest first.
    const double* Data() const { return values_.data() + first_; }
    double Sum() const { return SumFrom(0); }
    // The sum without the oldest value: what a live bar adds its own value to.
    double SumExceptOldest() const { return SumFrom(1); }
    double SumFrom(std::int32_t first) const { return SumOf(Data(), first, size_); }
    // The sum of values[first] to values[size - 1], in that order.
    static double SumOf(const double* values, std::int32_t first, std::int32_t size) {
        double sum = 0.0;
        for (std::int32_t i = first; i < size; ++i) sum += values[i];
        return sum;
    }

  private:
    std::vector<double> values_;
    std::int32_t length_ = 1;
    std::int32_t first_ = 0;
    std::int32_t size_ = 0;
};

// A window that also keeps its sum as values come and go, for the calculators that read the sum
// of their window on every bar. The running sum is summed again from the window, the way Sum
// sums it, after every kResumEvery values (or the window's length, when longer), and at once
// when a value leaves that is large beside the sum (whose rounding would otherwise stay in the
// sum) or when the sum is no finite number (a value that is none passes through the window): so
// its roundings stay far below the digits an indicator shows, and a window of zeros sums to 0
// exactly.
class CCalcSumWindow : public CCalcWindow {
  public:
    void Reset(std::int32_t length) {
        CCalcWindow::Reset(length);
        sum_ = 0.0;
        pushed_ = lastNonZero_ = 0;
        untilResum_ = ResumInterval();
    }
    void Push(double x) {
        const double leaving = Full() ? (*this)[0] : 0.0;
        CCalcWindow::Push(x);
        ++pushed_;
        if (x != 0.0) lastNonZero_ = pushed_;
        // One addition on the way from one bar's sum to the next.
        sum_ += x - leaving;
        if (--untilResum_ <= 0 || !(std::fabs(leaving) <= kLargeBesideSum * std::fabs(sum_))) [[unlikely]] {
            sum_ = WalkedSum(Data(), Size());
            untilResum_ = ResumInterval();
        }
    }
    // The sum of the window without a walk over it.
    double MovingSum() const { return pushed_ - lastNonZero_ >= Size() ? 0.0 : sum_; }

  private:
    // A value that leaves at more than this many times the sum has left rounding of its own size.
    static constexpr double kLargeBesideSum = 1024.0;
    // Values between two walks over the window: a walk is a chain of additions each bar waits
    // for, so it is rare; the running sum's roundings over so many values stay near 1e-13 of it.
    static constexpr std::int32_t kResumEvery = 1024;
    std::int32_t ResumInterval() const { return Length() > kResumEvery ? Length() : kResumEvery; }
    // Sum's walk, out of the way of the pushes: kept out of line and apart from the window, so
    // that a run keeps the window's sum and places at hand.
    [[gnu::noinline, gnu::cold]] static double WalkedSum(const double* values, std::int32_t size) {
        return SumOf(values, 0, size);
    }

    double sum_ = 0.0;
    std::int64_t pushed_ = 0, lastNonZero_ = 0;
    std::int32_t untilResum_ = 0;
};
