#pragma once
// Simple moving average of the close (type 3).

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_window.h"

class CCalcSMA final : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 3;
    explicit CCalcSMA(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void AddBars(const CCalcBarSeries& bars) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    // The average of the bar numbered `bar` (from 1) after its close entered the window.
    double Average(const CCalcSumWindow& window, std::int32_t bar) const {
        return bar > 1 && window.Full() ? window.MovingSum() / p0 : 0.0;
    }

    double sma_ = 0.0;
    CCalcSumWindow window_;
    double partialSum_ = 0.0;
};
