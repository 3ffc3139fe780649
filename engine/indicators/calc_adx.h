#pragma once
// Directional movement (type 10): -DI, +DI, DX and ADX, smoothed the Wilder way with plain sums
// (method 1) or exponentially (method 2).

#include "engine/indicators/calc_base.h"

class CCalcADX final : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 10;
    explicit CCalcADX(const CCalcParamBlock& block);

    // 2 exponential smoothing; any other value the Wilder sums.
    void SetMethod(std::int32_t method) { method_ = method == 2 ? 2 : 1; }
    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void AddBars(const CCalcBarSeries& bars) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

    // The bar's own directional move: its -DM negated when there is one, else its +DM; and the
    // same over the bar's true range (0 when the range is 0). Both 0 on the first bar.
    const double& BarDirectionalMove() const { return barMove_; }
    const double& BarDirectionalRatio() const { return barRatio_; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    struct Movement {
        double plus = 0.0, minus = 0.0, range = 0.0;
    };
    struct Lines {
        double minusDi = 0.0, plusDi = 0.0, dx = 0.0, adx = 0.0;
    };
    Movement MovementOf(double high, double low) const;
    // One smoothing step of X on bar b (sum: the plain sum of X over bars 2 to n + 1).
    double Smooth(std::int32_t b, double sum, double previous, double x) const;
    // DI and DX of smoothed values.
    static Lines Directional(const Movement& smoothed);
    // ADX on bar b with the DX total including this bar's DX.
    double Average(std::int32_t b, double dxTotal, double dx) const;

    std::int32_t method_ = 1;
    double previousHigh_ = 0.0, previousLow_ = 0.0;
    Movement sums_, smoothed_;
    double dxTotal_ = 0.0;
    double previousAdx_ = 0.0;
    double alpha_ = 0.0;
    Lines out_;
    double barMove_ = 0.0, barRatio_ = 0.0;
};
