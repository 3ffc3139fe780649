#pragma once
// The intraday indicator calculators of one tick ring or one interval store: made on the first
// indicator request, keyed by series, indicator kind and the five parameters (so the fields of
// one kind share a calculator), and fed every completed bar of their series.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/historic/dbmanager/calc_registry.h"

// Makes the intraday calculator of a field for its indicator kind and parameters; null when
// there is none.
using CIntradayCalculatorFactory = std::function<std::unique_ptr<CCalcBase>(
    std::int32_t fieldId, std::int32_t indicatorKind, const std::int32_t (&parameters)[5])>;

// Installs a factory in place of the indicator layer's (an empty one restores it).
void SetIntradayCalculatorFactory(CIntradayCalculatorFactory factory);

class CIntradayCalculators {
  public:
    // Stored bars date their bars with the time of day; the tick ring with the day.
    explicit CIntradayCalculators(bool storedBars = false) : storedBars_(storedBars) {}

    // The calculator of the kind and parameters over the bars of a key kind (series), created
    // when missing (`created` tells); null when none is made for the kind.
    CCalcBase* FindOrCreate(std::int32_t fieldId, std::int32_t indicatorKind,
                            const std::int32_t (&parameters)[5], std::int32_t keyKind, bool& created);
    bool Empty() const { return calculators_.empty(); }
    // How many calculators answer for the key kind (the store's kinds 0 to 3; the tick ring uses 0).
    std::int32_t CountOfKind(std::int32_t keyKind) const;
    void FeedKind(std::int32_t keyKind, std::int32_t date, double open, double close, double high, double low,
                  double volume);

  private:
    struct Entry {
        std::int32_t keyKind = 0;
        std::unique_ptr<CCalcBase> calculator;
    };
    bool storedBars_;
    std::unordered_map<std::string, Entry> calculators_;
};

// The five indicator parameters of a request row (cells 3 to 7) by the field's indicator kind.
void IntradayRowParameters(const class CRequestArray& request, int row, std::int32_t fieldId,
                           std::int32_t& indicatorKind, std::int32_t (&parameters)[5]);
