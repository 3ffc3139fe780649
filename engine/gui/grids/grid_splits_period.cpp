#include "engine/gui/grids/grid_splits_period.h"

#include <iterator>

#include "engine/database/cursor_corporate.h"

namespace {

constexpr std::int32_t kText = 101;
// The cursor fields are the BulkSplits columns; 6 to 8 are the joined FMPSymbols columns.
// clang-format off
const ProviderGridColumn kSplitColumns[] = {
    {L"Symbol", 0, kText, 0, 80, 300605, 0},
    {L"Name", 0, kText, 0, 80, 300606, 6},
    {L"Exchange", 0, kText, 0, 80, 300607, 7},
    {L"Country", 0, kText, 0, 100, 300702, 8},
    {nullptr, 70100, 0, 0, 80, 0, 1},
    {nullptr, 70101, 0, 0, 80, 0, 2},
    {nullptr, 70102, 0, 0, 80, 0, 3},
};
// clang-format on
static_assert(std::size(kSplitColumns) == CGridSplitsPeriod::kColumnCount);

}  // namespace

CGridSplitsPeriod::CGridSplitsPeriod(CProviderGridServices services)
    : CProviderMonthGridCtrl(std::move(services)) {
    m_nSourceId = kFMP;
    m_columns = AddProviderGridColumns(GetLayout(), kSplitColumns);
}

void CGridSplitsPeriod::Requery() {
    if (m_nSourceId != kFMP || !HasHistoricals(m_strSourceName)) {
        Bind(nullptr);
        return;
    }
    // Every symbol's splits, not only the retrieved symbols'. Tables that are not open (the FMP
    // updater is not running) give a cursor without rows.
    Bind(MakeBulkSplitsPeriodGridCursor(ProviderTable(kFMP, L"BulkSplits"),
                                        ProviderTable(kFMP, L"FMPSymbols"), m_nFirstDay, m_nLastDay, false));
}

void CGridSplitsPeriod::FillVirtualRow(GridRow& row, std::int32_t index) {
    if (m_nSourceId != kFMP) return;
    FillRowFromColumns(row, index, kSplitColumns, m_columns);
}

void CGridSplitsPeriod::BuildContextMenu() { AppendCopyItems(true); }

void CGridSplitsPeriod::OnContextCommand(UINT id) {
    CProviderMonthGridCtrl::OnContextCommand(id);
    RunRetrieveCommand(id, ColumnIndex(kSymbol), m_nSourceId);
}

bool CGridSplitsPeriod::OnDoubleClick(GridHit hit, std::int32_t row) {
    return RetrieveOnDoubleClick(hit, row, ColumnIndex(kSymbol), m_nSourceId);
}
