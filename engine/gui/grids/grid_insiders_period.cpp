#include "engine/gui/grids/grid_insiders_period.h"

#include <iterator>

#include "engine/database/cursor_insiders.h"

namespace {

constexpr std::int32_t kText = 101;
// The cursor fields are the InsiderTransactions columns; 16 to 18 are the joined symbol columns.
// clang-format off
const ProviderGridColumn kInsiderColumns[] = {
    {L"Symbol", 0, kText, 0, 100, 300605, 0, false, true},
    {L"Name", 0, kText, 0, 140, 300606, 18},
    {L"Exchange", 0, kText, 0, 100, 300607, 16},
    {L"Country", 0, kText, 0, 100, 300702, 17},
    {nullptr, 72000, 0, 0, 100, 0, 1},
    {nullptr, 72001, 0, 0, 100, 0, 2},
    {nullptr, 72002, 0, 0, 100, 0, 3},
    {nullptr, 72013, 0, 0, 100, 0, 12},
    {nullptr, 72014, 0, 0, 100, 0, 13},
    {nullptr, 72003, 0, 0, 100, 0, 4},
    {nullptr, 72012, 0, 0, 100, 0, 11},
    {nullptr, 72004, 0, 0, 100, 0, 5},
    {nullptr, 72005, 0, 0, 100, 0, 6},
    {nullptr, 72006, 0, 0, 100, 0, 7},
    {nullptr, 72007, 0, 0, 100, 0, 8},
    {nullptr, 72008, 0, 0, 100, 0, 9},
    {nullptr, 72009, 0, 0, 100, 0, 10},
};
// clang-format on
static_assert(std::size(kInsiderColumns) == CGridInsidersPeriod::kColumnCount);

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
