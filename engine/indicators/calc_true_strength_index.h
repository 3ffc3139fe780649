#pragma once
// True strength index (type 35): the double-smoothed momentum of the close over its double-
// smoothed absolute momentum, in percent, with a signal average and its histogram.

#include "engine/indicators/calc_ema.h"

class CCalcTrueStrengthIndex : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 35;
    explicit CCalcTrueStrengthIndex(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double index_ = 0.0, signal_ = 0.0, histogram_ = 0.0;
    CCalcEMA momentum_, momentumSmooth_, absolute_, absoluteSmooth_, signalAverage_;
};
