/*
 * Shows the Symbols table of a historical source as a virtual grid and deletes the symbols whose
 * rows the user has marked. Row contents come from the bound cursor on demand, while m_marks holds
 * one byte per result row, so a mark has meaning only for the cursor run it was made in. For that
 * reason Requery, RerunQuery and ReleaseCursor drop or zero the marks together with the result.
 * DeleteMarkedSymbols turns marks into names while the old result is still bound, then queries
 * again. InitGrid has to come first, because it builds the column maps that filling and clicks
 * index.
 */
#include "engine/gui/localviews/grid_stock_manager_hist2.h"

#include <algorithm>
#include <list>
#include <memory>

#include "engine/database/cursor_historic.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/database/table_symbols.h"
#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/gui/gui_messages.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/dbmanager/hist_symbol_info_list.h"
#include "engine/historic/dbmanager/historicals_request.h"

namespace {

constexpr std::int32_t kText = 101;
constexpr std::int32_t kCheck = 107;
constexpr std::int32_t kDateTime = 109;
constexpr std::int32_t kDate = 110;
constexpr std::int32_t kWidth = 80;
constexpr std::int32_t kFrozenColumns = 2;
constexpr std::int32_t kHeaderLines = 2;
// Columns of the Symbols table.
constexpr std::int32_t kSymbolField = 0;
constexpr std::int32_t kLastUpdateField = 99;
constexpr std::int32_t kLastUpdateColumn = 7;

// Position in this array is the column number: Delete, Symbol and Last Update must stay at 0, 1
// and 7, where kDeleteColumn, kSymbolColumn and kLastUpdateColumn point.
const ProviderGridColumn kColumns[CGridStockManagerHist2::kColumnCount] = {
    {L"Delete", 0, kCheck, 0, 50, 300100, kDisplayOnlyField, false, true},
    {L"Symbol", 0, kText, 0, kWidth, 300101, kSymbolField, false, true},
    {L"1st Day", 0, kDate, 0, kWidth, 300102, 10},
    {L"1st Week", 0, kDate, 0, kWidth, 300103, 23},
    {L"1st Month", 0, kDate, 0, kWidth, 300104, 36},
    {L"1st Intra", 0, kDate, 0, kWidth, 300110, 49},
    {L"Last Day", 0, kDate, 0, kWidth, 300105, 98},
    {L"Last Update", 0, kDateTime, 0, kWidth, 300106, kLastUpdateField},
    {L"Status D", 0, kText, 0, kWidth, 300107, 100},
    {L"Status W", 0, kText, 0, kWidth, 300108, 101},
    {L"Status M", 0, kText, 0, kWidth, 300109, 102},
    {L"Status I", 0, kText, 0, kWidth, 300111, 103},
};

// The rows of the database's Symbols table now.
std::int32_t StoredSymbolCount(CHistDBManager& database) {
    // A missing table counts as 0, which MarkedNames cannot mistake for a fully marked one, since
    // it also asks for at least one row.
    CVDBTableSymbols* symbols = database.GetSymbolsTable();
    if (!symbols) return 0;
    std::int32_t count = 0, highestId = 0;
    symbols->GetCountAndMaxId(count, highestId);
    return count;
}

}  // namespace

CGridStockManagerHist2::CGridStockManagerHist2(const StockManagerServices& services)
    : CProviderGridCtrl(services.grids), m_stockServices(services) {}

void CGridStockManagerHist2::InitGrid(int sourceId, const CString& sourceName, const CString& caption) {
    m_nSourceId = sourceId;
    m_strSourceName = sourceName;
    m_strTabCaption = caption;
    m_bCtrlEnterEnabled = true;
    // Columns are added once; a later call changes the source, the settings and the rows but keeps
    // the layout.
    if (m_columns.empty()) {
        m_columns = AddProviderGridColumns(GetLayout(), kColumns);
        // The marks are the grid's own and Last Update keeps its time of day: both are set apart.
        m_cursorColumns = m_columns;
        m_cursorColumns[kDeleteColumn] = kNoColumn;
        m_cursorColumns[kLastUpdateColumn] = kNoColumn;
    }
    // The provider grids' setup: context menu, larger font, no rows yet, two header lines.
    CProviderGridCtrl::InitGrid();
    FreezeColumns(kFrozenColumns);
    Requery();
}

void CGridStockManagerHist2::Requery() {
    // Cleared before the database is looked up, so a source without one ends with neither rows nor
    // marks.
    m_marks.clear();
    CHistDBManager* database = HistoricDatabase(m_nSourceId);
    CVDBTableSymbols* symbols = database ? database->GetSymbolsTable() : nullptr;
    if (!symbols) {
        Bind(nullptr);
        return;
    }
    Bind(std::make_unique<CVDBOwnedGridCursor>(std::make_unique<CVDBCursorHistSymbol>(symbols, m_nSourceId),
                                               false));
    // Sized after Bind, when the row count is that of the new result. The test also keeps a
    // negative count from becoming a huge size_t.
    if (GetVirtualRowCount() > 0) m_marks.assign(static_cast<size_t>(GetVirtualRowCount()), 0);
}

void CGridStockManagerHist2::RerunQuery() {
    CProviderGridCtrl::RerunQuery();
    // The vector keeps its length and only the marks are zeroed: after a sort, row 3 may be
    // another symbol.
    std::fill(m_marks.begin(), m_marks.end(), 0);
}

void CGridStockManagerHist2::ReleaseCursor() {
    m_marks.clear();
    Bind(nullptr);
}

bool CGridStockManagerHist2::IsMarked(std::int32_t row) const {
    // Checked against the marks' own length, so the answer is false before the first query, after
    // ReleaseCursor and past the last mark.
    return row >= 0 && static_cast<size_t>(row) < m_marks.size() && m_marks[static_cast<size_t>(row)] != 0;
}

void CGridStockManagerHist2::FillVirtualRow(GridRow& row, std::int32_t index) {
    if (!FillRowFromColumns(row, index, kColumns, m_cursorColumns)) return;
    if (row.items.size() < kColumnCount) return;
    // No seek comes between FillRowFromColumns and this read, so it relies on the cursor still
    // standing on the same row.
    row.items[static_cast<size_t>(m_columns[kLastUpdateColumn])].m_value =
        GridCellValue(GetCursor()->GetNumber(kLastUpdateField));
    CjovBCGPGridItem0& mark = row.items[static_cast<size_t>(m_columns[kDeleteColumn])];
    mark.m_value = GridCellValue(IsMarked(index));
    mark.m_bNotifyOnToggle = true;
}

void CGridStockManagerHist2::OnItemChecked(std::int32_t row, std::int32_t column, bool state) {
    // The column passed in is a layout index, so it is compared with the mapped value and not with
    // kDeleteColumn itself.
    if (column != m_columns[kDeleteColumn] || row < 0 || static_cast<size_t>(row) >= m_marks.size()) return;
    m_marks[static_cast<size_t>(row)] = state ? 1 : 0;
}

CString CGridStockManagerHist2::SymbolAt(std::int32_t row) {
    IGridCursor* cursor = GetCursor();
    if (!cursor) return CString();
    // Lives to the end of the function and so spans both the seek and the text read. A failed seek
    // gives an empty name, as a missing cursor does.
    const GridCursorRowReads reads(*cursor);
    return cursor->SeekRow(row) ? cursor->GetText(kSymbolField) : CString();
}

std::vector<CString> CGridStockManagerHist2::MarkedNames(CHistDBManager& database) {
    const auto rows = static_cast<std::int32_t>(m_marks.size());
    // With 500 rows, all marked and no filter, the result is "***" while the table still holds
    // 500. If a store has made it 501, the counts differ and the 500 names are listed one by one.
    const auto marked = static_cast<std::int32_t>(std::count(m_marks.begin(), m_marks.end(), 1));
    // A filtered result is only part of the table, so marking all of it must not stand for the
    // whole database. A null filter list and an empty one both mean no filter.
    const bool unfiltered = !GetFilterList() || GetFilterList()->empty();
    // "***" empties the whole database: only when the marked rows are every symbol it holds
    // now. The result does not follow later stores, so a symbol added since is not shown and
    // must stay.
    if (unfiltered && rows > 0 && marked == rows && StoredSymbolCount(database) == rows)
        return {CString(L"***")};
    std::vector<CString> names;
    IGridCursor* cursor = GetCursor();
    if (!cursor) return names;
    const GridCursorRowReads reads(*cursor);
    for (std::int32_t row = 0; row < rows; ++row) {
        if (m_marks[static_cast<size_t>(row)] != 1 || !cursor->SeekRow(row)) continue;
        const CString symbol = cursor->GetText(kSymbolField);
        // A stored symbol bearing the all-symbols name would empty the database if it were passed
        // on, so it is logged and stays.
        if (IsAllSymbolsName(symbol))
            LogAllSymbolsNameSkipped(m_stockServices, m_nSourceId);
        else
            names.push_back(symbol);
    }
    return names;
}

void CGridStockManagerHist2::DeleteMarkedSymbols() {
    if (CHistDBManager* database = HistoricDatabase(m_nSourceId)) {
        const std::vector<CString> names = MarkedNames(*database);
        // An empty list makes no call, and the change notice is posted only when the deletion
        // reports success.
        if (!names.empty() && database->DeleteSymbols(std::list<CString>(names.begin(), names.end()), true))
            m_stockServices.Post(WM_JOV_SOURCE_CHANGED, static_cast<WPARAM>(database->GetSourceId()), 0);
    }
    // Runs in every case, so the marks are gone even when the deletion failed or the source has no
    // database.
    Requery();
}

CHistSymbolInfoList* CGridStockManagerHist2::SymbolInfoList() const {
    return m_stockServices.symbolInfoList ? m_stockServices.symbolInfoList(m_nSourceId) : nullptr;
}

void CGridStockManagerHist2::BuildContextMenu() {
    AppendCopyItems(false);
    AppendContextMenuItem(kDelete, L"Delete");
    AppendContextMenuItem(kUndelete, L"Undelete");
    AppendContextMenuItem(kRefreshDataCalls, L"Refresh Data Calls");
    AppendContextMenuItem(kClearRequests, L"Clear Requests");
}

void CGridStockManagerHist2::OnContextCommand(UINT id) {
    CProviderGridCtrl::OnContextCommand(id);
    // Relies on the four commands of this menu having ids between kDelete and kClearRequests; the
    // base class has already seen the id by now.
    if (id < kDelete || id > kClearRequests) return;
    CHistSymbolInfoList* requests = SymbolInfoList();
    for (const GridRange& range : CollectSelectedRows()) {
        // Only the top is used, so a range counts as a single row here.
        const std::int32_t row = range.top;
        if (row < 0 || row >= GetVirtualRowCount()) continue;
        if (id == kDelete || id == kUndelete) {
            // Stores exactly 1 or 0; MarkedNames counts and compares with 1, so no other non-zero
            // value would do.
            if (static_cast<size_t>(row) < m_marks.size()) m_marks[static_cast<size_t>(row)] = id == kDelete;
            continue;
        }
        const CString symbol = SymbolAt(row);
        if (!requests || symbol.IsEmpty()) continue;
        if (IsAllSymbolsName(symbol)) {
            LogAllSymbolsNameSkipped(m_stockServices, m_nSourceId);
            continue;
        }
        if (id == kClearRequests) {
            requests->Remove(symbol);
        } else if (const auto entry = requests->Find(symbol)) {
            entry->RefreshDataCalls();
        }
    }
    // The marked rows show their new Delete cells.
    ClearRowCache();
    // Follows the cache clearing, since cached rows would be drawn with their old marks.
    RedrawRows();
}

void CGridStockManagerHist2::OpenDetailView() {
    const std::int32_t row = GetCurrentRow();
    if (row < 0 || row >= GetVirtualRowCount() || !m_stockServices.openHistoricView) return;
    m_stockServices.openHistoricView(SymbolAt(row), m_strSourceName);
}

bool CGridStockManagerHist2::OnDoubleClick(GridHit hit, std::int32_t row) {
    if (hit != GridHit::Cell) return false;
    // A double click on a cell counts as handled even if the row is out of range or no view opener
    // is set; only hits outside the cells return false.
    if (row >= 0 && row < GetVirtualRowCount() && m_stockServices.openHistoricView)
        m_stockServices.openHistoricView(SymbolAt(row), m_strSourceName);
    return true;
}
