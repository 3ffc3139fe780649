#pragma once
// Bands whose middle line is a flexible average: Bollinger bands (type 45), a multiple of the
// input's standard deviation around a flexible average of the input, and Keltner channels
// (type 46), a multiple of the Wilder average true range around a flexible average.

#include "engine/indicators/calc_atr.h"
#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_flex_average.h"
#include "engine/indicators/calc_statistics.h"

class CCalcBollinger2 : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 45;
    // p0 the period, p1 the multiplier code, p2 1 for the sample deviation (any other value the
    // population deviation), p3 the middle line's averaging kind, p4 the input.
    explicit CCalcBollinger2(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;
    // The score column is kept at its no-score mark.
    void PushScore() override {}

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double multiplier_;
    CCalcFlexAve average_;
    CCalcStdDev deviation_;
    double upper_ = 0.0, middle_ = 0.0, lower_ = 0.0, percentB_ = 0.0, width_ = 0.0;
};

class CCalcKeltner2 : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 46;
    // p0 the middle line's period, p1 the true-range period, p2 the multiplier code, p3 the
    // middle line's averaging kind, p4 its input.
    explicit CCalcKeltner2(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double multiplier_;
    std::int32_t warmUp_;
    CCalcFlexAve average_;
    CCalcATR atr_;
    double upper_ = 0.0, middle_ = 0.0, lower_ = 0.0;
};
