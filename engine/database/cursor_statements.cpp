#include "engine/database/cursor_statements.h"

#include "engine/database/grid_cursor_source.h"

namespace {
constexpr std::int32_t kSymbolKey = 0;
constexpr std::int32_t kFiscalEndDate = 1;
}  // namespace

CVDBCursorStatement::CVDBCursorStatement(CVDBTableBase* table) : CVDBCursor(table, kSymbolKey) {
    if (!table_) return;
    defaultOrder_.Format(L" order by %s desc", ColumnName(kFiscalEndDate).GetString());
}

std::unique_ptr<IGridCursor> MakeStatementGridCursor(std::unique_ptr<CVDBCursorStatement> cursor,
                                                     const CString& symbol) {
    if (!cursor) return nullptr;
    cursor->SetKey(symbol);
    return std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), false);
}
