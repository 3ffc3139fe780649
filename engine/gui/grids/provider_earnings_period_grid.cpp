/*
 * Shows one month of stored earnings reports: Requery chooses the provider's tables and binds a
 * cursor over them, and FillVirtualRow later copies single rows out of that cursor. The column
 * table and the layout indexes built from it in the constructor stay in the same order, which both
 * the row filling and the Retrieve commands rely on.
 */
#include "engine/gui/grids/provider_earnings_period_grid.h"

#include "engine/database/cursor_earnings.h"
#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/providers/fmp/threads/fmp_thread.h"

namespace {
// Every earnings period table begins with the symbol.
constexpr size_t kSymbolRow = 0;
}  // namespace

CProviderEarningsPeriodGridCtrl::CProviderEarningsPeriodGridCtrl(std::int32_t sourceId,
                                                                 CProviderGridServices services,
                                                                 std::span<const ProviderGridColumn> columns,
                                                                 bool retrievedOnlyInHistoricWindow)
    : CProviderMonthGridCtrl(std::move(services)),
      m_table(columns),
      m_bRetrievedOnlyInHistoricWindow(retrievedOnlyInHistoricWindow) {
    // A starting id only: SetSource replaces it with the id it looks up for the source name.
    m_nSourceId = sourceId;
    m_columns = AddProviderGridColumns(GetLayout(), m_table);
}

void CProviderEarningsPeriodGridCtrl::Requery() {
    const bool provider = m_strSourceName == L"EODHD" || m_strSourceName == L"FMP";
    // Binding null drops the cursor of the previous source or month, so its rows do not stay on
    // screen.
    if (!provider || !HasHistoricals(m_strSourceName)) {
        Bind(nullptr);
        return;
    }
    CVDBTableBase* earnings = nullptr;
    CVDBTableBase* symbols = nullptr;
    if (m_nSourceId == CEODHDThread::kSourceId || m_nSourceId == CFMPThread::kSourceId) {
        earnings = ProviderTable(m_nSourceId, L"EODHDEarnings");
        symbols = ProviderSymbolsTable(m_nSourceId);
    }
    // The retrieved-only limit needs both flags. InitGrid sets the window flag, so it has to run
    // before the requery that should use it.
    Bind(MakeEarningsPeriodGridCursor(earnings, symbols, m_nFirstDay, m_nLastDay,
                                      m_bHistoricWindow && m_bRetrievedOnlyInHistoricWindow));
}

void CProviderEarningsPeriodGridCtrl::FillVirtualRow(GridRow& row, std::int32_t index) {
    FillRowFromColumns(row, index, m_table, m_columns);
}

void CProviderEarningsPeriodGridCtrl::BuildContextMenu() { AppendCopyItems(true); }

void CProviderEarningsPeriodGridCtrl::OnContextCommand(UINT id) {
    // The base sees every id first; RunRetrieveCommand then ignores those outside its own range.
    CProviderMonthGridCtrl::OnContextCommand(id);
    RunRetrieveCommand(id, ColumnAt(kSymbolRow), CEODHDThread::kSourceId);
}

bool CProviderEarningsPeriodGridCtrl::OnDoubleClick(GridHit hit, std::int32_t row) {
    return RetrieveOnDoubleClick(hit, row, ColumnAt(kSymbolRow), CEODHDThread::kSourceId);
}
