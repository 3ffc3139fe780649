#pragma once
// Every stock split that the FMP updater stored within one calendar month, with each symbol's
// name, exchange and country from FMPSymbols (empty for a symbol it does not hold). Only the FMP
// source has the table; any other source shows nothing. Retrieve and a double click ask for the
// close history of a row's symbol.

#include <cstdint>
#include <vector>

#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/gui/grids/provider_month_grid.h"

class CGridSplitsPeriod : public CProviderMonthGridCtrl {
  public:
    static constexpr std::int32_t kFMP = 1037;
    static constexpr const wchar_t* kStateKey = L"FMPSplitsM";
    static constexpr const wchar_t* kTabCaption = L"Splits (Month)";
    // The columns, in display order.
    enum Column : size_t {
        kSymbol,
        kName,
        kExchange,
        kCountry,
        kSplitDate,
        kSplitFactor,
        kSplitReason,
        kColumnCount
    };

    // Over the FMP source until a source name replaces it.
    explicit CGridSplitsPeriod(CProviderGridServices services);

    // No rows for a source other than FMP or one the historic thread does not know.
    void Requery() override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override;
    void OnContextCommand(UINT id) override;
    bool OnDoubleClick(GridHit hit, std::int32_t row) override;

    std::int32_t ColumnIndex(Column column) const { return m_columns[column]; }

  private:
    std::vector<std::int32_t> m_columns;
};
