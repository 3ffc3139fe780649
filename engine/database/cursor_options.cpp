#include "engine/database/cursor_options.h"

#include "engine/database/grid_cursor_source.h"

namespace {
// Both option tables key their rows by the underlying symbol, then by the expiry day.
constexpr std::int32_t kSymbolKey = 0;
constexpr std::int32_t kExpiryDay = 1;
constexpr std::int32_t kStrike = 2;
}  // namespace

CVDBCursorOptionDates::CVDBCursorOptionDates(CVDBTableBase* table) : CVDBCursor(table, kSymbolKey) {
    if (table_) defaultOrder_.Format(L" order by %s asc", ColumnName(kExpiryDay).GetString());
}

CVDBCursorOptionsAll::CVDBCursorOptionsAll(CVDBTableBase* table) : CVDBCursor(table, kSymbolKey) {
    if (table_)
        defaultOrder_.Format(L" order by %s asc,  %s asc", ColumnName(kExpiryDay).GetString(),
                             ColumnName(kStrike).GetString());
}

std::unique_ptr<IGridCursor> MakeOptionDatesGridCursor(CVDBTableBase* dates, const CString& symbol) {
    return MakeSymbolKeyedGridCursor<CVDBCursorOptionDates>(dates, symbol);
}

std::unique_ptr<IGridCursor> MakeOptionChainGridCursor(CVDBTableBase* contracts, const CString& symbol) {
    return MakeSymbolKeyedGridCursor<CVDBCursorOptionsAll>(contracts, symbol);
}
