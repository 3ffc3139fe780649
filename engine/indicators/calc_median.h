#pragma once
// Moving median of a selectable input (type 41), over values rounded to five decimals.

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_window.h"

class CCalcMedian : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 41;
    explicit CCalcMedian(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    // The median of the window's values from `first` on, plus `extra` when given.
    double MedianOf(std::int32_t first, const double* extra);
    // Takes the newest input into the sorted run of rounded values: the oldest one leaves it,
    // the new one is inserted in order, so a bar sorts nothing and rounds one value.
    void TakeIntoSortedRun(double x);

    double median_ = 0.0;
    CCalcWindow window_;
    // The window's values rounded as they came in, and the same values in ascending order.
    CCalcWindow roundedWindow_;
    std::vector<double> sortedRun_;
    // How many of the rounded window's values are no number.
    std::int32_t unorderedCount_ = 0;
    std::vector<double> sorted_;
};
