#include "engine/gui/localviews/grid_stock_manager.h"

#include <algorithm>
#include <utility>

#include "engine/gui/gui_messages.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/quote2.h"
#include "platform/win/single_lock.h"

namespace {

constexpr std::int32_t kDisplayOnly = -999;
constexpr std::int32_t kText = 101;
constexpr std::int32_t kNumber = 102;
constexpr std::int32_t kCheck = 107;
constexpr std::int32_t kDateTime = 109;
constexpr std::int32_t kHeaderLines = 2;
constexpr std::int32_t kFrozenColumns = 2;

struct DayColumn {
    const wchar_t* caption;  // null: the catalogue's entry of the field
    std::int32_t kind;
    std::int32_t decimals;
    std::int32_t width;
    std::int32_t id;
    std::int32_t field;  // the record's field shown; 0 for the marks and the symbol
};

constexpr DayColumn kColumns[CGridStockManager::kColumnCount] = {
    {L"Delete", kCheck, 0, 50, 300200, 0},
    {L"Symbol", kText, 0, 80, 300201, 0},
    {L"IntraDay", kCheck, 0, 50, 300202, 0},
    {L"Name", kText, 0, 150, 300203, 112},
    {L"Exchange", kText, 0, 80, 300204, 113},
    {L"Last Price", kNumber, 3, 80, 300205, 100},
    {L"Last Trade Time", kDateTime, 0, 100, 300206, 106},
    {L"Last Update", kDateTime, 0, 100, 300207, 135},
    {nullptr, 0, 0, 80, 114, 114},
    {nullptr, 0, 0, 80, 107, 107},
    {nullptr, 0, 0, 80, 108, 108},
};

bool IsTextField(std::int32_t column) {
    return column == CGridStockManager::kNameColumn || column == CGridStockManager::kExchangeColumn;
}

}  // namespace

CGridStockManager::CGridStockManager(const StockManagerServices& services) : m_services(services) {
    m_bExtendedHeader = true;
    GetLayout().SetCatalog(services.grids.catalog);
}

void CGridStockManager::AddColumns() {
    CGridColumnLayout& layout = GetLayout();
    for (const DayColumn& column : kColumns) {
        const std::int32_t index = column.caption
                                       ? layout.AddColumn(column.caption, column.kind, column.decimals,
                                                          column.width, column.id, kDisplayOnly)
                                       : layout.AddFieldColumn(column.id, kDisplayOnly, column.width);
        CGridColumnInfo* info = layout.GetColumn(index);
        info->m_bHidden = !column.caption;
        info->m_bFixed = index == kDeleteColumn || index == kSymbolColumn;
    }
}

void CGridStockManager::InitGrid(int sourceId, const CString& sourceName, const CString& caption) {
    m_nSourceId = sourceId;
    m_strSourceName = sourceName;
    m_strTabCaption = caption;
    if (GetLayout().GetColumnCount() == 0) AddColumns();
    FreezeColumns(kFrozenColumns);
    m_bContextMenuEnabled = true;
    m_bCtrlEnterEnabled = true;
    m_bCtrlIEnabled = true;
    m_bLargerFont = m_services.grids.useLargerFont && m_services.grids.useLargerFont();
    GetColumnsInfo().SetHeaderLineCount(kHeaderLines);
    SetupGrid();
    Requery();
}

void CGridStockManager::Requery() {
    ClearSelection();
    m_rows.clear();
    CDayQuote* set = m_services.findQuoteSet ? m_services.findQuoteSet(m_nSourceId) : nullptr;
    if (set) {
        CSingleLock guard(&set->GetLock(), TRUE);
        const std::vector<CQuote2*>& records = set->GetOrderedRecords();
        m_rows.reserve(records.size());
        for (const CQuote2* record : records) {
            DayRow& row = m_rows.emplace_back();
            row.symbol = record->GetSymbol();
            row.intradayBuilt = row.intraday = record->HasIntradayArray();
            row.notFound = record->GetStatus() == kQuoteStatusNotFound;
            row.values.resize(kColumnCount);
            for (std::int32_t column = kNameColumn; column < kColumnCount; ++column) {
                const std::int32_t field = kColumns[column].field;
                row.values[static_cast<size_t>(column)] = IsTextField(column)
                                                              ? GridCellValue(record->GetText(field))
                                                              : GridCellValue(record->GetValue(field));
            }
        }
    }
    m_bUndoClick = false;
    AfterQuery(static_cast<std::int32_t>(m_rows.size()));
}

void CGridStockManager::FillVirtualRow(GridRow& row, std::int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size() || row.items.size() < kColumnCount) return;
    const DayRow& source = m_rows[static_cast<size_t>(index)];
    for (std::int32_t column = kNameColumn; column < kColumnCount; ++column)
        row.items[static_cast<size_t>(column)].m_value = source.values[static_cast<size_t>(column)];
    CjovBCGPGridItem0& symbol = row.items[kSymbolColumn];
    symbol.m_value = GridCellValue(source.symbol);
    symbol.m_bRedText = source.notFound;
    for (const auto& [column, state] :
         {std::pair{kDeleteColumn, source.deleteMark}, std::pair{kIntradayColumn, source.intraday}}) {
        CjovBCGPGridItem0& check = row.items[static_cast<size_t>(column)];
        check.m_value = GridCellValue(state);
        // A click is heard only to be undone: the marks follow the context menu alone.
        check.m_bNotifyOnToggle = true;
    }
}

void CGridStockManager::OnItemChecked(std::int32_t /*row*/, std::int32_t /*column*/, bool /*state*/) {
    m_bUndoClick = true;
}

void CGridStockManager::RedrawRows() {
    // The toggled item is still in use while it notifies; its row is dropped at the repaint
    // that follows every toggle, and filled again from the snapshot.
    if (m_bUndoClick) {
        m_bUndoClick = false;
        ClearRowCache();
    }
    CjovBCGPGridCtrl::RedrawRows();
}

void CGridStockManager::BuildContextMenu() {
    AppendContextMenuItem(kCopy, L"Copy");
    AppendContextMenuItem(kCopyWithHeaders, L"Copy (with headers)");
    AppendContextMenuItem(kDelete, L"Delete");
    AppendContextMenuItem(kUndelete, L"Undelete");
    AppendContextMenuItem(kToggleIntraday, L"Toggle Intraday");
    AppendContextMenuItem(kRefreshDataCalls, L"Refresh Data Calls");
    AppendContextMenuItem(kClearRequests, L"Clear Requests");
}

CGridStockManager::DayRow* CGridStockManager::RowShownAt(std::int32_t row) {
    // Sorted in memory, the row shown at a place is another row of the snapshot; its items know
    // which.
    const GridRow* shown = GetVirtualRow(row);
    if (!shown || shown->items.empty()) return nullptr;
    const std::int32_t index = shown->items.front().m_nRow;
    return index >= 0 && static_cast<size_t>(index) < m_rows.size() ? &m_rows[static_cast<size_t>(index)]
                                                                    : nullptr;
}

std::vector<CGridStockManager::DayRow*> CGridStockManager::TargetRows() {
    std::vector<DayRow*> rows;
    for (const GridRange& range : CollectSelectedRows())
        if (DayRow* row = RowShownAt(range.top);
            row && std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    if (rows.empty() && m_lastHit == GridHit::Cell)
        if (DayRow* row = RowShownAt(m_nRightClickRow)) rows.push_back(row);
    return rows;
}

void CGridStockManager::OnContextCommand(UINT id) {
    CjovBCGPGridCtrl::OnContextCommand(id);
    if (id < kDelete || id > kToggleIntraday) return;
    for (DayRow* row : TargetRows()) {
        switch (id) {
            case kDelete:
            case kUndelete:
                row->deleteMark = id == kDelete;
                break;
            case kToggleIntraday:
                row->intraday = !row->intraday;
                break;
            default:  // Refresh Data Calls, Clear Requests: the clients ask the source again
                m_services.Post(WM_JOV_SOURCE_CHANGED, static_cast<WPARAM>(m_nSourceId), 0);
                break;
        }
    }
    ClearRowCache();
    RedrawRows();
}

void CGridStockManager::ApplyChanges() {
    if (CDayQuote* set = m_services.findQuoteSet ? m_services.findQuoteSet(m_nSourceId) : nullptr) {
        std::vector<CString> names;
        {
            CSingleLock guard(&set->GetLock(), TRUE);
            for (const DayRow& row : m_rows) {
                if (row.deleteMark) {
                    if (IsAllSymbolsName(row.symbol))
                        LogAllSymbolsNameSkipped(m_services, m_nSourceId);
                    else
                        names.push_back(row.symbol);
                    continue;
                }
                if (row.intraday == row.intradayBuilt) continue;
                if (CQuote2* record = set->Find(row.symbol)) record->EnableIntradayArray(row.intraday);
            }
        }
        // The deletion takes the set's lock itself.
        if (!names.empty()) set->DeleteSymbols(names);
    }
    Requery();
}

void CGridStockManager::OpenSymbolAt(std::int32_t row, const StockManagerServices::SymbolOpener& opener) {
    if (row < 0 || row >= GetVirtualRowCount() || !opener) return;
    opener(GetCellText(row, kSymbolColumn).text, m_strSourceName);
}

void CGridStockManager::OpenDetailView() { OpenSymbolAt(GetCurrentRow(), m_services.openDayView); }

void CGridStockManager::OpenIntradayView() { OpenSymbolAt(GetCurrentRow(), m_services.openIntradayView); }

bool CGridStockManager::OnDoubleClick(GridHit hit, std::int32_t row) {
    if (hit != GridHit::Cell) return false;
    OpenSymbolAt(row, m_services.openDayView);
    return true;
}
