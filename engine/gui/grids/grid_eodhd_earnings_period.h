#pragma once
// CGridEODHDEarningsPeriod: the earnings reports of every symbol of EODHD or FMP whose report
// date falls in one calendar month, with each report's currency. Retrieve and a double click
// always ask EODHD for the history, in the historic window too, where only the symbols already
// retrieved are listed.

#include <cstdint>

#include "engine/gui/grids/provider_earnings_period_grid.h"

class CGridEODHDEarningsPeriod : public CProviderEarningsPeriodGridCtrl {
  public:
    // The layouts of the EODHD period window's grid and the historic period window's.
    static constexpr const wchar_t* kEODHDStateKey = L"EODHDEarningsM2";
    static constexpr const wchar_t* kHistoricStateKey = L"HistEarningsM2";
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
        kCurrency,
        kColumnCount
    };

    CGridEODHDEarningsPeriod(std::int32_t sourceId, CProviderGridServices services);

    std::int32_t ColumnIndex(Column column) const { return ColumnAt(column); }
};
