#pragma once
// The highest high and lowest low of the high and low windows of the stochastic and Williams %R
// calculators. Both start from 0: the highest high is never below 0, and the lowest-low scan
// takes the next low whenever its running minimum is 0, so only a 0 in the newest position
// yields a lowest low of 0.

#include <cstdint>
#include <limits>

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

// The high and low windows of a calculator with their range kept as bars come: the place of the
// highest high and of the lowest low is remembered and the windows are scanned again only when
// that bar leaves them. While any high or low in the windows is not a positive number the
// range is scanned the way CPriceRange::Of scans it, so that zeros and values that are no
// numbers count exactly as they do there.
class CMovingPriceRange {
  public:
    void Reset(std::int32_t length) {
        highs_.Reset(length);
        lows_.Reset(length);
        pushed_ = 0;
        highAt_ = lowAt_ = -1;
        lastUnusual_ = -1;
    }
    void Push(double high, double low) {
        if (Unusual(high) | Unusual(low)) lastUnusual_ = pushed_;
        highs_.Push(high);
        lows_.Push(low);
        newestHigh_ = high;
        newestLow_ = low;
        ++pushed_;
    }
    // The range over the windows as they are after the last push; once asked, it is asked after
    // every push (the newest bar is the only one it compares with the remembered extremes).
    CPriceRange Range() {
        if (lastUnusual_ >= pushed_ - highs_.Size()) {
            highAt_ = lowAt_ = -1;
            return CPriceRange::Of(highs_, lows_);
        }
        const std::int64_t first = pushed_ - highs_.Size(), newest = pushed_ - 1;
        if (highAt_ < first) {
            const std::int32_t at = Scan(highs_, [](double x, double best) { return x >= best; });
            highAt_ = first + at;
            highest_ = highs_[at];
        } else if (newestHigh_ >= highest_) {
            highAt_ = newest;
            highest_ = newestHigh_;
        }
        if (lowAt_ < first) {
            const std::int32_t at = Scan(lows_, [](double x, double best) { return x <= best; });
            lowAt_ = first + at;
            lowest_ = lows_[at];
        } else if (newestLow_ <= lowest_) {
            lowAt_ = newest;
            lowest_ = newestLow_;
        }
        return CPriceRange{highest_, lowest_};
    }
    const CCalcWindow& Highs() const { return highs_; }
    const CCalcWindow& Lows() const { return lows_; }

  private:
    static bool Unusual(double price) {
        return !(price > 0.0) || price == std::numeric_limits<double>::infinity();
    }
    // The place (0 the oldest) of the window's best value, the newest of equals.
    template <typename Better>
    static std::int32_t Scan(const CCalcWindow& window, Better better) {
        std::int32_t best = 0;
        for (std::int32_t i = 1; i < window.Size(); ++i)
            if (better(window[i], window[best])) best = i;
        return best;
    }

    CCalcWindow highs_, lows_;
    std::int64_t pushed_ = 0;
    // The places of the remembered extremes (-1 for none) and their values.
    std::int64_t highAt_ = -1, lowAt_ = -1;
    double highest_ = 0.0, lowest_ = 0.0;
    double newestHigh_ = 0.0, newestLow_ = 0.0;
    // The last bar (counted from 0) with a high or low that is not a positive finite number; the
    // windows hold one while it is among their bars.
    std::int64_t lastUnusual_ = -1;
};
