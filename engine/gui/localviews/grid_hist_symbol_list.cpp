/*
 * Lists the symbols held by one source's historic database and keeps that list in step with the
 * view that owns it. Requery puts a record over the symbols table into a cursor, hands the cursor
 * to the base grid and then tries to choose the view's symbol again. When the current row moves,
 * OnRowChanged shifts the coloured mark and passes the new row's symbol to the view.
 */
#include "engine/gui/localviews/grid_hist_symbol_list.h"

#include <memory>

#include "engine/database/rec_hist_symbol.h"
#include "engine/database/record_grid_cursor.h"
#include "engine/database/selection.h"
#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/historic/dbmanager/hist_db_manager.h"

namespace {

constexpr std::int32_t kText = 101;
constexpr std::int32_t kWidth = 80;
// The Symbols table's key column, the symbol text.
constexpr std::int32_t kSymbolField = 0;

const ProviderGridColumn kSymbolColumns[] = {
    {L"Symbol", 0, kText, 0, kWidth, CGridHistSymbolList::kSymbolColumnId, kSymbolField, false, true},
};

}  // namespace

CGridHistSymbolList::CGridHistSymbolList(CProviderGridServices services)
    : CProviderGridCtrl(std::move(services)) {
    // SymbolColumn() reads the first element, so the Symbol entry has to stay first in the column
    // table.
    m_columns = AddProviderGridColumns(GetLayout(), kSymbolColumns);
}

void CGridHistSymbolList::InitGrid(std::int32_t sourceId) {
    m_nSourceId = sourceId;
    // The qualified call matters: a plain InitGrid() would reach the override, which calls this
    // method again without end.
    CProviderGridCtrl::InitGrid();
    Requery();
}

void CGridHistSymbolList::SetSourceId(std::int32_t sourceId) {
    m_nSourceId = sourceId;
    Requery();
}

void CGridHistSymbolList::Requery() {
    // Bind replaces the cursor that owns the old record, so the pointer is dropped first. It stays
    // null when there is no table, and SelectSymbol then returns false.
    m_pRecord = nullptr;
    CHistDBManager* database = HistoricDatabase(m_nSourceId);
    CVDBTableSymbols* symbols = database ? database->GetSymbolsTable() : nullptr;
    if (symbols) {
        auto record = std::make_unique<CVDBRecHistSymbol>(m_nSourceId);
        record->SetTable(symbols);
        // Taken before the move, which leaves the unique_ptr empty.
        m_pRecord = record.get();
        Bind(std::make_unique<CVDBRecordGridCursor>(std::move(record)));
    } else {
        Bind(nullptr);
    }
    if (!m_pOwner || m_pOwner->GetCurrentSymbol().IsEmpty()) return;
    // A copy: choosing the row may have the view change its symbol.
    const CString shown = m_pOwner->GetCurrentSymbol();
    if (GetVirtualRowCount() > 0 && SelectSymbol(shown)) return;
    m_pOwner->SetSourceAndSymbol(CString(), CString());
}

void CGridHistSymbolList::FillVirtualRow(GridRow& row, std::int32_t index) {
    if (FillRowFromColumns(row, index, kSymbolColumns, m_columns)) MarkSymbolCell(row, index);
}

void CGridHistSymbolList::MarkSymbolCell(GridRow& row, std::int32_t index) const {
    // A negative index turns into a huge unsigned one, so the bounds test below rejects it too.
    const size_t column = static_cast<size_t>(SymbolColumn());
    if (column >= row.items.size()) return;
    if (index == GetCurrentRow())
        row.items[column].m_background = kChosenBackground;
    else
        row.items[column].m_background.reset();
}

void CGridHistSymbolList::OnRowChanged(std::int32_t previousRow) {
    // The current row has already moved on, so marking the previous row again clears its
    // background.
    if (previousRow >= 0 && previousRow < GetVirtualRowCount())
        if (GridRow* previous = GetVirtualRow(previousRow)) MarkSymbolCell(*previous, previousRow);
    const std::int32_t current = GetCurrentRow();
    GridRow* chosen = current >= 0 && current < GetVirtualRowCount() ? GetVirtualRow(current) : nullptr;
    if (chosen) MarkSymbolCell(*chosen, current);
    RedrawRows();
    if (!chosen || !m_pOwner) return;
    const size_t column = static_cast<size_t>(SymbolColumn());
    const CString* symbol = column < chosen->items.size() ? chosen->items[column].m_value.Text() : nullptr;
    if (symbol) m_pOwner->ShowSymbol(*symbol);
}

bool CGridHistSymbolList::SelectSymbol(const CString& symbol) {
    if (symbol.IsEmpty() || !m_pRecord) return false;
    // The historic thread adds symbols meanwhile: the position is looked up under its lock.
    const bool locked = !m_pRecord->IsLockHeld();
    // Locked here only if not yet held, and unlocked on the same condition, so a caller's own lock
    // survives the call.
    if (locked) m_pRecord->LockTable();
    const CVDBSelection* selection = m_pRecord->GetSelection();
    const int position = selection ? selection->IndexOfText(symbol) : -1;
    if (locked) m_pRecord->UnlockTable();
    // Selection positions count from 1 and grid rows from 0: position 3 is row 2, while 0 or -1
    // means not found.
    if (position < 1) return false;
    const std::int32_t row = position - 1;
    const GridRange cell{row, SymbolColumn(), row, SymbolColumn()};
    OnSelChanged({cell}, true);
    // The row's own mark shows: no selection is drawn over it.
    GetView().SelectCell(row, SymbolColumn(), false);
    return true;
}

CString CGridHistSymbolList::GetFirstSymbol() {
    IGridCursor* cursor = GetCursor();
    if (!cursor || !cursor->SeekRow(0)) return CString();
    return cursor->GetText(kSymbolField);
}
