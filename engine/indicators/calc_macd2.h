#pragma once
// Momentum calculators composed of inner averages: MACD over flexible averages of any input
// (type 43), and the CMB Composite Index (type 48), the change of a 14-bar RSI across a window
// plus the mean of a short RSI, with a fast and a slow simple average of the index.

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_flex_average.h"
#include "engine/indicators/calc_rsi.h"
#include "engine/indicators/calc_window.h"

class CCalcMACD2 : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 43;
    // p0 the fast period, p1 the slow period, p2 the trigger period, p3 the averaging kind of
    // all three, p4 the input.
    explicit CCalcMACD2(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcFlexAve fast_, slow_, trigger_;
    double macd_ = 0.0, signal_ = 0.0, histogram_ = 0.0;
};

class CCalcCMBComposite : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 48;
    // p0 the RSI change window (default 9), p1 the short RSI period (3), p2 the fast period (13),
    // p3 the slow period (33); 0 or less takes the default. Always the close.
    explicit CCalcCMBComposite(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    struct Values {
        double composite = 0.0, fast = 0.0, slow = 0.0;
    };
    // The values of bar number bar with these RSIs, from the windows as the previous bar left
    // them; the windows take the new values only when push is set.
    Values Next(std::int32_t bar, double longRsi, double shortRsi, bool push);

    std::int32_t change_, shortPeriod_, fastPeriod_, slowPeriod_;
    CCalcRSI longRsi_, shortRsi_;
    CCalcWindow longWindow_, shortWindow_, fastWindow_, slowWindow_;
    Values out_;
};
