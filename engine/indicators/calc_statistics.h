#pragma once
// Plain statistics of a price series over a moving window: the standard deviation (types 15 and
// 47), the System Quality Number of the percent changes of the close (type 16), the mean
// (type 32) and the rate of return over a number of bars (type 31).

#include <vector>

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_series_math.h"
#include "engine/indicators/calc_window.h"

// Standard deviation of the input over n bars. Type 15 divides by n - 1 (sample), type 47 by n
// (population); owners set the divisor they need. Also the inner deviation of band classes and
// averages, which read its mean and input next to the deviation.
class CCalcStdDev : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 15;
    static constexpr std::int32_t kPopulationTypeId = 47;
    static constexpr std::int32_t kLiveId = 40038;
    static constexpr std::int32_t kLivePopulationId = 40101;
    // The kind asked for decides the divisor: sample for 15, population for 47. Either way the
    // object is of type 15.
    CCalcStdDev(std::int32_t kind, const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;
    std::int32_t OutputColumn(std::int32_t fieldId) const override;
    // The deviation the window would have with x appended as its newest input; no quote asked.
    void LiveDeviation(std::int32_t fieldId, double x, double& value);

    void SetSampleDeviation(bool sample) { sampleDeviation_ = sample; }
    double Deviation() const { return deviation_; }
    double Mean() const { return mean_; }
    double Input() const { return input_; }
    // The mean and input of the last live evaluation (0 until there was one).
    double LiveMean() const { return liveMean_; }
    double LastLiveInput() const { return liveInput_; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    // The deviation of the window's newest n - 1 inputs and x; sets the live mean and input.
    double DeviationWith(double x);
    double Divisor() const { return sampleDeviation_ ? p0 - 1.0 : static_cast<double>(p0); }

    bool sampleDeviation_ = true;
    CCalcSumWindow window_;
    CMovingSquares squares_;
    // The window's mean after the last bar (kept while the window is full).
    double windowMean_ = 0.0;
    double deviation_ = 0.0, mean_ = 0.0, input_ = 0.0;
    double liveMean_ = 0.0, liveInput_ = 0.0;
    std::vector<double> scratch_;
};

// System Quality Number: mean over sample deviation of the last n percent changes of the close,
// times the square root of n.
class CCalcSQN : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 16;
    explicit CCalcSQN(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcWindow changes_;
    double rootN_ = 0.0;
    bool liveReady_ = false;
    std::vector<double> scratch_;
    double sqn_ = 0.0;
};

// Mean of the input over n bars.
class CCalcMean : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 32;
    explicit CCalcMean(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcWindow window_;
    double mean_ = 0.0;
};

// Percent change of the close over n bars (n of 0 or less is 1).
class CCalcRateOfReturn : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 31;
    explicit CCalcRateOfReturn(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    std::int32_t BarsBack() const { return p0 > 0 ? p0 : 1; }

    CCalcWindow closes_;
    double liveBase_ = 0.0;
    double rate_ = 0.0;
};
