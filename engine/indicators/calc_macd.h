#pragma once
// The two oscillators of a fast and a slow exponential average of the close with a signal line:
// MACD (type 7, fast - slow) and PPO (type 18, the same difference in percent of the slow
// average). Both keep their averages inline and differ only in the indicator value.

#include "engine/indicators/calc_base.h"

class CCalcMacdFamily : public CCalcBase {
  public:
    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void AddBars(const CCalcBarSeries& bars) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    // percent: the difference in percent of the slow average (PPO) instead of itself (MACD).
    CCalcMacdFamily(std::int32_t typeId, const CCalcParamBlock& block, bool percent);

  private:
    // The indicator of the two averages; a plain member rather than a virtual one, as it is
    // computed on every bar. Over a zero slow average the percentage is no number; it is
    // answered as no value.
    double Indicator(double fast, double slow) const {
        return percent_ ? (fast - slow) / slow * 100.0 : fast - slow;
    }

    bool percent_;
    double indicator_ = 0.0, signal_ = 0.0, histogram_ = 0.0;
    double total_ = 0.0;
    double fast_ = 0.0, previousFast_ = 0.0;
    double slow_ = 0.0, previousSlow_ = 0.0;
    double indicatorTotal_ = 0.0;
    double previousSignal_ = 0.0;
    double alphaFast_ = 0.0, alphaSlow_ = 0.0, alphaSignal_ = 0.0;
};

class CCalcMACD final : public CCalcMacdFamily {
  public:
    static constexpr std::int32_t kTypeId = 7;
    explicit CCalcMACD(const CCalcParamBlock& block) : CCalcMacdFamily(kTypeId, block, false) {}

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;
};

class CCalcPPO final : public CCalcMacdFamily {
  public:
    static constexpr std::int32_t kTypeId = 18;
    explicit CCalcPPO(const CCalcParamBlock& block) : CCalcMacdFamily(kTypeId, block, true) {}

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;
};
