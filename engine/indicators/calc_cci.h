/*
 * Declares a calculator that derives its three outputs from one window of prices and overrides the
 * live answer to work from that window.
 */
#pragma once
// Commodity channel index (type 8) on the typical price, with its simple average and mean
// deviation.

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_window.h"

class CCalcCCI final : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 8;
    explicit CCalcCCI(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void AddBars(const CCalcBarSeries& bars) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    // The base's outputs[] points at these three, so a stored row shows whatever they hold at
    // EndBar.
    double average_ = 0.0, deviation_ = 0.0, cci_ = 0.0;
    CCalcSumWindow window_;
    // Set by Finish in live mode only.
    double partialSum_ = 0.0;
};
