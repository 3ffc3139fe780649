#pragma once
// TRIX (type 21): the rate of change in percent of a triple exponential average of the close,
// with a trigger average, its histogram and the double and triple averages.

#include "engine/indicators/calc_ema.h"

class CCalcTrix : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 21;
    explicit CCalcTrix(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double trix_ = 0.0, trigger_ = 0.0, histogram_ = 0.0, double_ = 0.0, triple_ = 0.0;
    CCalcEMA first_, second_, third_, signal_;
};
