#include "engine/database/record_grid_cursor.h"

#include "engine/database/rec_base.h"
#include "engine/database/selection.h"

CVDBRecordGridCursor::CVDBRecordGridCursor(std::unique_ptr<CVDBRecBase> record)
    : record_(std::move(record)) {}

CVDBRecordGridCursor::~CVDBRecordGridCursor() = default;

bool CVDBRecordGridCursor::Requery(const CGridColumnFilterList& filters, const CGridColDBSortList& sorts) {
    record_->SelectSorted(&filters, &sorts);
    return record_->GetSelection() != nullptr;
}

std::int32_t CVDBRecordGridCursor::GetRowCount() const {
    const CVDBSelection* selection = record_->GetSelection();
    return selection ? static_cast<std::int32_t>(selection->Count()) : 0;
}

bool CVDBRecordGridCursor::SeekRow(std::int32_t row) {
    if (row < 0 || row >= GetRowCount()) return false;
    // The updaters write the table meanwhile.
    return record_->GoToSelectionItemLocked(row);
}

CString CVDBRecordGridCursor::GetText(std::int32_t field) {
    const CVDBFieldValNew* value = record_->Values().Slot(field);
    return value ? value->GetText() : CString();
}

double CVDBRecordGridCursor::GetNumber(std::int32_t field) {
    const CVDBFieldValNew* value = record_->Values().Slot(field);
    return value ? value->GetDouble() : 0.0;
}
