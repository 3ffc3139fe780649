#pragma once
// Stochastic oscillator (type 12): fast, slow and full %K and %D. Its averaged lines read its own
// earlier rows while a bar is added, so it keeps its rows in memory and always stores them.

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_price_range.h"
#include "engine/indicators/calc_window.h"

class CCalcStochastic final : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 12;
    explicit CCalcStochastic(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void AddBars(const CCalcBarSeries& bars) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    struct Lines {
        double fastK = 0.0, fastD = 0.0, slowK = 0.0, slowD = 0.0, fullK = 0.0, fullD = 0.0;
    };
    // What a bar carries to the next ones: the price range and the newest stored values of the
    // fast, slow and full %K columns, which the averaged lines read.
    struct Running {
        CMovingPriceRange range;
        CCalcWindow recentFastK, recentSlowK, recentFullK;
    };
    // The mean of x and the column's values in the `count` newest stored rows; 0 with fewer rows.
    double MeanWithRows(double x, std::int32_t column, std::int32_t count) const;
    // The same mean during the pass, from the column's newest stored values kept aside (summed
    // in the same order, so that it equals the mean over the rows); storedRows is the number of
    // rows stored before the bar, -1 without rows.
    static double MeanWithRecent(double x, const CCalcWindow& recent, std::int32_t count,
                                 std::int32_t storedRows);
    // The lines of the bar numbered b (from 1); keepRows: the bar's row is stored, so that the
    // next bars' lines read its columns.
    Lines Advance(Running& running, std::int32_t b, double close, double high, double low,
                  std::int32_t storedRows, bool keepRows) const;

    Lines lines_;
    Running running_;
};
