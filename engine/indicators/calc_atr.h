#pragma once
// True range and its simple, Wilder and exponential averages (type 4); the inner average of the
// ATR-percent and Vortex calculators.

#include <algorithm>
#include <cmath>

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_window.h"

// The largest of the bar's range and its distances from the previous close.
inline double TrueRange(double previousClose, double high, double low) {
    return std::fmax(std::fabs(high - low),
                     std::fmax(std::fabs(previousClose - high), std::fabs(previousClose - low)));
}

class CCalcATR final : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 4;
    static constexpr std::int32_t kLiveSimpleId = 40006;
    explicit CCalcATR(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void AddBars(const CCalcBarSeries& bars) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

    // The simple average of the bar just fed.
    double SimpleAverage() const { return simple_; }
    // The Wilder average of the bar just fed.
    double WilderAverage() const { return wilder_; }
    // The exponential average of the bar just fed.
    double ExponentialAverage() const { return exponential_; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double trueRange_ = 0.0, simple_ = 0.0, wilder_ = 0.0, exponential_ = 0.0;
    CCalcSumWindow window_;
    double total_ = 0.0;
    double alpha_ = 0.0;
    double previousExponential_ = 0.0;
    double previousWilder_ = 0.0;
    double partialSum_ = 0.0;
};
