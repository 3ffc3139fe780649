#include "engine/gui/grids/grid_insiders_period.h"

#include <array>

#include "engine/database/cursor_insiders.h"
#include "engine/gui/grids/grid_insiders.h"
#include "engine/gui/grids/insider_columns.h"

namespace {

constexpr std::int32_t kText = 101;
// The cursor fields are the InsiderTransactions columns; 16 to 18 are the joined symbol columns.
// clang-format off
constexpr std::array<ProviderGridColumn, 4> kSymbolColumns = {{
    {L"Symbol", 0, kText, 0, 100, 300605, 0, false, true},
    {L"Name", 0, kText, 0, 140, 300606, 18},
    {L"Exchange", 0, kText, 0, 100, 300607, 16},
    {L"Country", 0, kText, 0, 100, 300702, 17},
}};
// clang-format on
constexpr auto kInsiderColumns = JoinColumns(kSymbolColumns, insider_columns::kTransactions<100>);
static_assert(kInsiderColumns.size() == CGridInsidersPeriod::kColumnCount);
// The transaction columns follow the symbol's in the order of the per-symbol grid.
static_assert(CGridInsidersPeriod::kDate == kSymbolColumns.size() + CGridInsiderTransactions::kDate);
static_assert(CGridInsidersPeriod::kSecLink == kSymbolColumns.size() + CGridInsiderTransactions::kSecLink);

}  // namespace

CGridInsidersPeriod::CGridInsidersPeriod(const InsidersPeriodMember& member, CProviderGridServices services)
    : CProviderMonthGridCtrl(std::move(services)), m_member(member) {
    m_columns = AddProviderGridColumns(GetLayout(), kInsiderColumns);
}

void CGridInsidersPeriod::Requery() {
    if (m_strSourceName != m_member.acceptedSource || !HasHistoricals(m_strSourceName)) {
        Bind(nullptr);
        return;
    }
    // Tables that are not open (the updater is not running) give a cursor without rows.
    Bind(MakeInsidersPeriodGridCursor(ProviderTable(m_member.sourceId, L"InsiderTransactions"),
                                      ProviderTable(m_member.sourceId, m_member.symbolsTable), m_nFirstDay,
                                      m_nLastDay));
}

void CGridInsidersPeriod::FillVirtualRow(GridRow& row, std::int32_t index) {
    FillRowFromColumns(row, index, kInsiderColumns, m_columns);
}

void CGridInsidersPeriod::BuildContextMenu() { AppendCopyItems(true); }

void CGridInsidersPeriod::OnContextCommand(UINT id) {
    CProviderMonthGridCtrl::OnContextCommand(id);
    RunRetrieveCommand(id, ColumnIndex(kSymbol), m_member.sourceId);
}

bool CGridInsidersPeriod::OnDoubleClick(GridHit hit, std::int32_t row) {
    return RetrieveOnDoubleClick(hit, row, ColumnIndex(kSymbol), m_member.sourceId);
}
