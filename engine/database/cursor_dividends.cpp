#include "engine/database/cursor_dividends.h"

#include "engine/database/grid_cursor_source.h"
#include "engine/database/table_base.h"
#include "engine/database/table_symbols.h"

namespace {
// The historic Dividends columns the grid keys and joins on.
constexpr std::int32_t kHistSymbolId = 1;
constexpr std::int32_t kHistExDate = 2;
// The historic Dividends key: the symbol id in the high part, the ex-dividend day below.
constexpr std::int32_t kHistKey = 0;
// The provider Dividends symbol and ex-dividend date columns and its symbols table's key.
constexpr std::int32_t kProviderSymbol = 0;
constexpr std::int32_t kProviderExDate = 1;
// fld_Symbol to fld_Yield.
constexpr std::int32_t kProviderColumnCount = 11;
constexpr std::int32_t kSymbolKey = 0;

// The historic Dividends numbering (with the joined symbol columns after it) to a provider's
// Dividends joined with its symbols table; -1 for what a provider row does not hold.
std::int32_t ProviderDividendColumn(std::int32_t index) {
    switch (index) {
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 3;
        case 5:
            return 4;
        case 6:
            return 5;
        case 7:
            return 7;
        case 8:
            return 9;
        case 12:
            return 6;
        case 13:
            return 15;
        case 14:
            return 8;
        case 15:
            return 10;
        case 17:
            return 0;
        case 19:
            return 14;
        case 20:
            return 13;
        default:
            return -1;
    }
}
}  // namespace

CVDBCursorDividendPeriodData::CVDBCursorDividendPeriodData(CVDBTableBase* dividends, CVDBTableBase* symbols)
    : CVDBCursor(dividends, kHistExDate) {
    joinedTable_ = symbols;
    if (!dividends || !symbols) return;
    using namespace symbols_columns;
    CString added;
    added.Format(L"%s,%s,%s,%s", symbols->GetFieldName(kSymbol, true).GetString(),
                 symbols->GetFieldName(kExchange, true).GetString(),
                 symbols->GetFieldName(kName, true).GetString(),
                 symbols->GetFieldName(kSymbolId, true).GetString());
    CString select;
    select.Format(dividends->GetSchema().BuildSelectText(true).GetString(), added.GetString());
    CString join;
    join.Format(L" left outer join %s on %s =%s", symbols->GetTableName().GetString(),
                dividends->GetFieldName(kHistSymbolId, true).GetString(),
                symbols->GetFieldName(kSymbolId, true).GetString());
    baseSelect_ = select + join;
    defaultOrder_.Format(L" order by %s asc", symbols->GetFieldName(kSymbol, true).GetString());
}

void CVDBCursorDividendPeriodData::SetPeriod(std::int32_t first, std::int32_t last) {
    keyTerm_.Empty();
    keyParameters_.clear();
    if (!table_ || first == 0) return;
    const CString date = ColumnName(kHistExDate, true);
    keyTerm_.Format(L" %s >= %d and %s <= %d", date.GetString(), first, date.GetString(), last);
}

CVDBCursorEODHDDividendPeriodData::CVDBCursorEODHDDividendPeriodData(CVDBTableBase* dividends,
                                                                     CVDBTableBase* symbols)
    : CVDBCursor(dividends, kProviderSymbol) {
    joinedTable_ = symbols;
    if (!dividends || !symbols) return;
    CString join;
    join.Format(L" left outer join %s on %s = %s", symbols->GetTableName().GetString(),
                dividends->GetFieldName(kProviderSymbol, true).GetString(),
                symbols->GetFieldName(kSymbolKey, true).GetString());
    baseSelect_ = dividends->GetSchema().BuildSelectText(false) + join;
    defaultOrder_.Format(L" order by %s asc", ColumnName(kProviderSymbol).GetString());
}

std::int32_t CVDBCursorEODHDDividendPeriodData::MapColumn(std::int32_t index) {
    return ProviderDividendColumn(index);
}

CVDBCursorDividends::CVDBCursorDividends(CVDBTableBase* dividends) : CVDBCursor(dividends, kHistKey) {
    if (table_) defaultOrder_.Format(L" order by %s desc", ColumnName(kHistKey).GetString());
}

CVDBCursorEODHDDividends::CVDBCursorEODHDDividends(CVDBTableBase* dividends)
    : CVDBCursor(dividends, kProviderSymbol) {
    if (table_) defaultOrder_.Format(L" order by %s desc", ColumnName(kProviderExDate).GetString());
}

std::int32_t CVDBCursorEODHDDividends::MapColumn(std::int32_t index) {
    // A single table: what the month's cursor reads from the joined symbols table is not there.
    const std::int32_t column = ProviderDividendColumn(index);
    return column < kProviderColumnCount ? column : -1;
}

std::unique_ptr<IGridCursor> MakeDividendPeriodGridCursor(CVDBTableBase* dividends, CVDBTableBase* symbols,
                                                          bool provider, std::int32_t first,
                                                          std::int32_t last, bool retrievedOnly) {
    if (provider) {
        auto cursor = std::make_unique<CVDBCursorEODHDDividendPeriodData>(dividends, symbols);
        cursor->SetPeriodFilter(first, last, retrievedOnly);
        return std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), true);
    }
    auto cursor = std::make_unique<CVDBCursorDividendPeriodData>(dividends, symbols);
    cursor->SetPeriod(first, last);
    return std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), false);
}
