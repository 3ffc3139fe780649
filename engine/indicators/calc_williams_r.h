#pragma once
// Williams %R (type 13): where the close lies below the highest high of the last n bars, in
// percent of their range (0 to -100).

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_price_range.h"

class CCalcWilliamsR final : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 13;
    explicit CCalcWilliamsR(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void AddBars(const CCalcBarSeries& bars) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    // %R of the bar numbered `bar` (from 1) after its high and low entered the range.
    double PercentRAt(CMovingPriceRange& range, std::int32_t bar, double close) const;

    double percentR_ = 0.0;
    CMovingPriceRange range_;
};
