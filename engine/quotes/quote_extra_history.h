#pragma once
// CQuote2ExtraHistory: the short history of one kind of value of a quote record (price, bid or
// ask) for the jovPrice2 / jovBid2 / jovAsk2 family: the last 20 values that were current
// before each recorded change, when each became current, and whether each change went up or
// down. A threshold in thousandths of a unit filters small changes.

#include <cstdint>

#include "platform/win/cstring.h"

class CRequestArray;

// A fixed-capacity buffer that drops its oldest element when a new one is appended to it full.
template <class T, int Capacity>
class CCircularBuffer {
  public:
    void Append(T value) {
        items_[(start_ + count_) % Capacity] = value;
        if (count_ < Capacity) {
            ++count_;
        } else {
            start_ = (start_ + 1) % Capacity;
        }
    }
    int Count() const { return count_; }
    // 0 is the oldest held element.
    T At(int index) const { return items_[(start_ + index) % Capacity]; }
    // 1 is the newest held element.
    T FromNewest(int n) const { return At(count_ - n); }

  private:
    T items_[Capacity] = {};
    int start_ = 0;
    int count_ = 0;
};

class CQuote2ExtraHistory {
  public:
    static constexpr int kCapacity = 20;

    explicit CQuote2ExtraHistory(int threshold) : threshold_(threshold) {}

    void AddValue(double x);
    void FillRow(CRequestArray& request, int row) const;

    int GetChangeCount() const { return changeCount_; }
    double GetCurrent() const { return current_; }
    int GetThreshold() const { return threshold_; }

  private:
    CString Directions(int n) const;

    CCircularBuffer<double, kCapacity> previousValues_;
    CCircularBuffer<double, kCapacity> previousTimes_;
    CCircularBuffer<char, kCapacity> directions_;
    std::int32_t changeCount_ = -1;
    double current_ = 0;
    double currentTime_ = 0;
    std::int32_t threshold_;
};
