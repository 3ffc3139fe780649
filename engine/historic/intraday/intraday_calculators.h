#pragma once
// The intraday indicator calculators of one tick ring or one interval store: made on the first
// indicator request through the calculator factory the indicator layer installs, keyed by field,
// indicator kind and the five parameters, and fed every completed bar.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/historic/dbmanager/calc_registry.h"

// Makes the intraday calculator of a field for its indicator kind and parameters; null when
// there is none.
using CIntradayCalculatorFactory = std::function<std::unique_ptr<CCalcBase>(
    std::int32_t fieldId, std::int32_t indicatorKind, const std::int32_t (&parameters)[5])>;

// Installs the factory (an empty one uninstalls it).
void SetIntradayCalculatorFactory(CIntradayCalculatorFactory factory);

class CIntradayCalculators {
  public:
    // The calculator of the field and parameters over the bars of a key kind, created when
    // missing (`created` tells); null when no factory is installed or it makes none.
    CCalcBase* FindOrCreate(std::int32_t fieldId, std::int32_t indicatorKind, const std::int32_t (&parameters)[5],
                            std::int32_t keyKind, bool& created);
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
    std::map<std::string, Entry> calculators_;
};

// The five indicator parameters of a request row (cells 3 to 7) by the field's indicator kind.
void IntradayRowParameters(const class CRequestArray& request, int row, std::int32_t fieldId,
                           std::int32_t& indicatorKind, std::int32_t (&parameters)[5]);
