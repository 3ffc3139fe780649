#include "engine/database/cursor_historic.h"

#include "engine/database/table_hist_data.h"
#include "engine/database/table_symbols.h"

namespace {
// The symbol id of the row, read from the bar table's own id column.
constexpr std::int32_t kSymbolIdField = 300604;
}  // namespace

CVDBCursorHistSymbol::CVDBCursorHistSymbol(CVDBTableSymbols* symbols, std::int32_t sourceId)
    : CVDBCursor(symbols, symbols_columns::kSymbol), sourceId_(sourceId) {
    if (table_) defaultOrder_.Format(L" order by %s asc", ColumnName(symbols_columns::kSymbol).GetString());
}

CVDBCursorHistPeriodData::CVDBCursorHistPeriodData(CVDBTableHistData* periodTable, CVDBTableSymbols* symbols)
    : CVDBCursor(periodTable, hist_columns::kDate), symbols_(symbols) {
    if (!periodTable || !symbols) return;
    using namespace symbols_columns;
    CString extra;
    extra.Format(L"%s,%s,%s,%s", symbols->GetFieldName(kSymbol, true).GetString(),
                 symbols->GetFieldName(kExchange, true).GetString(),
                 symbols->GetFieldName(kName, true).GetString(),
                 symbols->GetFieldName(kSymbolId, true).GetString());
    CString select;
    select.Format(periodTable->GetSchema().BuildSelectText(true).GetString(), extra.GetString());
    CString join;
    join.Format(L" left outer join %s on %s =%s", symbols->GetTableName().GetString(),
                periodTable->GetFieldName(hist_columns::kSymbolId, true).GetString(),
                symbols->GetFieldName(kSymbolId, true).GetString());
    baseSelect_ = select + join;
    defaultOrder_.Format(L" order by %s asc", symbols->GetFieldName(kSymbol, true).GetString());
}

void CVDBCursorHistPeriodData::SetKeyRange(std::int32_t a) {
    keyTerm_.Empty();
    keyParameters_.clear();
    if (!table_ || a == 0) return;
    keyTerm_.Format(L" %s = %d", ColumnName(hist_columns::kDate, true).GetString(), a);
}

double CVDBCursorHistPeriodData::GetValueByFieldId(std::int32_t fieldId) {
    if (fieldId == kSymbolIdField) return GetLong(hist_columns::kSymbolId);
    bool notServed = false;
    return hist_columns::HistFieldValue(
        fieldId,
        [this](std::int32_t column) {
            if (column == hist_columns::kDate || column == hist_columns::kOpenInterest ||
                column == hist_columns::kTrades || column == hist_columns::kBbScore ||
                column == hist_columns::kFveScore)
                return static_cast<double>(GetLong(column));
            return GetDouble(column);
        },
        notServed);
}
