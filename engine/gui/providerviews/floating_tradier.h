#pragma once
// CFloatingTradier: what the Tradier database holds for one symbol, its dividends and splits,
// its daily, weekly and monthly bars and its option chains, every view a grid over the source
// "TRADIER".

#include "engine/gui/providerviews/provider_window.h"

class CFloatingTradier : public CProviderWindow {
  public:
    // The tree's rows, in order.
    enum Row {
        kDividendsAndSplits,
        kDividends,
        kSplits,
        kHistoric,
        kDay,
        kWeek,
        kMonth,
        kOptions,
        kOptionDates,
        kCallsPuts,
        kCalls,
        kPuts,
        kRowCount
    };

    explicit CFloatingTradier(CProviderGridServices services = CProviderGridServices::FromEngine());

    static const ProviderWindowModel& WindowModel();
};
