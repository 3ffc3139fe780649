#include "engine/database/cursor_bulk.h"

#include "engine/database/grid_cursor_source.h"
#include "engine/database/table_base.h"

namespace {
// Bulk_Historic's symbol and day columns, and the key of either symbols table.
constexpr std::int32_t kBulkSymbol = 0;
constexpr std::int32_t kBulkDate = 1;
constexpr std::int32_t kSymbolKey = 0;
}  // namespace

CVDBCursorEODHDHistoricBulk::CVDBCursorEODHDHistoricBulk(CVDBTableBase* bulk, CVDBTableBase* symbols)
    : CVDBCursor(bulk, kBulkDate) {
    joinedTable_ = symbols;
    if (!bulk || !symbols) return;
    CString join;
    join.Format(L" left outer join %s on %s =%s", symbols->GetTableName().GetString(),
                bulk->GetFieldName(kBulkSymbol, true).GetString(),
                symbols->GetFieldName(kSymbolKey, true).GetString());
    baseSelect_ += join;
    defaultOrder_.Format(L" order by %s asc", ColumnName(kBulkSymbol).GetString());
}

void CVDBCursorEODHDHistoricBulk::SetKeyRange(std::int32_t day) {
    if (!table_) return;
    keyParameters_.clear();
    keyTerm_.Empty();
    if (day == 0) return;
    keyTerm_.Format(L" %s = %d", ColumnName(kBulkDate, true).GetString(), day);
}

std::unique_ptr<IGridCursor> MakeBulkDayGridCursor(CVDBTableBase* bulk, CVDBTableBase* symbols,
                                                   std::int32_t day) {
    auto cursor = std::make_unique<CVDBCursorEODHDHistoricBulk>(bulk, symbols);
    cursor->SetKeyRange(day);
    return std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), false);
}
