#pragma once
// CProviderEarningsPeriodGridCtrl: the earnings reports of every symbol of EODHD or FMP whose
// report date falls in one calendar month, with the symbol's name, exchange and country from the
// provider's symbols table (empty where the table lacks the symbol). Retrieve and a double click
// always ask EODHD for the history of a row's symbol, the first column of the grid's table.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/gui/grids/provider_month_grid.h"

class CProviderEarningsPeriodGridCtrl : public CProviderMonthGridCtrl {
  public:
    // Rows only for the sources named "EODHD" and "FMP", whose updater runs.
    void Requery() override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override;
    void OnContextCommand(UINT id) override;
    // A double click on a row retrieves its symbol from EODHD; false where nothing is under the
    // pointer (the pack's handling).
    bool OnDoubleClick(GridHit hit, std::int32_t row) override;

  protected:
    // With retrievedOnlyInHistoricWindow the historic window lists only the symbols already
    // retrieved.
    CProviderEarningsPeriodGridCtrl(std::int32_t sourceId, CProviderGridServices services,
                                    std::span<const ProviderGridColumn> columns,
                                    bool retrievedOnlyInHistoricWindow);
    // The grid index of a row of the column table.
    std::int32_t ColumnAt(size_t tableRow) const {
        return tableRow < m_columns.size() ? m_columns[tableRow] : kNoColumn;
    }

  private:
    std::span<const ProviderGridColumn> m_table;
    std::vector<std::int32_t> m_columns;
    bool m_bRetrievedOnlyInHistoricWindow;
};
