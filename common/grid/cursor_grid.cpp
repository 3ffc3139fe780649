#include "common/grid/cursor_grid.h"

CCursorGridCtrl::CCursorGridCtrl(IGridCursor* cursor) : m_pCursor(cursor) { m_bDatabaseMode = true; }

void CCursorGridCtrl::Requery() {
    if (!m_pCursor) return;
    static const CGridColumnFilterList noFilters;
    static const CGridColDBSortList noSorts;
    const bool ran = m_pCursor->Requery(GetFilterList() ? *GetFilterList() : noFilters,
                                        GetSortList() ? *GetSortList() : noSorts);
    AfterQuery(ran ? m_pCursor->GetRowCount() : 0);
}

void CCursorGridCtrl::FillVirtualRow(GridRow& row, std::int32_t index) {
    if (!m_pCursor) return;
    const GridCursorRowReads reads(*m_pCursor);
    if (!m_pCursor->SeekRow(index)) return;
    for (CjovBCGPGridItem0& item : row.items) {
        const CGridColumnInfo* column = item.m_pColumn;
        if (!column || column->CursorField() < 0) continue;
        if (item.m_value.Text()) {
            item.m_value = GridCellValue(m_pCursor->GetText(column->CursorField()));
        } else if (item.m_value.Number()) {
            item.m_value = GridCellValue(m_pCursor->GetNumber(column->CursorField()));
        } else if (item.m_value.State()) {
            item.m_value = GridCellValue(m_pCursor->GetNumber(column->CursorField()) != 0);
        }
    }
}
