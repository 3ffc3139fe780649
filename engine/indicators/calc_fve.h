#pragma once
// Finite volume elements (type 51): the share of the recent volume that traded with a typical
// price move larger than a volatility cut-off, signed by the move's direction; with the FVE's
// least-squares slope, a flexible average of it and a score counting the bars it stays above
// that average.

#include <vector>

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_flex_average.h"
#include "engine/indicators/calc_statistics.h"
#include "engine/indicators/calc_window.h"

class CCalcFiniteVolumeElements : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 51;
    // p0 the period n, p1 the cut-off coefficient in tenths (0 means 1), p2 the period m of the
    // slope and the average, p3 the average's kind; the input is always the typical price.
    explicit CCalcFiniteVolumeElements(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;
    // Counts the bars in a row on which the FVE is above its average: 1, 2, 3 ...; a bar without
    // scores the no-score mark.
    void PushScore() override;

    double Coefficient() const { return coefficient_; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    // The volume a bar signs: its own when the move beats the cut-off upwards, negated when it
    // beats it downwards, else 0.
    static double SignedVolume(double move, double cutOff, double volume);
    // The score a bar with this FVE and average would get after the scores so far.
    double ScoreAfter(std::int32_t bar, double fve, double average) const;

    double coefficient_;
    CCalcStdDev intraDeviation_, interDeviation_;
    CCalcFlexAve average_;
    CCalcWindow volumes_, signedVolumes_, fves_;
    double previousTypical_ = 0.0;
    double fve_ = 0.0, slope_ = 0.0, fveAverage_ = 0.0;
    std::vector<double> scratch_;
};
