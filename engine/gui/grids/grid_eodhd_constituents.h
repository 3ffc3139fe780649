#pragma once
// The members of an index as the EODHD database stores them from the index's fundamentals:
// CGridEODHDConstits its current members, CGridEODHDConstitsHist every member it has had with
// the dates of membership. For a symbol that is no index both are empty. They offer Copy only:
// a member's history is retrieved from the symbol list, not from here.

#include "engine/gui/grids/provider_symbol_grid.h"

class CGridEODHDConstits : public CProviderSymbolGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"EODHDConstituents";
    static constexpr const wchar_t* kTabCaption = L"Constituents";
    // Rows of the column table.
    enum Column { kSymbol, kName, kSector, kIndustry };

    explicit CGridEODHDConstits(CProviderGridServices services);
};

class CGridEODHDConstitsHist : public CProviderSymbolGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"EODHDConstituentsHist";
    static constexpr const wchar_t* kTabCaption = L"Constituents (Hist)";
    enum Column { kSymbol, kName, kStartDate, kEndDate, kIsActive, kIsDelisted };

    explicit CGridEODHDConstitsHist(CProviderGridServices services);
};
