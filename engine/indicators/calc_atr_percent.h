#pragma once
// The simple average true range as a percentage of the close (type 33).

#include "engine/indicators/calc_atr.h"

class CCalcATRPercent : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 33;
    explicit CCalcATRPercent(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double percent_ = 0.0;
    CCalcATR atr_;
};
