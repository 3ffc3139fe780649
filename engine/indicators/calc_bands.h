#pragma once
// Bands around an average: Bollinger bands (type 14), a multiple of the standard deviation of the
// input around its simple average, and Keltner channels (type 29), a multiple of the Wilder
// average true range around an average of the typical price.

#include <memory>

#include "engine/indicators/calc_atr.h"
#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_statistics.h"
#include "engine/indicators/calc_window.h"

class CCalcBollinger final : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 14;
    // p0 the period, p1 the multiplier code, p4 the input; sample says which deviation.
    CCalcBollinger(const CCalcParamBlock& block, bool sampleDeviation);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void AddBars(const CCalcBarSeries& bars) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;
    // This class keeps no score history: its score is always 0.
    void PushScore() override {}

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double multiplier_;
    CCalcStdDev deviation_;
    double upper_ = 0.0, middle_ = 0.0, lower_ = 0.0, percentB_ = 0.0, width_ = 0.0, score_ = 0.0;
};

class CCalcKeltner : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 29;
    // p0 the middle-line period, p1 the true-range period, p2 the multiplier code, p4 0 for an
    // exponential middle line and any other value for a simple one.
    explicit CCalcKeltner(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    // The middle line after a typical price tp seen as the count-th bar, from the running state.
    double MiddleAfter(std::int32_t count, double tp, double windowSum) const;

    double multiplier_;
    bool exponential_;
    std::int32_t warmUp_;
    CCalcATR atr_;
    CCalcWindow window_;
    double total_ = 0.0, alpha_ = 0.0, previousMiddle_ = 0.0, partialSum_ = 0.0;
    double upper_ = 0.0, middle_ = 0.0, lower_ = 0.0;
};
