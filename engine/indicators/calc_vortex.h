#pragma once
// Vortex indicator (type 30): the upward and downward vortex movements of the last n bars over
// their true ranges.

#include "engine/indicators/calc_atr.h"

class CCalcVortex : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 30;
    explicit CCalcVortex(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double plus_ = 0.0, minus_ = 0.0;
    CCalcATR atr_;
    CCalcWindow plusMoves_, minusMoves_;
    double previousHigh_ = 0.0, previousLow_ = 0.0;
    double partialPlus_ = 0.0, partialMinus_ = 0.0;
};
