#include "engine/gui/grids/grid_bulk_day.h"

#include <iterator>

#include "engine/database/cursor_bulk.h"

namespace {

constexpr std::int32_t kText = 101;
constexpr std::int32_t kNumber = 102;
// The columns a grid built for any source but EODHD has: the first thirteen of the table.
constexpr size_t kSharedColumns = CGridEODHDPeriod::kMarketCap;

// The cursor fields are Bulk_Historic's numbering, its computed change columns (18 to 20) and
// the names its schema gives the joined symbols columns (23 to 25).
// clang-format off
const ProviderGridColumn kBulkDayColumns[] = {
    {L"Symbol", 0, kText, 0, 100, 300605, 0, false, true},
    {L"Name", 0, kText, 0, 140, 300606, 25},
    {L"Exchange", 0, kText, 0, 100, 300607, 23},
    {L"Country", 0, kText, 0, 100, 300702, 24},
    {nullptr, 10001, 0, 0, 100, 0, 2},
    {nullptr, 10002, 0, 0, 100, 0, 3},
    {nullptr, 10003, 0, 0, 100, 0, 4},
    {nullptr, 10000, 0, 0, 100, 0, 5},
    {nullptr, 10087, 0, 0, 100, 0, 6},
    {nullptr, 10004, 0, 0, 100, 0, 7},
    {nullptr, 149, 0, 0, 100, 0, 18},
    {nullptr, 115, 0, 0, 100, 0, 19},
    {L"Diff Adj Unadj", 0, kNumber, 2, 100, 300707, 20},
    {L"Market Cap", 0, kNumber, 2, 100, 300708, 8},
    {L"EMA 50 day", 0, kNumber, 2, 100, 300709, 9},
    {L"EMA 200 day", 0, kNumber, 2, 100, 300710, 10},
    {L"High 250 day", 0, kNumber, 2, 100, 300711, 11},
    {L"Low 250 day", 0, kNumber, 2, 100, 300712, 12},
    {L"Ave Vol 14 day", 0, kNumber, 2, 100, 300713, 13},
    {L"Ave Vol 50 day", 0, kNumber, 2, 100, 300714, 14},
    {L"Ave Vol 200 day", 0, kNumber, 2, 100, 300715, 15},
    {L"Type", 0, kText, 0, 100, 300705, 17},
    {L"Beta", 0, kNumber, 2, 100, 300717, 16},
};
// clang-format on
static_assert(std::size(kBulkDayColumns) == CGridEODHDPeriod::kColumnCount);

// Day 0 (30 December 1899) was a Saturday.
constexpr std::int32_t kSaturday = 0;
constexpr std::int32_t kSunday = 1;
std::int32_t WeekdayOf(std::int32_t day) { return ((day % 7) + 7) % 7; }

}  // namespace

CGridEODHDPeriod::CGridEODHDPeriod(std::int32_t sourceId, CProviderGridServices services)
    : CProviderGridCtrl(std::move(services)) {
    m_nSourceId = sourceId;
    m_table = std::span<const ProviderGridColumn>(kBulkDayColumns);
    if (sourceId != kEODHD) m_table = m_table.first(kSharedColumns);
    m_columns = AddProviderGridColumns(GetLayout(), m_table);
}

std::int32_t CGridEODHDPeriod::WeekdayOnOrBefore(std::int32_t day) {
    if (WeekdayOf(day) == kSunday) --day;
    if (WeekdayOf(day) == kSaturday) --day;
    return day;
}

void CGridEODHDPeriod::SetSourceAndDay(const CString& sourceName, std::int32_t date) {
    // Only the name: the tables and the Retrieve source stay those the grid was built for.
    m_strSourceName = sourceName;
    // 0 asks for every day, not for a weekend day of 1899.
    m_nDay = date == 0 ? 0 : WeekdayOnOrBefore(date);
    Requery();
}

void CGridEODHDPeriod::Requery() {
    CVDBTableBase* bulk = nullptr;
    CVDBTableBase* symbols = nullptr;
    if (HasHistoricals(m_strSourceName) && (m_nSourceId == kEODHD || m_nSourceId == kFMP)) {
        bulk = ProviderTable(m_nSourceId, L"Bulk_Historic");
        symbols = ProviderSymbolsTable(m_nSourceId);
    }
    Bind(MakeBulkDayGridCursor(bulk, symbols, m_nDay));
}

void CGridEODHDPeriod::FillVirtualRow(GridRow& row, std::int32_t index) {
    FillRowFromColumns(row, index, m_table, m_columns);
}

void CGridEODHDPeriod::BuildContextMenu() { AppendCopyItems(true); }

void CGridEODHDPeriod::OnContextCommand(UINT id) {
    CProviderGridCtrl::OnContextCommand(id);
    RunRetrieveCommand(id, ColumnIndex(kSymbol), m_nSourceId);
}

bool CGridEODHDPeriod::OnDoubleClick(GridHit hit, std::int32_t row) {
    return RetrieveOnDoubleClick(hit, row, ColumnIndex(kSymbol), m_nSourceId);
}
