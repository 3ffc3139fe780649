#pragma once
// The per-symbol earnings grids of the EODHD window: the quarterly earnings reports (over the
// EODHD or, for source FMP, the FMP database), the yearly EPS and the analysts' estimates by
// period (both always from the EODHD database). Each lists the newest fiscal period first.

#include <cstdint>
#include <span>

#include "engine/gui/grids/provider_symbol_grid.h"

// The quarterly earnings reports of one symbol from the EODHDEarnings table of the database of
// the grid's source: EODHD's, or FMP's, which keeps its earnings in a table of the same shape;
// no other source has them. The source id stays 0 until the first source is set.
class CProviderEarningsGridCtrl : public CProviderSymbolGridCtrl {
  protected:
    CProviderEarningsGridCtrl(CProviderGridServices services, std::span<const ProviderGridColumn> columns);
};

class CGridEODHDEarnings : public CProviderEarningsGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"EODHDEARNQ";
    // The columns, in display order.
    enum Column : size_t {
        kFiscalEndDate,
        kReportDate,
        kEPSActual,
        kEPSEstimated,
        kEPSSurprise,
        kEstimatedChangePercent,
        kAnnounceTime,
        kCurrency
    };

    explicit CGridEODHDEarnings(CProviderGridServices services);
};

class CGridEODHDEarningsY : public CProviderSymbolGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"EODHDEARNY";
    enum Column : size_t { kFiscalEndDate, kEPSActual };

    explicit CGridEODHDEarningsY(CProviderGridServices services);
};

class CGridEODHDEarningsTrend : public CProviderSymbolGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"EODHDEARNT";
    // The first columns; the 22 estimate columns follow Growth in their table order.
    enum Column : size_t { kFiscalEndDate, kPeriod, kGrowth };

    explicit CGridEODHDEarningsTrend(CProviderGridServices services);
};
