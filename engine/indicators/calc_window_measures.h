#pragma once
// Measures of one input series over a moving window: the least-squares moving average and its
// slope (type 9), the largest of a range of them (type 11), Kaufman's efficiency ratio (type 17),
// the fractal dimension (type 22) and the historic volatility of log returns (type 23).

#include <memory>
#include <vector>

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_window.h"

class CCalcLSMA : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 9;
    explicit CCalcLSMA(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;
    double Value() const { return lsma_; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcWindow window_;
    std::vector<double> scratch_;
    double lsma_ = 0.0, slope_ = 0.0;
};

class CCalcMaxLSMA : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 11;
    // p0 the shortest period, p1 the longest, p4 the input of every inner average.
    explicit CCalcMaxLSMA(const CCalcParamBlock& block);
    ~CCalcMaxLSMA() override;

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    // This class has no live value: success without one for every id.
    std::int32_t GetLiveValue(std::int32_t, double&) override { return CALC_OK; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    std::vector<std::unique_ptr<CCalcLSMA>> averages_;
    double maximum_ = 0.0;
};

class CCalcKaufmanER : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 17;
    explicit CCalcKaufmanER(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcWindow window_;
    std::vector<double> scratch_;
    double ratio_ = 0.0;
};

class CCalcFractals : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 22;
    explicit CCalcFractals(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcWindow window_;
    // The newest n - 1 inputs, kept by Finish for the live bar to complete.
    std::vector<double> kept_;
    double dimension_ = 0.0;
};

class CCalcHistoricVolatility : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 23;
    // p0 the number of returns, p1 the periods per year to annualise with (when 1 or more).
    explicit CCalcHistoricVolatility(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double Volatility(std::span<const double> returns) const;
    double ReturnOf(double x) const;

    CCalcWindow returns_;
    std::vector<double> scratch_;
    double previousInput_ = 0.0;
    double volatility_ = 0.0;
};
