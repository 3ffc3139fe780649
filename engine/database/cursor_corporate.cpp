#include "engine/database/cursor_corporate.h"

#include "engine/database/grid_cursor_source.h"
#include "engine/database/table_base.h"

namespace {
// The split's symbol (also its period table's key) and the symbols table's key.
constexpr std::int32_t kSplitSymbol = 0;
constexpr std::int32_t kSymbolsKey = 0;
}  // namespace

CVDBCursorBulkSplitsPeriodData::CVDBCursorBulkSplitsPeriodData(CVDBTableBase* splits, CVDBTableBase* symbols)
    // Without its symbols table the period cannot be set: no rows rather than every split.
    : CVDBCursor(splits && symbols ? splits : nullptr, kSplitSymbol) {
    if (!table_) return;
    joinedTable_ = symbols;
    CString join;
    join.Format(L" left outer join %s on %s = %s", symbols->GetTableName().GetString(),
                ColumnName(kSplitSymbol, true).GetString(),
                symbols->GetFieldName(kSymbolsKey, true).GetString());
    baseSelect_ += join;
    defaultOrder_.Format(L" order by %s asc", ColumnName(kSplitSymbol).GetString());
}

std::unique_ptr<IGridCursor> MakeInsiderTransactionsGridCursor(CVDBTableBase* insiders,
                                                               const CString& symbol) {
    return MakeSymbolKeyedGridCursor<CVDBCursorInsiderTransactions>(insiders, symbol);
}

std::unique_ptr<IGridCursor> MakeMarketCapGridCursor(CVDBTableBase* marketCaps, const CString& symbol) {
    return MakeSymbolKeyedGridCursor<CVDBCursorMarketCap>(marketCaps, symbol);
}

std::unique_ptr<IGridCursor> MakeBulkSplitsPeriodGridCursor(CVDBTableBase* splits, CVDBTableBase* symbols,
                                                            std::int32_t first, std::int32_t last,
                                                            bool retrievedOnly) {
    auto cursor = std::make_unique<CVDBCursorBulkSplitsPeriodData>(splits, symbols);
    cursor->SetPeriodFilter(first, last, retrievedOnly);
    return std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), false);
}
