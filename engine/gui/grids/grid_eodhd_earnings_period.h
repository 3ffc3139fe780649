#pragma once
// CGridEODHDEarningsPeriod: the earnings reports of every symbol of EODHD or FMP whose report
// date falls in one calendar month, with the symbol's name, exchange and country from the
// provider's symbols table. Retrieve and a double click always ask EODHD for the history, in the
// historic window too, where only the symbols already retrieved are listed.

#include <cstdint>
#include <vector>

#include "engine/gui/grids/provider_month_grid.h"

class CGridEODHDEarningsPeriod : public CProviderMonthGridCtrl {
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

    // Rows only for the sources named "EODHD" and "FMP", whose updater runs.
    void Requery() override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override;
    void OnContextCommand(UINT id) override;
    // A double click on a row retrieves its symbol from EODHD; false where nothing is under the
    // pointer (the pack's handling).
    bool OnDoubleClick(GridHit hit, std::int32_t row) override;

    std::int32_t ColumnIndex(Column column) const { return m_columns[column]; }

  private:
    std::vector<std::int32_t> m_columns;
};
