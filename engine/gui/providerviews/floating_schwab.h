#pragma once
// CFloatingSchwab: what the Schwab database holds for one symbol, its daily, weekly and monthly
// bars and its option chains, every view a grid over the source "SCHWAB".

#include "engine/gui/providerviews/provider_window.h"

class CFloatingSchwab : public CProviderWindow {
  public:
    // The tree's rows, in order.
    enum Row { kHistoric, kDay, kWeek, kMonth, kOptions, kOptionDates, kCallsPuts, kCalls, kPuts, kRowCount };

    explicit CFloatingSchwab(CProviderGridServices services = CProviderGridServices::FromEngine());

    static const ProviderWindowModel& WindowModel();
};
