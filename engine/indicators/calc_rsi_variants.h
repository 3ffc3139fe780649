#pragma once
// Calculators built on the relative strength index: an RSI over flexible averages of any input
// (type 42), the stochastic oscillator of that RSI (type 52), and the closes at which the next
// bar would bring the Wilder RSI (type 27) or Connors RSI (type 28) to a target level.

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_connors.h"
#include "engine/indicators/calc_flex_average.h"
#include "engine/indicators/calc_rsi.h"
#include "engine/indicators/calc_window.h"

// The RSI level a target code stands for: the code carries up to four decimals (60 is 60, 605 is
// 60.5, 6055 is 60.55, 60555 is 60.555); a level above 100 is taken as 99.9.
double RsiTargetLevel(std::int32_t code);

class CCalcRSI2 : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 42;
    static constexpr std::int32_t kRsiId = 40091;
    // p0 the period, p3 the averaging kind of gains and losses, p4 the input.
    explicit CCalcRSI2(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

    double Rsi() const { return out_.rsi; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    struct Values {
        double gain = 0.0, loss = 0.0, rs = 0.0, rsi = 0.0;
    };
    static Values FromAverages(double gain, double loss);

    CCalcFlexAve gains_, losses_;
    Values out_;
    double previousInput_ = 0.0;
};

class CCalcStochRSI : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 52;
    // p0 the period of the RSI and of the stochastic window, p3 the RSI's averaging kind; the
    // RSI always takes the close.
    explicit CCalcStochRSI(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcRSI2 rsi_;
    CCalcWindow window_;
    std::int32_t collected_ = 0;
    double stochastic_ = 0.0;
};

class CCalcReverseRSI : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 27;
    // p0 the RSI period, p1 the target code.
    explicit CCalcReverseRSI(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

    double Target() const { return target_; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    // The next close that brings an RSI with these averages after a close of x to the target.
    double PriceFor(double x, double gain, double loss, double rsi) const;

    CCalcRSI rsi_;
    double target_, targetStrength_;
    double price_ = 0.0;
};

class CCalcReverseConnorsRSI : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 28;
    // p0 the price RSI period, p1 the streak RSI period, p2 the percent-rank period, p4 the
    // target code.
    explicit CCalcReverseConnorsRSI(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

    // The Connors RSI a next close of x would give.
    double ConnorsRsiAt(double x) const;
    // Whether the target lies inside the range the next bar can reach from x.
    bool TargetInRange(double x) const;
    // The next close at which Connors RSI equals the target, searched around x; 0 when none.
    double SolvePrice(double x) const;

    double Target() const { return target_; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcConnorsRSI connors_;
    std::int32_t warmUp_;
    double target_;
    double current_ = 0.0, price_ = 0.0;
};
