#include "engine/gui/grids/grid_eodhd_earnings_period.h"

#include "engine/database/cursor_earnings.h"
#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/providers/fmp/threads/fmp_thread.h"

namespace {

constexpr std::int32_t kText = 101;
constexpr std::int32_t kWidth = 100;

// The cursor fields are EODHDEarnings' columns and the names its schema gives the joined symbols
// columns (14 exchange, 15 country, 16 name).
// clang-format off
const ProviderGridColumn kPeriodColumns[] = {
    {L"Symbol", 0, kText, 0, kWidth, 300605, 0},
    {L"Name", 0, kText, 0, 140, 300606, 16},
    {L"Exchange", 0, kText, 0, kWidth, 300607, 14},
    {L"Country", 0, kText, 0, kWidth, 300702, 15},
    {nullptr, 70200, 0, 0, kWidth, 0, 2},
    {nullptr, 70201, 0, 0, kWidth, 0, 1},
    {nullptr, 70202, 0, 0, kWidth, 0, 3},
    {nullptr, 70204, 0, 0, kWidth, 0, 4},
    {nullptr, 70205, 0, 0, kWidth, 0, 5},
    {nullptr, 70211, 0, 0, kWidth, 0, 6},
    {nullptr, 70208, 0, 0, kWidth, 0, 7},
    {nullptr, 70212, 0, 0, kWidth, 0, 8},
};
// clang-format on

}  // namespace

CGridEODHDEarningsPeriod::CGridEODHDEarningsPeriod(std::int32_t sourceId, CProviderGridServices services)
    : CProviderMonthGridCtrl(std::move(services)) {
    m_nSourceId = sourceId;
    m_columns = AddProviderGridColumns(GetLayout(), kPeriodColumns);
}

void CGridEODHDEarningsPeriod::Requery() {
    const bool provider = m_strSourceName == L"EODHD" || m_strSourceName == L"FMP";
    if (!provider || !HasHistoricals(m_strSourceName)) {
        Bind(nullptr);
        return;
    }
    CVDBTableBase* earnings = nullptr;
    CVDBTableBase* symbols = nullptr;
    if (m_nSourceId == CEODHDThread::kSourceId || m_nSourceId == CFMPThread::kSourceId) {
        earnings = ProviderTable(m_nSourceId, L"EODHDEarnings");
        symbols = ProviderTable(m_nSourceId,
                                m_nSourceId == CEODHDThread::kSourceId ? L"EODHDSymbols" : L"FMPSymbols");
    }
    Bind(MakeEarningsPeriodGridCursor(earnings, symbols, m_nFirstDay, m_nLastDay, m_bHistoricWindow));
}

void CGridEODHDEarningsPeriod::FillVirtualRow(GridRow& row, std::int32_t index) {
    FillRowFromColumns(row, index, kPeriodColumns, m_columns);
}

void CGridEODHDEarningsPeriod::BuildContextMenu() { AppendCopyItems(true); }

void CGridEODHDEarningsPeriod::OnContextCommand(UINT id) {
    CProviderMonthGridCtrl::OnContextCommand(id);
    RunRetrieveCommand(id, ColumnIndex(kSymbol), CEODHDThread::kSourceId);
}

bool CGridEODHDEarningsPeriod::OnDoubleClick(GridHit hit, std::int32_t row) {
    return RetrieveOnDoubleClick(hit, row, ColumnIndex(kSymbol), CEODHDThread::kSourceId);
}
