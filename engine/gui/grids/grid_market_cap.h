#pragma once
// The market capitalisation history that the EODHD or the FMP updater stored for one symbol, the
// newest date first. The source id is 0 until the first source name; any source but EODHD and
// FMP shows no rows.

#include "engine/gui/grids/provider_twin_table_grid.h"

class CGridMarketCap : public CProviderTwinTableGridCtrl {
  public:
    static constexpr const wchar_t* kEODHDStateKey = L"EODHDMCAP";
    static constexpr const wchar_t* kFMPStateKey = L"FMPMCAP";
    enum Column : size_t { kDate, kMarketCap };

    explicit CGridMarketCap(CProviderGridServices services);
};
