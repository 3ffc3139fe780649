#include "engine/database/cursor_earnings.h"

#include "engine/database/grid_cursor_source.h"
#include "engine/database/table_base.h"

namespace {
// Every earnings table keys its rows by symbol in column 0 and by fiscal end date in column 1.
constexpr std::int32_t kSymbolKey = 0;
constexpr std::int32_t kFiscalEndDate = 1;
// The symbols tables' key.
constexpr std::int32_t kSymbolsKey = 0;
}  // namespace

CVDBCursorNewestFiscalFirst::CVDBCursorNewestFiscalFirst(CVDBTableBase* table)
    : CVDBCursor(table, kSymbolKey) {
    if (table_) defaultOrder_.Format(L" order by %s desc", ColumnName(kFiscalEndDate).GetString());
}

CVDBCursorEODHDEarningsPeriod::CVDBCursorEODHDEarningsPeriod(CVDBTableBase* earnings, CVDBTableBase* symbols)
    : CVDBCursor(earnings, kReportDate) {
    joinedTable_ = symbols;
    periodDateColumn_ = kReportDate;
    // Without its symbols table the period and status terms cannot be set: no rows rather than
    // every report of every period.
    if (!earnings || !symbols) {
        baseSelect_.Empty();
        return;
    }
    CString join;
    join.Format(L" left outer join %s on %s =%s", symbols->GetTableName().GetString(),
                earnings->GetFieldName(kSymbolKey, true).GetString(),
                symbols->GetFieldName(kSymbolsKey, true).GetString());
    baseSelect_ += join;
    defaultOrder_.Format(L" order by %s asc", ColumnName(kSymbolKey).GetString());
}

std::unique_ptr<IGridCursor> MakeEarningsGridCursor(CVDBTableBase* earnings, const CString& symbol) {
    return MakeSymbolKeyedGridCursor<CVDBCursorEODHDEarnings>(earnings, symbol);
}

std::unique_ptr<IGridCursor> MakeEarningsYGridCursor(CVDBTableBase* earningsY, const CString& symbol) {
    return MakeSymbolKeyedGridCursor<CVDBCursorEODHDEarningsY>(earningsY, symbol);
}

std::unique_ptr<IGridCursor> MakeEarningsTrendGridCursor(CVDBTableBase* trend, const CString& symbol) {
    return MakeSymbolKeyedGridCursor<CVDBCursorEODHDEarningsTrend>(trend, symbol);
}

std::unique_ptr<IGridCursor> MakeEarningsPeriodGridCursor(CVDBTableBase* earnings, CVDBTableBase* symbols,
                                                          std::int32_t first, std::int32_t last,
                                                          bool retrievedOnly) {
    auto cursor = std::make_unique<CVDBCursorEODHDEarningsPeriod>(earnings, symbols);
    cursor->SetPeriodFilter(first, last, retrievedOnly);
    return std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), false);
}
