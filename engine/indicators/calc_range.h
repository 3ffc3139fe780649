/*
 * Keeps a window for the simple average and a recursive value for the exponential one, both over
 * p0 bars.
 */
#pragma once
// The high-low range and its simple and exponential averages (type 5).

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_window.h"

class CCalcRange : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 5;
    explicit CCalcRange(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double range_ = 0.0, simple_ = 0.0, exponential_ = 0.0;
    CCalcWindow window_;
    // Sum of the ranges from the second bar on, read only to seed the exponential average.
    double total_ = 0.0;
    double alpha_ = 0.0;
    double previousExponential_ = 0.0;
    // The newest p0 - 1 ranges, summed by Finish for live answers.
    double partialSum_ = 0.0;
};
