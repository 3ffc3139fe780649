#include "engine/database/cursor_insiders.h"

#include "engine/database/grid_cursor_source.h"
#include "engine/database/table_base.h"

namespace {
// The transaction's symbol, its Date (the period's column) and the symbols table's key.
constexpr std::int32_t kSymbol = 0;
constexpr std::int32_t kDate = 1;
constexpr std::int32_t kSymbolKey = 0;
}  // namespace

CVDBCursorInsidersPeriod::CVDBCursorInsidersPeriod(CVDBTableBase* insiders, CVDBTableBase* symbols)
    : CVDBCursor(insiders && symbols ? insiders : nullptr, kDate) {
    if (!table_) return;
    joinedTable_ = symbols;
    CString join;
    join.Format(L" left outer join %s on %s =%s", symbols->GetTableName().GetString(),
                ColumnName(kSymbol, true).GetString(), symbols->GetFieldName(kSymbolKey, true).GetString());
    baseSelect_ += join;
    defaultOrder_.Format(L" order by %s asc", ColumnName(kSymbol).GetString());
}

void CVDBCursorInsidersPeriod::SetPeriod(std::int32_t first, std::int32_t last) {
    // The period filter's date column is column 1, the Date here; no status limit.
    SetPeriodFilter(first, last, false);
}

std::unique_ptr<IGridCursor> MakeInsidersPeriodGridCursor(CVDBTableBase* insiders, CVDBTableBase* symbols,
                                                          std::int32_t first, std::int32_t last) {
    auto cursor = std::make_unique<CVDBCursorInsidersPeriod>(insiders, symbols);
    cursor->SetPeriod(first, last);
    return std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), false);
}
