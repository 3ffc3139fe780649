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
    // The mean of x and the `count` values before it that earlier(back) gives (back 1 the
    // newest), summed oldest first as over the stored rows; 0 when fewer than `count` rows were
    // stored before the bar (storedRows, -1 without rows).
    template <typename Earlier>
    static double MeanWithEarlier(double x, std::int32_t count, std::int32_t storedRows, Earlier earlier) {
        if (storedRows < 0 || storedRows < count) return 0.0;
        double sum = x;
        for (std::int32_t back = count; back >= 1; --back) sum += earlier(back);
        return sum / (count + 1);
    }
    // The fast %K of the bar numbered b (from 1) after its high and low entered the range.
    double FastK(CMovingPriceRange& range, std::int32_t b, double close, double high, double low) const;
    // The lines of the bar from its fast %K, the earlier stored values of a column coming from
    // earlier(column, back).
    template <typename Earlier>
    Lines LinesOf(double fastK, std::int32_t b, std::int32_t storedRows, Earlier earlier) const {
        const std::int32_t n = p0, k = p1, d = p2;
        const auto mean = [&](double x, std::int32_t column, std::int32_t count) {
            return MeanWithEarlier(x, count, storedRows,
                                   [&](std::int32_t back) { return earlier(column, back); });
        };
        Lines lines;
        lines.fastK = fastK;
        if (b > 1 && b >= n) {
            if (b >= n + k - 1) lines.fullK = lines.fastD = mean(lines.fastK, kFastKColumn, k - 1);
            // Slow %K always averages three values, whatever k is.
            if (b >= n + 2) lines.slowK = mean(lines.fastK, kFastKColumn, 2);
            if (b >= n + k + 2) lines.slowD = mean(lines.slowK, kSlowKColumn, k - 1);
            if (b >= d + n + k - 1) lines.fullD = mean(lines.fullK, kFullKColumn, d - 1);
        }
        return lines;
    }
    // Keeps the averaged columns of a stored row aside for the next bars' lines.
    static void KeepColumns(Running& running, const Lines& lines);

    static constexpr std::int32_t kFastKColumn = 1, kSlowKColumn = 3, kFullKColumn = 5;

    Lines lines_;
    Running running_;
};
