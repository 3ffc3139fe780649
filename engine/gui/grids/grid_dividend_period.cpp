#include "engine/gui/grids/grid_dividend_period.h"

#include "engine/database/cursor_dividends.h"
#include "engine/database/table_hist_dividends.h"
#include "engine/database/table_symbols.h"
#include "engine/historic/dbmanager/hist_data_tables.h"
#include "engine/historic/dbmanager/hist_db_manager.h"

#include <array>

namespace {

constexpr std::int32_t kText = 101;
using DividendColumns = std::array<ProviderGridColumn, CGridDividendPeriod::kColumnCount>;
// The columns as the grid builds them. Their cursor fields are the historic Dividends numbering,
// which sorts and filters use over every source (the provider cursor maps it) and which a
// historic row reads, but for its country and currency: those show empty.
// clang-format off
constexpr DividendColumns kDividendColumns = {{
    {L"Symbol", 0, kText, 0, 80, 300605, 17},
    {L"Name", 0, kText, 0, 80, 300606, 20},
    {L"Exchange", 0, kText, 0, 80, 300607, 19},
    {L"Country", 0, kText, 0, 100, 300702, 13, false, false, ProviderCellRead::kEmpty},
    {nullptr, 70000, 0, 0, 100, 0, 2},
    {nullptr, 70001, 0, 0, 100, 0, 3},
    {nullptr, 70002, 0, 0, 100, 0, 7},
    {nullptr, 70009, 0, 0, 100, 0, 12},
    {nullptr, 70004, 0, 0, 100, 0, 6},
    {nullptr, 70005, 0, 0, 100, 0, 4},
    {nullptr, 70006, 0, 0, 100, 0, 5},
    {nullptr, 70010, 0, 0, 100, 0, 14, false, false, ProviderCellRead::kEmpty},
    {nullptr, 70003, 0, 0, 100, 0, 8, true},
}};
// clang-format on
constexpr std::array kNotForEODHD = {70004, 70010, 70003};

// The field a provider row does not hold: its cell shows empty.
constexpr std::int32_t kNotHeld = -1;
// The grid's columns read by the provider cursor's own numbering, one field per column.
constexpr DividendColumns ProviderReading(
    const std::array<std::int32_t, CGridDividendPeriod::kColumnCount>& fields) {
    DividendColumns columns = kDividendColumns;
    for (size_t n = 0; n < columns.size(); ++n) {
        columns[n].cursorField = fields[n];
        columns[n].read = fields[n] == kNotHeld ? ProviderCellRead::kEmpty : ProviderCellRead::kByKind;
    }
    return columns;
}
// Both providers' Dividends joined with their symbols tables; neither holds a franked share, and
// an FMP row carries no currency.
constexpr DividendColumns kEODHDReading = ProviderReading({0, 13, 14, 15, 1, 2, 7, 6, 5, 3, 4, 8, kNotHeld});
constexpr DividendColumns kFMPReading =
    ProviderReading({0, 13, 14, 15, 1, 2, 7, 6, 5, 3, 4, kNotHeld, kNotHeld});

}  // namespace

CGridDividendPeriod::CGridDividendPeriod(std::int32_t sourceId, CProviderGridServices services,
                                         DividendPeriodCursorMaker makeCursor)
    : CProviderMonthGridCtrl(std::move(services)), m_makeCursor(std::move(makeCursor)) {
    m_nSourceId = sourceId;
    m_columns =
        AddProviderGridColumns(GetLayout(), kDividendColumns, [sourceId](const ProviderGridColumn& column) {
            if (sourceId != kEODHD) return true;
            for (const std::int32_t id : kNotForEODHD)
                if (column.catalogueId == id) return false;
            return true;
        });
}

void CGridDividendPeriod::Requery() {
    DividendPeriodQuery query;
    query.sourceName = m_strSourceName;
    query.sourceId = m_nSourceId;
    query.firstDay = m_nFirstDay;
    query.lastDay = m_nLastDay;
    query.retrievedOnly = m_bHistoricWindow && IsProviderSource();
    Bind(MakeCursor(query));
}

std::unique_ptr<IGridCursor> CGridDividendPeriod::MakeCursor(const DividendPeriodQuery& query) {
    if (m_makeCursor) return m_makeCursor(query);
    if (!IsProviderSource()) {
        // The source's historic database, once the historic thread holds it.
        CHistDBManager* database = HasHistoricals(query.sourceName) ? HistoricDatabase(m_nSourceId) : nullptr;
        const CHistDataTables* tables = database ? database->GetDataTables() : nullptr;
        CVDBTableBase* dividends = tables ? tables->GetDividendsTable() : nullptr;
        CVDBTableBase* symbols = database ? database->GetSymbolsTable() : nullptr;
        if (!dividends || !symbols) return nullptr;
        return MakeDividendPeriodGridCursor(dividends, symbols, false, query.firstDay, query.lastDay, false);
    }
    CVDBTableBase* dividends = ProviderTable(m_nSourceId, L"Dividends");
    CVDBTableBase* symbols = ProviderSymbolsTable(m_nSourceId);
    if (!dividends || !symbols) return nullptr;
    return MakeDividendPeriodGridCursor(dividends, symbols, true, query.firstDay, query.lastDay,
                                        query.retrievedOnly);
}

namespace {
const DividendColumns& ReadingOf(std::int32_t sourceId) {
    return sourceId == CGridDividendPeriod::kEODHD ? kEODHDReading
           : sourceId == CGridDividendPeriod::kFMP ? kFMPReading
                                                   : kDividendColumns;
}
}  // namespace

std::span<const ProviderGridColumn> CGridDividendPeriod::DividendReading(std::int32_t sourceId) {
    return std::span<const ProviderGridColumn>(ReadingOf(sourceId)).subspan(kExDate);
}

void CGridDividendPeriod::FillVirtualRow(GridRow& row, std::int32_t index) {
    // What a row reads follows the source current now, whatever the columns were built for.
    FillRowFromColumns(row, index, ReadingOf(m_nSourceId), m_columns);
}

void CGridDividendPeriod::BuildContextMenu() { AppendCopyItems(!m_bHistoricWindow); }

void CGridDividendPeriod::OnContextCommand(UINT id) {
    CProviderMonthGridCtrl::OnContextCommand(id);
    RunRetrieveCommand(id, ColumnIndex(kSymbol), m_nSourceId);
}

bool CGridDividendPeriod::OnDoubleClick(GridHit hit, std::int32_t row) {
    if (m_bHistoricWindow) return false;
    return RetrieveOnDoubleClick(hit, row, ColumnIndex(kSymbol), m_nSourceId);
}
