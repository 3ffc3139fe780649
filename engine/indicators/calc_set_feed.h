#pragma once
// Feeds a symbol's calculator set the rows of an indicator walk over the symbol's history, so
// that its renewed calculators are computed over the new history alongside the standard
// indicators, in the same walk.

#include "engine/indicators/calc_ref_by_symbol.h"
#include "engine/indicators/std_indicator_set.h"

class CCalcSetFeed : public CStdIndicatorCalculator {
  public:
    explicit CCalcSetFeed(CCalcRefBySymbol& set) : set_(set) {}
    void AddBar(std::int32_t date, double open, double close, double high, double low,
                double volume) override {
        set_.AddBarToAll(date, open, close, high, low, volume);
    }
    void StoreResults(CVDBRecHistData&) override {}

  private:
    CCalcRefBySymbol& set_;
};
