#pragma once
// CGridFMPEarningsPeriod: the earnings reports that FMP stored for every symbol whose report date
// falls in one calendar month, with the symbol's name, exchange and country from FMPSymbols and
// FMP's revenue figures. The FMP period window lists every symbol of the month; Retrieve and a
// double click ask EODHD for a symbol's history.

#include <cstdint>

#include "engine/gui/grids/provider_earnings_period_grid.h"

class CGridFMPEarningsPeriod : public CProviderEarningsPeriodGridCtrl {
  public:
    static constexpr std::int32_t kFMP = 1037;
    // The columns, in display order.
    enum Column : size_t {
        kSymbol,
        kName,
        kExchange,
        kCountry,
        kReportDate,
        kFiscalEndDate,
        kEPSActual,
        kEPSEstimated,
        kEPSSurprise,
        kEstimatedChangePercent,
        kAnnounceTime,
        kRevenue,
        kRevenueEstimated,
        kColumnCount
    };

    explicit CGridFMPEarningsPeriod(CProviderGridServices services);

    std::int32_t ColumnIndex(Column column) const { return ColumnAt(column); }
};
