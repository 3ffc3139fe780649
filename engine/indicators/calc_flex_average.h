#pragma once
// The moving average whose kind is a parameter (type 37): simple, exponential, double and triple
// exponential, triangular, Wilder, weighted, volume weighted or Hull; with the slope and the
// one-bar projection of the least-squares line through its latest values and the sample and
// population deviation of its latest values. Also the averaging engine of composite
// calculators, which feed it their own series as closes and read LiveAverage.

#include <list>

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_ema.h"
#include "engine/indicators/calc_statistics.h"
#include "engine/indicators/calc_window.h"

enum FlexAverageKind : std::int32_t {
    FLEX_SMA = 0,
    FLEX_EMA = 1,
    FLEX_DEMA = 2,
    FLEX_TEMA = 3,
    FLEX_TMA = 4,
    FLEX_WILDER = 5,
    FLEX_WMA = 6,
    FLEX_VWMA = 7,
    FLEX_HMA = 8,
};

// The integer nearest to x, halves away from zero.
std::int32_t NearestInteger(double x);

class CCalcFlexAve : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 37;
    // p0 the period n, p1 the regression length m, p3 the kind (any other value is simple),
    // p4 the input code.
    explicit CCalcFlexAve(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

    // The average the bar would give as the next one and the sample deviation of the averages
    // with it; nothing is written before n bars were fed.
    void LiveAverage(double open, double close, double high, double low, double volume, double& average,
                     double& deviation);

    // The average one more value x of the owner's series would give; 0 while too few were fed.
    double NextAverageWith(double x, double volume = 0.0) {
        double average = 0.0, deviation = 0.0;
        LiveAverage(0.0, x, 0.0, 0.0, volume, average, deviation);
        return average;
    }

    // As the averaging engine of an owner: only the average is kept, not its regression and
    // deviations, which owners do not read.
    void KeepAverageOnly() { averageOnly_ = true; }

    FlexAverageKind Kind() const { return kind_; }
    std::int32_t HalfLength() const { return half_; }
    std::int32_t HullLength() const { return hull_; }
    double Average() const { return average_; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double NextAverage(double x, double volume);
    double LiveAverageOf(double x, double volume) const;
    // The weighted mean of a run with weights 1 (oldest) to its length (newest).
    static double WeightedMean(const double* run, std::int32_t count);

    FlexAverageKind kind_;
    bool averageOnly_ = false;
    std::int32_t half_, hull_;
    CCalcWindow inputs_, secondary_;
    std::list<double> regression_;
    CCalcEMA e1_, e2_, e3_;
    CCalcStdDev sampleDeviation_, populationDeviation_;
    double previousAverage_ = 0.0;
    // What the live values need of the windows, reduced by Finish.
    double s1_ = 0.0, s2_ = 0.0, s3_ = 0.0, s4_ = 0.0, r1_ = 0.0, r2_ = 0.0;
    double average_ = 0.0, slope_ = 0.0, projection_ = 0.0, sample_ = 0.0, population_ = 0.0;
};
