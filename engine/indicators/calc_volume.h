#pragma once
// Calculators that weigh prices with volume: on-balance volume (type 39), the simple and
// exponential average of volume (type 6), Chaikin money flow (type 49) and the balance of power
// (type 50).

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_flex_average.h"
#include "engine/indicators/calc_window.h"

class CCalcOnBalanceVolume final : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 39;
    // p0 only gates the live value; p4 the input whose rises and falls count the volume.
    explicit CCalcOnBalanceVolume(const CCalcParamBlock& block);

    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void AddBars(const CCalcBarSeries& bars) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    // The running values from bar to bar: the total and the input it last moved by.
    struct Running {
        double obv = 0.0, previousInput = 0.0;
    };
    // The total after the bar numbered `bar` (from 1) with input x.
    static double Advance(Running& running, std::int32_t bar, double x, double volume);

    double obv_ = 0.0;
    Running running_;
};

class CCalcAveVolume : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 6;
    explicit CCalcAveVolume(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcWindow window_;
    double total_ = 0.0, alpha_ = 0.0, previousExponential_ = 0.0, liveSum_ = 0.0;
    double simple_ = 0.0, exponential_ = 0.0;
};

class CCalcChaikinMoneyFlow : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 49;
    explicit CCalcChaikinMoneyFlow(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcWindow flowVolumes_, volumes_;
    double liveFlowSum_ = 0.0, liveVolumeSum_ = 0.0;
    double multiplier_ = 0.0, flowVolume_ = 0.0, moneyFlow_ = 0.0;
};

// The balance of power, (close - open) / (high - low), averaged by a flexible average of period
// n and kind p3.
class CCalcBalanceOfPower : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 50;
    explicit CCalcBalanceOfPower(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcFlexAve average_;
    double power_ = 0.0;
};
