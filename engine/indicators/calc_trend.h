#pragma once
// Trend and range measures on the raw highs, lows and closes: Aroon (type 38), SuperTrend
// (type 40) and the Choppiness Index (type 44).

#include <limits>

#include "engine/indicators/calc_atr.h"
#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_window.h"

// Where the newest n bars made their highest high and lowest low, as a percentage of n.
class CCalcAroon : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 38;
    explicit CCalcAroon(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcWindow highs_, lows_;
    // The extremes of the newest n - 1 bars and their positions (1 the oldest), kept by Finish.
    double liveHighest_ = std::numeric_limits<double>::lowest();
    double liveLowest_ = std::numeric_limits<double>::max();
    std::int32_t liveHighestAt_ = 0, liveLowestAt_ = 0;
    double up_ = 0.0, down_ = 0.0, oscillator_ = 0.0;
};

// A line under the bars in an up trend and over them in a down trend, a multiple of the average
// true range from the bar's middle; the band that follows the trend only ever tightens.
class CCalcSuperTrend : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 40;
    // p0 the true-range period, p1 the multiplier code, p2 the average: 1 simple,
    // 2 exponential, any other Wilder.
    explicit CCalcSuperTrend(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;
    double Multiplier() const { return multiplier_; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double AverageTrueRange() const;

    CCalcATR atr_;
    double multiplier_;
    std::int32_t atrId_;
    double line_ = 0.0, upper_ = 0.0, lower_ = 0.0;
    double previousUpper_ = 0.0, previousLower_ = 0.0;
    bool upTrend_ = true;
};

// How much the true ranges of n bars add up to against the range the n bars spanned, on a log
// scale from 0 (trending) to 100 (choppy).
class CCalcCHOP : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 44;
    explicit CCalcCHOP(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double Choppiness(double trueRangeSum, double range) const;

    CCalcWindow ranges_, highs_, lows_;
    double liveRangeSum_ = 0.0, liveHighest_ = 0.0, liveLowest_ = 0.0;
    double chop_ = 0.0;
};
