#include "engine/database/cursor_splits.h"

#include "engine/database/table_base.h"

namespace {
// The historic Splits key column.
constexpr std::int32_t kHistKey = 0;
// The historic Splits columns the grid shows.
constexpr std::int32_t kHistDate = 2;
constexpr std::int32_t kHistFactor = 4;
constexpr std::int32_t kHistReason = 5;
// BulkSplits: fld_Symbol, fld_Date, fld_SplitRatio, fld_SplitReason.
constexpr std::int32_t kBulkSymbol = 0;
constexpr std::int32_t kBulkDate = 1;
constexpr std::int32_t kBulkRatio = 2;
constexpr std::int32_t kBulkReason = 3;
}  // namespace

CVDBCursorSplits::CVDBCursorSplits(CVDBTableBase* splits) : CVDBCursor(splits, kHistKey) {
    if (table_) defaultOrder_.Format(L" order by %s desc", ColumnName(kHistKey).GetString());
}

CVDBCursorBulkSplits::CVDBCursorBulkSplits(CVDBTableBase* splits) : CVDBCursor(splits, kBulkSymbol) {
    if (table_) defaultOrder_.Format(L" order by %s desc", ColumnName(kBulkDate).GetString());
}

std::int32_t CVDBCursorBulkSplits::MapColumn(std::int32_t index) {
    switch (index) {
        case kHistDate:
            return kBulkDate;
        case kHistFactor:
            return kBulkRatio;
        case kHistReason:
            return kBulkReason;
        default:
            return -1;
    }
}
