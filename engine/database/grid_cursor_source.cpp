#include "engine/database/grid_cursor_source.h"

bool CVDBGridCursor::Requery(const CGridColumnFilterList& filters, const CGridColDBSortList& sorts) {
    cursor_.Open(&filters, &sorts, mapColumns_);
    return cursor_.HasResult();
}

bool CVDBGridCursor::SeekRow(std::int32_t row) {
    cursor_.LockTable();
    const bool found = cursor_.SetCurrentRow(row + 1);
    cursor_.UnlockTable();
    return found;
}

CString CVDBGridCursor::GetText(std::int32_t field) {
    cursor_.LockTable();
    CString text(cursor_.GetText(field));
    cursor_.UnlockTable();
    return text;
}

double CVDBGridCursor::GetNumber(std::int32_t field) {
    cursor_.LockTable();
    const double number = cursor_.GetDouble(field);
    cursor_.UnlockTable();
    return number;
}
