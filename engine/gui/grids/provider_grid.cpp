/*
 * Connects provider grids to the engine and to their cursors. FromEngine wraps the global document
 * and options in functions that look the engine's state up at each call, and the grid reaches the
 * engine only through them. Bind and RerunQuery both clear the row cache, run the cursor and
 * report a row count; rows are then read one at a time by FillRowFromColumns. The Retrieve paths
 * turn cell texts into symbols and end in SendFieldRequests.
 */
#include "engine/gui/grids/provider_grid.h"

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "engine/core/date_helpers.h"
#include "engine/core/engine_workers.h"
#include "engine/gui/global_doc_access.h"
#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/historic/thread/historicals.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/providers/fmp/threads/fmp_thread.h"
#include "engine/providers/schwab/threads/schwab_thread.h"
#include "engine/providers/tradier/threads/tradier_thread.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

namespace {
constexpr std::int32_t kUseAlternateFont = 69;
constexpr std::int32_t kHeaderLines = 2;
constexpr std::int32_t kTradier = 1002;
constexpr std::int32_t kSchwab = 1028;
constexpr std::int32_t kWholeDayKind = 110;
constexpr std::int32_t kDateKind = 109;

// The provider's updater, when it runs with its database open.
CVDBTableBase* RunningProviderTable(std::int32_t sourceId, const wchar_t* table) {
    CGlobalDoc* doc = GetGlobalDocument();
    if (!doc) return nullptr;
    if (sourceId == CEODHDThread::kSourceId) {
        // The cast gives null both for a missing worker and for one of another type, so a single
        // test covers both before the database is asked for a table.
        auto* thread = dynamic_cast<CEODHDThread*>(doc->m_pEODHD);
        return thread && thread->IsDatabaseReady() ? thread->Table(table) : nullptr;
    }
    if (sourceId == CFMPThread::kSourceId) {
        auto* thread = dynamic_cast<CFMPThread*>(doc->m_pFMP);
        return thread && thread->IsDatabaseReady() ? thread->Table(table) : nullptr;
    }
    // Any other id leaves the broker null, and the null passes through the cast to a null result.
    IEngineWorker* broker = sourceId == kSchwab    ? doc->m_pSchwab
                            : sourceId == kTradier ? doc->m_pTradier
                                                   : nullptr;
    auto* thread = dynamic_cast<CBrokerOptionUpdaterThread*>(broker);
    return thread && thread->IsDatabaseReady() ? thread->Table(table) : nullptr;
}
}  // namespace

CProviderGridServices CProviderGridServices::FromEngine() {
    CProviderGridServices services;
    services.sourceIdOf = [](const CString& name) {
        const CGlobalOptions* options = GetGlobalOptions();
        return options ? options->GetHistoricSourceList().GetSourceId(name) : -1;
    };
    services.routeRequest = [](CRequestArray& request) {
        if (CGlobalDoc* doc = GetGlobalDocument()) doc->RouteRequest(request);
    };
    services.useLargerFont = [] {
        const CGlobalOptions* options = GetGlobalOptions();
        return options && options->GetLongOption(kUseAlternateFont) == 1;
    };
    // Holds its own copy of sourceIdOf, so it still works once this local object is gone. The copy
    // is made here, so sourceIdOf must be assigned first; an empty copy would throw when called.
    services.hasHistoricals = [sourceIdOf = services.sourceIdOf](const CString& name) {
        CGlobalDoc* doc = GetGlobalDocument();
        const std::int32_t id = sourceIdOf(name);
        // The id test stops the -1 of an unknown name before it reaches the historic thread.
        return doc && doc->m_pHistoric && id >= 0 && doc->m_pHistoric->GetHistoricalsObject(id) != nullptr;
    };
    services.providerTable = RunningProviderTable;
    services.historicDatabase = [](std::int32_t sourceId) -> CHistDBManager* {
        CGlobalDoc* doc = GetGlobalDocument();
        auto* thread = doc ? dynamic_cast<CHistoricThread*>(doc->m_pHistoric) : nullptr;
        CHistoricals* historicals = thread ? thread->GetHistoricalsById(sourceId) : nullptr;
        return historicals ? &historicals->GetDatabase() : nullptr;
    };
    services.positionsDatabase = []() -> CPositionsDatabase* {
        CGlobalDoc* doc = GetGlobalDocument();
        return doc ? doc->GetPositionsDatabase() : nullptr;
    };
    services.symbolListsLoaded = [](std::int32_t sourceId) {
        if (sourceId == CEODHDThread::kSourceId) return GetEODHDRequestCatalog().StartupJobsDone.load();
        if (sourceId == CFMPThread::kSourceId) return GetFMPRequestCatalog().symbolListsDone.load();
        return false;
    };
    // Unlike the functions above, the catalogue pointer is read once, here, and stays null when
    // there are no options yet.
    if (const CGlobalOptions* options = GetGlobalOptions()) services.catalog = options->GetFieldCatalog();
    return services;
}

CProviderGridCtrl::CProviderGridCtrl(CProviderGridServices services) : m_services(std::move(services)) {
    m_bExtendedHeader = true;
    m_bDatabaseMode = true;
    // Reads the member because the parameter has been moved from. Done in the base constructor, so
    // the layout has its catalogue before a derived constructor adds columns.
    GetLayout().SetCatalog(m_services.catalog);
}

void CProviderGridCtrl::InitGrid() {
    // Overrides the fixed flag that the column table gave the first column; a layout without
    // columns is left alone.
    if (CGridColumnInfo* first = GetLayout().GetColumn(0)) first->m_bFixed = true;
    m_bContextMenuEnabled = true;
    m_bLargerFont = m_services.useLargerFont && m_services.useLargerFont();
    // Dropping the cursor and reporting zero rows go together, so no row is asked of a cursor that
    // is gone.
    m_pCursor.reset();
    AfterQuery(0);
    GetColumnsInfo().SetHeaderLineCount(kHeaderLines);
    SetupGrid();
}

void CProviderGridCtrl::Bind(std::unique_ptr<IGridCursor> cursor) {
    // Cached rows came from the old cursor, so they go before it is replaced; the assignment then
    // destroys that cursor.
    ClearRowCache();
    m_pCursor = std::move(cursor);
    RunCursor();
    // The count is read only after the query has run, since the new cursor has no result before
    // that.
    AfterQuery(m_pCursor ? m_pCursor->GetRowCount() : 0);
}

void CProviderGridCtrl::RerunQuery() {
    ClearRowCache();
    RunCursor();
    AfterQuery(GetVirtualRowCount());
}

void CProviderGridCtrl::RunCursor() {
    if (!m_pCursor) return;
    // Requery takes list objects, not pointers, so a grid without filters or sorts passes these
    // empty ones, built once and shared by all grids.
    static const CGridColumnFilterList noFilters;
    static const CGridColDBSortList noSorts;
    m_pCursor->Requery(GetFilterList() ? *GetFilterList() : noFilters,
                       GetSortList() ? *GetSortList() : noSorts);
}

void CProviderGridCtrl::SetSource(const CString& sourceName) {
    m_strSourceName = sourceName;
    m_nSourceId = m_services.sourceIdOf ? m_services.sourceIdOf(sourceName) : -1;
}

void CProviderGridCtrl::SendRetrieve(const std::vector<CString>& symbols, std::int32_t sourceId) {
    SendFieldRequests(symbols, sourceId, kHistoricCloseField);
}

void CProviderGridCtrl::SendFieldRequests(const std::vector<CString>& symbols, std::int32_t sourceId,
                                          LONG fieldId) {
    if (!m_services.routeRequest) return;
    // Each symbol gets a fresh request, so nothing carries over from the one before. An empty list
    // sends nothing, and a repeated symbol is requested again.
    for (const CString& symbol : symbols) {
        CRequestArray request;
        BuildFieldRequest(request, symbol, sourceId, fieldId, -1, 0);
        m_services.routeRequest(request);
    }
}

void CProviderGridCtrl::AppendCopyItems(bool withRetrieve) {
    AppendContextMenuItem(kCopy, L"Copy");
    AppendContextMenuItem(kCopyWithHeaders, L"Copy (with headers)");
    if (withRetrieve) AppendContextMenuItem(kRetrieve, L"Retrieve");
}

void CProviderGridCtrl::RunRetrieveCommand(UINT id, std::int32_t symbolColumn, std::int32_t sourceId) {
    // Id 2000 sends requests and redraws, 2001 to 2003 only redraw, and 1999 or 2004 returns here.
    if (id < kRetrieve || id > kLastRetrieveCommand) return;
    if (id == kRetrieve) SendRetrieve(SelectedTexts(symbolColumn), sourceId);
    RedrawRows();
}

bool CProviderGridCtrl::RetrieveOnDoubleClick(GridHit hit, std::int32_t row, std::int32_t symbolColumn,
                                              std::int32_t sourceId) {
    if (hit == GridHit::Nothing) return false;
    // True means the click is handled, even when nothing is sent: with 10 rows, a cell hit on row
    // 10 returns true without a request.
    if (hit != GridHit::Cell || row < 0 || row >= GetVirtualRowCount()) return true;
    SendRetrieve({GetCellText(row, symbolColumn).text}, sourceId);
    return true;
}

std::vector<CString> CProviderGridCtrl::SelectedTexts(std::int32_t column) {
    std::vector<CString> texts;
    for (const GridRange& range : CollectSelectedRows()) {
        // A range whose top row is no longer within the grid's rows is skipped, so the result can
        // be shorter than the selection.
        if (range.top < 0 || range.top >= GetVirtualRowCount()) continue;
        texts.push_back(GetCellText(range.top, column).text);
    }
    return texts;
}

bool CProviderGridCtrl::FillRowFromColumns(GridRow& row, std::int32_t index,
                                           std::span<const ProviderGridColumn> columns,
                                           const std::vector<std::int32_t>& indexes) {
    IGridCursor* cursor = GetCursor();
    if (!cursor) return false;
    // Constructed before the seek and destroyed on every return path, so it spans all reads of
    // this row.
    const GridCursorRowReads reads(*cursor);
    if (!cursor->SeekRow(index)) return false;
    // Entry n of both lists describes the same column; the loop ends with the shorter list.
    for (size_t n = 0; n < columns.size() && n < indexes.size(); ++n) {
        const std::int32_t item = indexes[n];
        if (item == kNoColumn || static_cast<size_t>(item) >= row.items.size()) continue;
        const std::int32_t field = columns[n].cursorField;
        CjovBCGPGridItem0& cell = row.items[static_cast<size_t>(item)];
        GridCellValue& value = cell.m_value;
        // Handled before any cursor read, because the source does not hold this field. The cell's
        // present type picks the blank, so a number cell stays a number.
        if (columns[n].read == ProviderCellRead::kEmpty) {
            value = value.Text() ? GridCellValue(CString()) : GridCellValue(0.0);
            continue;
        }
        if (columns[n].read == ProviderCellRead::kYesNo) {
            value = GridCellValue(CString(cursor->GetNumber(field) != 0 ? L"Yes" : L"No"));
            continue;
        }
        if (value.Text()) {
            value = GridCellValue(cursor->GetText(field));
            continue;
        }
        // The row's items were made from the layout: each knows its column.
        const CGridColumnInfo* info = cell.m_pColumn;
        // Date columns lose their time of day: 45000.75 is stored as 45000. A cell without column
        // info keeps the number unchanged.
        const bool wholeDay = info && (info->m_nFormat == kWholeDayKind || info->m_nFormat == kDateKind);
        const double number = cursor->GetNumber(field);
        value = GridCellValue(wholeDay ? static_cast<double>(static_cast<std::int64_t>(number)) : number);
    }
    return true;
}

CVDBTableBase* CProviderGridCtrl::ProviderSymbolsTable(std::int32_t sourceId) const {
    return ProviderTable(sourceId, sourceId == CFMPThread::kSourceId ? L"FMPSymbols" : L"EODHDSymbols");
}

// Works for any month length. In a leap year's February, day 45337 gives first = 45323; 45323 + 31
// = 45354 is 3 March, whose month starts at 45352, so last = 45351, the 29th.
void CProviderGridCtrl::MonthBounds(std::int32_t date, std::int32_t& first, std::int32_t& last) {
    first = FirstDayOfMonth(date);
    // 31 days on from the 1st always lands in the next month.
    last = FirstDayOfMonth(first + 31) - 1;
}
