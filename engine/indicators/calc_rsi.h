#pragma once
// Wilder's relative strength index of the close (type 1): average gain, average loss, relative
// strength and RSI, seeded with plain means of the first n changes.

#include "engine/indicators/calc_base.h"

class CCalcRSI final : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 1;
    explicit CCalcRSI(const CCalcParamBlock& block);

    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void AddBars(const CCalcBarSeries& bars) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;
    // What a next close x would give, without a quote request: 40000 average gain, 40001 average
    // loss, 40003 RSI; nothing for other ids. Returns 0.
    std::int32_t NextValue(std::int32_t fieldId, double x, double& value) const;
    // The RSI of the bar just fed.
    double Rsi() const { return out_.rsi; }
    double AverageGain() const { return out_.gain; }
    double AverageLoss() const { return out_.loss; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    struct Values {
        double gain = 0.0, loss = 0.0, rs = 0.0, rsi = 0.0;
    };
    // The four values of the bar after the current one with close x.
    Values Next(double x) const;
    // The four values from the bar number b (after the increment) and its change.
    Values Compute(std::int32_t b, double gain, double loss, double gainSum, double lossSum) const;

    Values out_;
    double previousGain_ = 0.0;
    double previousLoss_ = 0.0;
    double gainSum_ = 0.0;
    double lossSum_ = 0.0;
};
