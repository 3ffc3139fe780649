#pragma once
// Parabolic stop-and-reverse (type 19): the SAR and the trend direction, with an acceleration
// step and maximum in hundredths.

#include "engine/indicators/calc_base.h"

class CCalcPSAR : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 19;
    explicit CCalcPSAR(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    // The SAR of the bar after the last one fed, before its reversal test.
    double NextSar() const;

    double step_ = 0.0, maximum_ = 0.0;
    bool long_ = true;
    bool reversed_ = false;
    double factor_ = 0.0;
    double extreme_ = 0.0;
    double workingSar_ = 0.0;
    double previousHigh_ = 0.0, previousLow_ = 0.0;
    double earlierHigh_ = 0.0, earlierLow_ = 0.0;  // two bars back
    double sar_ = 0.0, direction_ = 0.0;
};
