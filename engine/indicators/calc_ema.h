#pragma once
// Exponential moving average of the close (type 2), also the inner average of composite
// calculators, and the system's rule for every exponential average: factor 2/(n + 1), seeded on
// the bar on which the average has seen n values with the mean of those values blended once
// with the n-th value, stepped on later bars, 0 before.

#include "engine/indicators/calc_base.h"

inline double EmaAlpha(std::int32_t n) { return 2.0 / (n + 1.0); }
inline double EmaSeed(double total, std::int32_t n, double alpha, double x) {
    return (total / n) * (1.0 - alpha) + alpha * x;
}
inline double EmaStep(double previous, double alpha, double x) {
    return (1.0 - alpha) * previous + alpha * x;
}
// The average after a value x, seen as the count-th value (count from 1), total including x.
inline double EmaNext(std::int32_t count, std::int32_t n, double total, double previous, double alpha,
                      double x) {
    if (count == n) return EmaSeed(total, n, alpha, x);
    if (count > n) return EmaStep(previous, alpha, x);
    return 0.0;
}

class CCalcEMA final : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 2;
    explicit CCalcEMA(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void AddBars(const CCalcBarSeries& bars) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

    double Value() const { return ema_; }
    // Feeds one value of the series it averages (as an owner's inner average); its new value.
    double Feed(double x, std::int32_t date) {
        AddBar(0.0, x, 0.0, 0.0, 0.0, date);
        return ema_;
    }
    // The value one more input x would give, without changing the average.
    double NextValue(double x) const { return EmaNext(barCount + 1, p0, total_ + x, previous_, alpha_, x); }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double ema_ = 0.0;
    double total_ = 0.0;
    double previous_ = 0.0;
    double alpha_ = 0.0;
};
