#pragma once
// The moving window of a calculator: the last n values of a series, oldest first, in a ring
// that never allocates after Begin. Appending to a full window drops its oldest value.

#include <cstddef>
#include <cstdint>
#include <vector>

class CCalcWindow {
  public:
    // Empties the window and sets its length (at least 1).
    void Reset(std::int32_t length) {
        length_ = length > 0 ? length : 1;
        values_.assign(static_cast<size_t>(length_), 0.0);
        first_ = 0;
        size_ = 0;
    }
    void Push(double x) {
        if (size_ < length_) {
            values_[static_cast<size_t>(Index(size_++))] = x;
        } else {
            values_[static_cast<size_t>(first_)] = x;
            first_ = first_ + 1 == length_ ? 0 : first_ + 1;
        }
    }
    std::int32_t Size() const { return size_; }
    bool Full() const { return size_ == length_; }
    // The i-th value, 0 the oldest.
    double operator[](std::int32_t i) const { return values_[static_cast<size_t>(Index(i))]; }
    double Sum() const { return SumFrom(0); }
    // The sum without the oldest value: what a live bar adds its own value to.
    double SumExceptOldest() const { return SumFrom(1); }
    double SumFrom(std::int32_t first) const {
        double sum = 0.0;
        for (std::int32_t i = first; i < size_; ++i) sum += (*this)[i];
        return sum;
    }

  private:
    std::int32_t Index(std::int32_t i) const {
        const std::int32_t at = first_ + i;
        return at >= length_ ? at - length_ : at;
    }
    std::vector<double> values_;
    std::int32_t length_ = 1;
    std::int32_t first_ = 0;
    std::int32_t size_ = 0;
};
