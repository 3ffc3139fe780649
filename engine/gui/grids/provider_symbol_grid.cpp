#include "engine/gui/grids/provider_symbol_grid.h"

CProviderSymbolGridCtrl::CProviderSymbolGridCtrl(CProviderGridServices services,
                                                 std::span<const ProviderGridColumn> columns,
                                                 CursorMaker makeCursor)
    : CProviderGridCtrl(std::move(services)), m_table(columns), m_makeCursor(std::move(makeCursor)) {
    m_columns = AddProviderGridColumns(GetLayout(), m_table);
}

void CProviderSymbolGridCtrl::SetSourceAndSymbol(const CString& sourceName, const CString& symbol) {
    SetSource(sourceName);
    m_strSymbol = symbol;
    Requery();
}

void CProviderSymbolGridCtrl::Requery() {
    const bool shown = !m_strSymbol.IsEmpty() && HasHistoricals(m_strSourceName) && m_makeCursor;
    Bind(shown ? m_makeCursor(m_strSymbol) : nullptr);
}

void CProviderSymbolGridCtrl::FillVirtualRow(GridRow& row, std::int32_t index) {
    FillRowFromColumns(row, index, m_table, m_columns);
}

void CProviderSymbolGridCtrl::BuildContextMenu() {
    AppendContextMenuItem(kCopy, L"Copy");
    AppendContextMenuItem(kCopyWithHeaders, L"Copy (with headers)");
}
