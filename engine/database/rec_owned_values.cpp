#include "engine/database/rec_owned_values.h"

CVDBRecOwnedValues::CVDBRecOwnedValues(std::int32_t columnCount) : CVDBRecBase(columnCount) {
    Values().SetValueKeyed(true);
}

void CVDBRecOwnedValues::AddValue(std::int32_t column, std::int32_t kind, bool key) {
    std::unique_ptr<CVDBFieldValNew> value;
    switch (kind) {
        case CVDBFieldValNew::kDouble:
            value = std::make_unique<CVDBFieldValNewDouble>();
            break;
        case CVDBFieldValNew::kLong:
            value = std::make_unique<CVDBFieldValNewLong>();
            break;
        case CVDBFieldValNew::kBool:
            value = std::make_unique<CVDBFieldValNewBool>();
            break;
        default:
            value = std::make_unique<CVDBFieldValNewCString>();
            break;
    }
    value->SetKey(key);
    Values().RegisterValue(value.get(), column);
    owned_.push_back(std::move(value));
}

CVDBFieldValNew* CVDBRecOwnedValues::Value(std::int32_t column) const { return Values().Slot(column); }

bool CVDBRecOwnedValues::SetText(std::int32_t column, const CString& text) {
    auto* value = dynamic_cast<CVDBFieldValNewCString*>(Value(column));
    return value && value->SetIfDifferent(text);
}

bool CVDBRecOwnedValues::SetDouble(std::int32_t column, double x) {
    auto* value = dynamic_cast<CVDBFieldValNewDouble*>(Value(column));
    return value && value->SetIfDifferent(x);
}

bool CVDBRecOwnedValues::SetLong(std::int32_t column, std::int32_t n) {
    auto* value = dynamic_cast<CVDBFieldValNewLong*>(Value(column));
    return value && value->SetIfDifferent(n);
}

CString CVDBRecOwnedValues::GetText(std::int32_t column) const {
    const CVDBFieldValNew* value = Value(column);
    return value ? value->GetText() : CString();
}

double CVDBRecOwnedValues::GetDouble(std::int32_t column) const {
    const CVDBFieldValNew* value = Value(column);
    return value ? value->GetDouble() : 0.0;
}

std::int32_t CVDBRecOwnedValues::GetLong(std::int32_t column) const {
    const CVDBFieldValNew* value = Value(column);
    return value ? value->GetLong() : 0;
}

void CVDBRecOwnedValues::StartNewRecord() {
    Values().ClearValues();
    Values().SetNewRecord(true);
}

void CVDBRecOwnedValues::SetKeyValue(std::int32_t column, const CString& text) {
    CVDBFieldValNew* value = Value(column);
    if (!value) return;
    value->LoadText(text);
    value->SetChanged(true);
    value->SetHasValue(!text.IsEmpty());
}

void CVDBRecOwnedValues::SetKeyValue(std::int32_t column, double x) {
    CVDBFieldValNew* value = Value(column);
    if (!value) return;
    value->LoadDouble(x);
    value->SetChanged(true);
    value->SetHasValue(true);
}

bool CVDBRecOwnedValues::StoreWhenChanged() {
    if (!Values().IsNewRecord() && !Values().IsAnyChanged()) return false;
    return Store();
}
