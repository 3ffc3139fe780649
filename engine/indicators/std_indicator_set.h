#pragma once
// The standard indicator set of one symbol and period, made for one walk over the symbol's stored
// bars: it takes every row of the history in date order, keeps the previous close, the change and
// the change in percent, adds each day to the symbol's date index, runs its 42 calculators and
// writes their outputs into the indicator columns of each row.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/database/hist_indicator_set.h"
#include "engine/indicators/calc_base.h"

// A further calculator of the walk: it takes each row and writes its outputs into the record.
class CStdIndicatorCalculator {
  public:
    virtual ~CStdIndicatorCalculator() = default;
    virtual void AddBar(std::int32_t date, double open, double close, double high, double low,
                        double volume) = 0;
    virtual void StoreResults(CVDBRecHistData& record) = 0;
    virtual void Finish() {}
};

class CStdIndicatorSet : public IHistIndicatorSet {
  public:
    // The date index is the symbol's entry of the period cache (not owned; may be null). The
    // calculators take their periods from the settings as they are now.
    explicit CStdIndicatorSet(CDateIndex* dateIndex);

    void AddBar(std::int32_t date, double open, double close, double high, double low,
                double volume) override;
    void StoreResults(CVDBRecHistData& record) override;
    void FinishCalculators() override;
    CDateIndex* DateIndex() override { return dateIndex_; }

    void AddCalculator(std::unique_ptr<CStdIndicatorCalculator> calculator);

    double GetPriorClose() const { return priorClose_; }
    double GetChange() const { return change_; }
    double GetChangePercent() const { return changePercent_; }
    std::int32_t GetRowCount() const { return rows_; }
    // The set's own calculators in the order they are fed.
    const std::vector<std::unique_ptr<CCalcBase>>& Calculators() const { return standard_; }

  private:
    // A history column and the value of one of the set's calculators it takes.
    struct ColumnSource {
        std::int32_t column;
        const double* value;
    };

    CDateIndex* dateIndex_;
    std::vector<std::unique_ptr<CCalcBase>> standard_;
    std::vector<ColumnSource> sources_;
    std::vector<std::unique_ptr<CStdIndicatorCalculator>> calculators_;
    double lastClose_ = 0.0;
    double priorClose_ = 0.0;
    double change_ = 0.0;
    double changePercent_ = 0.0;
    std::int32_t rows_ = 0;
};
