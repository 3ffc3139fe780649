#include "engine/database/cursor_constituents.h"

#include "engine/database/grid_cursor_source.h"
#include "engine/database/table_base.h"

namespace {
// Both tables: column 0 the index symbol, column 1 the member symbol.
constexpr std::int32_t kIndexSymbol = 0;
constexpr std::int32_t kMemberSymbol = 1;
}  // namespace

CVDBCursorEODHDConstituents::CVDBCursorEODHDConstituents(CVDBTableBase* table)
    : CVDBCursor(table, kIndexSymbol) {
    if (table_) defaultOrder_.Format(L" order by %s asc", ColumnName(kMemberSymbol).GetString());
}

std::unique_ptr<IGridCursor> MakeEODHDConstituentsGridCursor(CVDBTableBase* table, const CString& indexSymbol,
                                                             bool historic) {
    std::unique_ptr<CVDBCursorEODHDConstituents> cursor =
        historic ? std::make_unique<CVDBCursorEODHDConstituentsHist>(table)
                 : std::make_unique<CVDBCursorEODHDConstituents>(table);
    cursor->SetKey(indexSymbol);
    return std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), false);
}
