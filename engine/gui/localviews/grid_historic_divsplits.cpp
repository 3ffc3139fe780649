#include "engine/gui/localviews/grid_historic_divsplits.h"

#include <array>
#include <memory>
#include <span>

#include "engine/database/cursor_dividends.h"
#include "engine/database/cursor_splits.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/database/table_hist_dividends.h"
#include "engine/database/table_hist_splits.h"
#include "engine/gui/grids/grid_dividend_period.h"
#include "engine/historic/dbmanager/hist_data_tables.h"
#include "engine/historic/dbmanager/hist_db_manager.h"

namespace {

constexpr std::int32_t kDividendWidth = 140;
constexpr std::int32_t kSplitWidth = 80;
// The key letters of a symbol's dividends and splits in its historic database.
constexpr wchar_t kDividendsLetter = L'V';
constexpr wchar_t kSplitsLetter = L'S';

using DividendColumnSet = std::array<ProviderGridColumn, CGridDividends::kColumnCount>;

// A month's dividend columns without its symbol columns, wider: one symbol's grid has room.
// Their cursor fields are the historic Dividends numbering, which the provider cursor maps.
const DividendColumnSet& DividendColumns() {
    static const DividendColumnSet columns = [] {
        const std::span<const ProviderGridColumn> reading = CGridDividendPeriod::DividendReading(0);
        DividendColumnSet table{};
        for (size_t n = 0; n < table.size(); ++n) {
            table[n] = reading[n];
            table[n].width = kDividendWidth;
        }
        return table;
    }();
    return columns;
}

// Both providers' Dividends share one schema: a row is read by its own columns, without a
// franked share, which neither provider gives.
std::span<const ProviderGridColumn> DividendReadingOf(std::int32_t sourceId) {
    const bool provider = sourceId == CGridDividends::kEODHD || sourceId == CGridDividends::kFMP;
    return CGridDividendPeriod::DividendReading(provider ? CGridDividends::kEODHD : sourceId);
}

// Cursor fields by the historic Splits numbering (date, factor, reason).
constexpr std::array<ProviderGridColumn, CGridSplits::kColumnCount> kSplitColumns = {{
    CatalogueColumn<kSplitWidth>(70100, 2),
    CatalogueColumn<kSplitWidth>(70101, 4),
    CatalogueColumn<kSplitWidth>(70102, 5),
}};
// An FMP row read by the BulkSplits columns (fld_Date, fld_SplitRatio, fld_SplitReason).
constexpr std::array<ProviderGridColumn, CGridSplits::kColumnCount> kBulkSplitReading = {{
    CatalogueColumn<kSplitWidth>(70100, 1),
    CatalogueColumn<kSplitWidth>(70101, 2),
    CatalogueColumn<kSplitWidth>(70102, 3),
}};

// The corporate-action table of the symbol's historic database and the symbol's key in it; null
// and 0 when the database is not open, its source keeps no corporate actions, the historic
// thread has not readied it or the symbol is not stored.
template <class Table>
Table* SymbolKeyIn(CHistDBManager* database, wchar_t letter, const CString& symbol,
                   Table* (CHistDataTables::*tableOf)() const, std::int32_t& key) {
    key = 0;
    if (!database || symbol.IsEmpty()) return nullptr;
    key = database->FindSymbolForGrid(letter, symbol);
    CHistDataTables* tables = database->GetDataTables();
    Table* table = key != 0 && tables ? (tables->*tableOf)() : nullptr;
    if (!table) key = 0;
    return table;
}

// A cursor over one symbol's rows keyed by the symbol text; null table: no rows.
template <class Cursor>
std::unique_ptr<IGridCursor> SymbolTextCursor(CVDBTableBase* table, const CString& symbol) {
    auto cursor = std::make_unique<Cursor>(table);
    cursor->SetKey(symbol);
    return std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), true);
}

// A cursor over one symbol's rows of a historic table keyed by its id range; null table: no rows.
template <class Cursor>
std::unique_ptr<IGridCursor> SymbolRangeCursor(CVDBTableBase* table, std::int32_t key) {
    auto cursor = std::make_unique<Cursor>(table);
    cursor->SetKeyRange(key);
    return std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), false);
}

}  // namespace

CGridDividends::CGridDividends(CProviderGridServices services) : CProviderGridCtrl(std::move(services)) {
    m_columns = AddProviderGridColumns(GetLayout(), DividendColumns());
}

void CGridDividends::SetSourceAndSymbol(const CString& sourceName, const CString& symbol) {
    SetSource(sourceName);
    m_strSymbol = symbol;
    m_cPeriod = kDividendsLetter;
    Requery();
}

void CGridDividends::Requery() {
    const bool wanted = HasHistoricals(m_strSourceName) && !m_strSymbol.IsEmpty();
    if (IsProviderSource()) {
        // Held open by the provider's updater thread: no table while it is not running.
        CVDBTableBase* dividends = wanted ? ProviderTable(m_nSourceId, L"Dividends") : nullptr;
        Bind(SymbolTextCursor<CVDBCursorEODHDDividends>(dividends, m_strSymbol));
        return;
    }
    std::int32_t key = 0;
    CVDBTableBase* dividends = SymbolKeyIn(wanted ? HistoricDatabase(m_nSourceId) : nullptr, kDividendsLetter,
                                           m_strSymbol, &CHistDataTables::GetDividendsTable, key);
    Bind(SymbolRangeCursor<CVDBCursorDividends>(dividends, key));
}

void CGridDividends::FillVirtualRow(GridRow& row, std::int32_t index) {
    FillRowFromColumns(row, index, DividendReadingOf(m_nSourceId), m_columns);
}

CGridSplits::CGridSplits(CProviderGridServices services) : CProviderGridCtrl(std::move(services)) {
    m_columns = AddProviderGridColumns(GetLayout(), kSplitColumns);
}

void CGridSplits::SetSourceAndSymbol(const CString& sourceName, const CString& symbol) {
    SetSource(sourceName);
    m_strSymbol = symbol;
    m_cPeriod = kSplitsLetter;
    Requery();
}

void CGridSplits::Requery() {
    const bool wanted = HasHistoricals(m_strSourceName) && !m_strSymbol.IsEmpty();
    if (m_nSourceId == kFMP) {
        CVDBTableBase* splits = wanted ? ProviderTable(m_nSourceId, L"BulkSplits") : nullptr;
        Bind(SymbolTextCursor<CVDBCursorBulkSplits>(splits, m_strSymbol));
        return;
    }
    std::int32_t key = 0;
    CVDBTableBase* splits = SymbolKeyIn(wanted ? HistoricDatabase(m_nSourceId) : nullptr, kSplitsLetter,
                                        m_strSymbol, &CHistDataTables::GetSplitsTable, key);
    Bind(SymbolRangeCursor<CVDBCursorSplits>(splits, key));
}

void CGridSplits::FillVirtualRow(GridRow& row, std::int32_t index) {
    if (m_nSourceId == kFMP)
        FillRowFromColumns(row, index, kBulkSplitReading, m_columns);
    else
        FillRowFromColumns(row, index, kSplitColumns, m_columns);
}
