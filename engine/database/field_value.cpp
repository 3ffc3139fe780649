#include "engine/database/field_value.h"

#include <cmath>

#include "engine/database/framework_error.h"

using jov::database::CVDBInvalidArgument;

bool CVDBFieldValNewCString::SetIfDifferent(const CString& text) {
    if (HasValue() && value_ == text) return false;
    value_ = text;
    MarkSet();
    return true;
}

bool CVDBFieldValNewLong::SetIfDifferent(std::int32_t n) {
    if (HasValue() && value_ == n) return false;
    value_ = n;
    MarkSet();
    return true;
}

bool CVDBFieldValNewBool::SetIfDifferent(bool b) {
    if (HasValue() && value_ == b) return false;
    value_ = b;
    MarkSet();
    return true;
}

CVDBFieldValArray::CVDBFieldValArray(std::int32_t columnCount)
    : columnCount_(columnCount), slots_(static_cast<size_t>(columnCount > 0 ? columnCount : 0), nullptr) {}

CVDBFieldValNew* CVDBFieldValArray::Slot(std::int32_t columnIndex) const {
    if (columnIndex < 0 || columnIndex >= columnCount_)
        throw CVDBInvalidArgument("column " + std::to_string(columnIndex) + " outside the record's columns");
    return slots_[static_cast<size_t>(columnIndex)];
}

void CVDBFieldValArray::RegisterValue(CVDBFieldValNew* value, std::int32_t columnIndex) {
    if (Slot(columnIndex)) return;
    slots_[static_cast<size_t>(columnIndex)] = value;
    value->SetColumnIndex(columnIndex);
}

void CVDBFieldValArray::MarkSecondColumnUsed() {
    if (columnCount_ < 2) throw CVDBInvalidArgument("a second key column needs two columns");
    ++keyColumnCount_;
    if (!slots_[1]) RegisterValue(&number_, 1);
    slots_[1]->SetKey(true);
    valueKeyed_ = true;
}

void CVDBFieldValArray::SetKeyText(const CString& text) {
    const CString key = text.IsEmpty() ? KeyText().GetText() : text;
    ClearValues();
    newRecord_ = true;
    if (!key.IsEmpty()) {
        KeyText().SetIfDifferent(key);
        KeyText().SetHasValue(true);
    }
    KeyText().SetChanged(true);
}

void CVDBFieldValArray::SetKeyTextLong(const CString& text, std::int32_t n) {
    SetKeyText(text);
    number_.SetIfDifferent(n);
    number_.SetHasValue(true);
    number_.SetChanged(true);
}

void CVDBFieldValArray::SetKeyTextLongDouble(const CString& text, std::int32_t n, double x) {
    SetKeyTextLong(text, n);
    doubles_[0].SetIfDifferent(x);
    doubles_[0].SetHasValue(true);
    doubles_[0].SetChanged(true);
}

bool CVDBFieldValArray::IsAnyChanged() const {
    for (const CVDBFieldValNew* value : slots_)
        if (value && value->IsChanged()) return true;
    return false;
}

void CVDBFieldValArray::ClearChangedFlags() {
    newRecord_ = false;
    for (CVDBFieldValNew* value : slots_)
        if (value) value->SetChanged(false);
}

void CVDBFieldValArray::ClearValues() {
    newRecord_ = false;
    for (CVDBFieldValNew* value : slots_)
        if (value) value->Clear();
}
