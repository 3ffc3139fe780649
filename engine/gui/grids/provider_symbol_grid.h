#pragma once
// CProviderSymbolGridCtrl: the grids that show what a provider stored for one symbol (statements,
// earnings, index members): a column table, one cursor keyed on the symbol, newest or ordered
// rows as the cursor's default order says, and Copy and Copy (with headers) as the only menu.
// The owner window hands each new symbol to SetSourceAndSymbol; the source name only has to be
// one the historic thread knows.

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/gui/grids/provider_grid.h"
#include "engine/gui/grids/provider_grid_columns.h"

class CProviderSymbolGridCtrl : public CProviderGridCtrl {
  public:
    // The cursor of one symbol's rows, or null when its table is not open (no rows).
    using CursorMaker = std::function<std::unique_ptr<IGridCursor>(const CString& symbol)>;

    CProviderSymbolGridCtrl(CProviderGridServices services, std::span<const ProviderGridColumn> columns,
                            CursorMaker makeCursor);

    // Stores both, then a requery.
    void SetSourceAndSymbol(const CString& sourceName, const CString& symbol);
    // No rows without a symbol or for a source without historicals; else the cursor of the symbol.
    void Requery() override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override;

    const CString& GetSymbol() const { return m_strSymbol; }
    // The grid index of a row of the column table.
    std::int32_t ColumnIndex(size_t tableRow) const {
        return tableRow < m_columns.size() ? m_columns[tableRow] : kNoColumn;
    }

  private:
    std::span<const ProviderGridColumn> m_table;
    CursorMaker m_makeCursor;
    CString m_strSymbol;
    std::vector<std::int32_t> m_columns;
};
