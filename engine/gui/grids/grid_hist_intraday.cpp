/*
 * Lists the days of a symbol and shows the bars of a chosen one, with two scratch tables as the
 * link between the grids. The date list's Requery finds the symbol and its manager, loads the
 * stored days if needed, rewrites the tables and binds a cursor to the days. Choosing a row sets
 * the selected day and passes it, with the symbol id and the manager, to the owner window. A bar
 * grid just reads IntraOHLCV, so the date list has to requery before it does.
 */
#include "engine/gui/grids/grid_hist_intraday.h"

#include <memory>
#include <mutex>

#include "common/helpers/contract_text.h"
#include "engine/database/cursor_intraday.h"
#include "engine/database/positions_database.h"
#include "engine/database/rec_hist_intraday.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/symbol_period_cache.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/intraday/intraday_manager.h"
#include "engine/quotes/symbol_forms.h"

namespace {

constexpr std::int32_t kEODHD = 1031;
constexpr std::int32_t kInteractiveBrokers = 1004;
constexpr std::int32_t kDateKind = 110;

using Dates = CVDBTableIntraDates;
using Bars = CVDBTableIntraOHLCV;

// clang-format off
const ProviderGridColumn kDateColumns[] = {
    {L"Date", 0, kDateKind, 0, 80, 300301, Dates::kDay, false, true},
};
// The order Open, Close, Low, High is the one traders read these bars in.
const ProviderGridColumn kBarColumns[] = {
    {nullptr, 80005, 0, 0, 80, 0, Bars::kDay, false, true},
    {nullptr, 80006, 0, 0, 80, 0, Bars::kTimeRef},
    {nullptr, 80001, 0, 0, 80, 0, Bars::kOpen},
    {nullptr, 80000, 0, 0, 80, 0, Bars::kClose},
    {nullptr, 80003, 0, 0, 80, 0, Bars::kLow},
    {nullptr, 80002, 0, 0, 80, 0, Bars::kHigh},
    {nullptr, 80004, 0, 0, 80, 0, Bars::kVolume},
    {nullptr, 80007, 0, 0, 80, 0, Bars::kTotalVolume},
    {nullptr, 80037, 0, 0, 80, 0, Bars::kTypicalPrice},
    {nullptr, 80038, 0, 0, 80, 0, Bars::kVwap},
};
// clang-format on

// Rewrites IntraDates with the symbol's stored days (the days record's selection) and the
// manager's live day.
void WriteDates(CVDBTableIntraDates& table, CVDBRecHistSymbol& symbol, CVDBRecHistIntraday& days,
                CIntradayManager& manager) {
    table.Truncate();
    CVDBRecIntraDates writer;
    writer.SetTable(&table);
    writer.SelectDatesForSymbol(&symbol);
    writer.AddDatesFromDays(days);
    CIntradayDayByInterval* oneMinute = manager.GetDaysByInterval(1);
    std::int32_t liveDay = 0;
    {
        // The live day is copied out under the lock and written to the table after the lock is
        // released, so the table write does not hold up other users of the one-minute days. 0
        // stands for no live day.
        std::lock_guard<std::mutex> guard(oneMinute->Lock());
        if (oneMinute->LiveDay()) liveDay = oneMinute->LiveDayNumber();
    }
    if (liveDay > 0) writer.AddDay(liveDay);
    writer.UnlockTable();
}

// The day number a date cell holds; 0 when it holds none.
std::int32_t DayOf(const CjovBCGPGridItem0& cell) {
    const double* day = cell.m_value.Number();
    return day ? static_cast<std::int32_t>(*day) : 0;
}

// Whether the manager holds the stored days of its symbol. A live day that reached the manager
// first marks it loaded without them.
bool HoldsStoredDays(CIntradayManager& manager) {
    if (!manager.IsLoaded()) return false;
    CIntradayDayByInterval* oneMinute = manager.GetDaysByInterval(1);
    std::lock_guard<std::mutex> guard(oneMinute->Lock());
    return oneMinute->HasStoredDays();
}

}  // namespace

CGridHistIntraDateList::CGridHistIntraDateList(CProviderGridServices services)
    : CProviderGridCtrl(std::move(services)) {
    m_columns = AddProviderGridColumns(GetLayout(), kDateColumns);
}

CString CGridHistIntraDateList::NormaliseSymbol(std::int32_t sourceId, const CString& symbol) {
    if (sourceId == kEODHD) return AddUSExchangeSuffix(symbol);
    if (sourceId == kInteractiveBrokers) return SplitContractText(symbol).Symbol;
    return symbol;
}

void CGridHistIntraDateList::InitGrid(std::int32_t sourceId, const CString& symbol) {
    m_nSourceId = sourceId;
    m_strSymbol = NormaliseSymbol(sourceId, symbol);
    // The call must name the base class: this class's own InitGrid() without arguments forwards to
    // this overload, so an unqualified call would recurse without end.
    CProviderGridCtrl::InitGrid();
    Requery();
}

void CGridHistIntraDateList::SetSourceAndSymbol(std::int32_t sourceId, const CString& symbol,
                                                std::int32_t hoursMode) {
    m_nSourceId = sourceId;
    m_strSymbol = symbol;
    m_nHoursMode = hoursMode;
    Requery();
    // Without a manager the window is told at once, so that it can drop the former symbol. With a
    // manager but no selected day nothing is sent until a row is chosen. The selected day outlives
    // a change of symbol.
    if (m_pOwner && (!m_pManager || m_nSelectedDate > 0))
        m_pOwner->ShowSymbol(m_nSymbolId, m_nSelectedDate, m_pManager);
}

void CGridHistIntraDateList::Requery() {
    // This also runs on names that are already normalised, as after InitGrid, so NormaliseSymbol
    // must leave its own result unchanged: for EODHD, ABC becomes ABC.US once and stays so.
    m_strSymbol = NormaliseSymbol(m_nSourceId, m_strSymbol);
    // The manager and the id are found again for every requery: the symbol may have changed.
    m_pManager = nullptr;
    m_nSymbolId = 0;
    CHistDBManager* database = HistoricDatabase(m_nSourceId);
    if (!database || m_strSymbol.IsEmpty()) {
        Bind(nullptr);
        return;
    }
    CPositionsDatabase* positions = PositionsDatabase();
    CVDBTableIntraDates* dates = positions ? positions->IntraDates() : nullptr;
    CVDBTableIntraOHLCV* bars = positions ? positions->IntraOHLCV() : nullptr;
    std::unique_ptr<CVDBRecHistSymbol> symbol = database->FindSymbol(m_strSymbol, L'I', false);
    if (!symbol) {
        AskForHistory();
        // Both scratch tables are emptied so that the days and bars of the former symbol do not
        // stay behind under the new one.
        if (bars) bars->Truncate();
        if (dates) dates->Truncate();
        Bind(nullptr);
        return;
    }
    m_nSymbolId = symbol->GetSymbolId();
    // The cast gives null both when the cache returns nothing and when it returns an object of
    // another type; either way the list is bound to no rows.
    m_pManager = dynamic_cast<CIntradayManager*>(database->GetPeriodCache()->Find(L'I', m_nSymbolId));
    if (!m_pManager) {
        Bind(nullptr);
        return;
    }
    CVDBRecHistIntraday days;
    days.SetTable(database->GetIntradayTable());
    const bool stored = days.SelectSymbol(*symbol);
    if (stored) {
        // Days already held are not loaded again. The loading comes before WriteDates and the
        // export, which both draw on the manager.
        if (!HoldsStoredDays(*m_pManager)) m_pManager->LoadDays(days);
        if (dates) WriteDates(*dates, *symbol, days, *m_pManager);
    }
    // LoadDays and WriteDates both read this record's selection, so its lock is kept until they
    // are done and given up before the history request and the export.
    days.ReleaseLock();
    if (!stored) AskForHistory();
    // The returned objects are not used; the calls stand before the export so that the manager has
    // been asked for each added bar length by the time it writes the bars.
    for (const std::int32_t minutes : m_intervals) m_pManager->GetDaysByInterval(minutes);
    if (bars) m_pManager->ExportToIntraOHLCV(*bars, m_nHoursMode);
    Bind(stored && dates ? std::make_unique<CVDBIntraDatesGridCursor>(dates, symbol->GetPeriodKey(L'I'))
                         : nullptr);
}

void CGridHistIntraDateList::AskForHistory() {
    SendFieldRequests({m_strSymbol}, m_nSourceId, kIntradayCloseField);
}

void CGridHistIntraDateList::FillVirtualRow(GridRow& row, std::int32_t index) {
    if (FillRowFromColumns(row, index, kDateColumns, m_columns)) MarkDateCell(row);
}

void CGridHistIntraDateList::MarkDateCell(GridRow& row) const {
    const size_t column = static_cast<size_t>(DateColumn());
    if (column >= row.items.size()) return;
    CjovBCGPGridItem0& cell = row.items[column];
    // The test for a selected day above 0 is needed because DayOf gives 0 for a cell without a
    // date, which would otherwise match the 0 that means no selection.
    if (m_nSelectedDate > 0 && DayOf(cell) == m_nSelectedDate)
        cell.m_background = kSelectedDateBackground;
    else
        cell.m_background.reset();
}

void CGridHistIntraDateList::OnRowChanged(std::int32_t previousRow) {
    const std::int32_t current = GetCurrentRow();
    GridRow* chosen = current >= 0 && current < GetVirtualRowCount() ? GetVirtualRow(current) : nullptr;
    if (!chosen || static_cast<size_t>(DateColumn()) >= chosen->items.size()) return;
    // The selected day must change before either row is marked, since MarkDateCell compares with
    // it: the chosen row then gains the background and the previous one loses it.
    m_nSelectedDate = DayOf(chosen->items[static_cast<size_t>(DateColumn())]);
    MarkDateCell(*chosen);
    if (previousRow >= 0 && previousRow < GetVirtualRowCount())
        if (GridRow* previous = GetVirtualRow(previousRow)) MarkDateCell(*previous);
    RedrawRows();
    if (m_pOwner && m_pManager && m_pManager->HasDays(m_nSelectedDate))
        m_pOwner->ShowSymbol(m_nSymbolId, m_nSelectedDate, m_pManager);
}

CString CGridHistoricIntra::StateKeyOf(std::int32_t minutes) {
    CString key;
    key.Format(L"HistIntra%d", minutes);
    return key;
}

CString CGridHistoricIntra::CaptionOf(std::int32_t minutes) {
    CString caption;
    caption.Format(L"%d Minute", minutes);
    return caption;
}

CGridHistoricIntra::CGridHistoricIntra(CProviderGridServices services)
    : CProviderGridCtrl(std::move(services)) {
    // Entry i of m_columns is the grid index of kBarColumns[i], so FillVirtualRow has to pass this
    // same table, and a reordering there changes what ColumnIndex(i) refers to.
    m_columns = AddProviderGridColumns(GetLayout(), kBarColumns);
}

void CGridHistoricIntra::SetDayAndInterval(std::int32_t symbolId, const CString& symbol, std::int32_t date,
                                           std::int32_t minutes, std::int32_t hoursMode) {
    m_nSymbolId = symbolId;
    m_strSymbol = symbol;
    m_nDate = date;
    m_nInterval = minutes;
    m_nHoursMode = hoursMode;
    Requery();
}

void CGridHistoricIntra::Requery() {
    CPositionsDatabase* positions = PositionsDatabase();
    CVDBTableIntraOHLCV* bars = positions ? positions->IntraOHLCV() : nullptr;
    Bind(bars ? std::make_unique<CVDBIntraBarsGridCursor>(bars, m_nSymbolId, m_nDate, m_nInterval,
                                                          m_nHoursMode)
              : nullptr);
}

void CGridHistoricIntra::FillVirtualRow(GridRow& row, std::int32_t index) {
    FillRowFromColumns(row, index, kBarColumns, m_columns);
}
