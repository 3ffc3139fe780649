#include "engine/database/rec_symbol_profile.h"

#include "engine/database/framework_error.h"

using jov::database::CVDBInvalidArgument;

CVDBRecSymbolProfile::CVDBRecSymbolProfile(std::span<const CVDBTableDeclaredColumn> columns,
                                           std::span<const CFieldColumnRange> fields)
    : CVDBRecBase(static_cast<std::int32_t>(columns.size())), columns_(columns), fields_(fields) {
    Values().RegisterValue(&Values().KeyText(), 0);
    Values().KeyText().SetKey(true);
    Values().SetValueKeyed(true);
    // The provider windows show a value never given as nothing rather than 0.
    Values().SetStoresUnsetAsEmpty(true);
}

void CVDBRecSymbolProfile::RegisterColumns(std::span<CVDBFieldValNewCString> texts,
                                           std::span<CVDBFieldValNewDouble> doubles,
                                           std::span<CVDBFieldValNewLong> longs,
                                           std::span<CVDBFieldValNewBool> bools, std::int32_t heldAsLong) {
    size_t text = 0, number = 0, whole = 0, flag = 0;
    auto next = [](auto span, size_t& used) -> CVDBFieldValNew* {
        if (used >= span.size()) throw CVDBInvalidArgument("more declared columns than held values");
        return &span[used++];
    };
    for (const CVDBTableDeclaredColumn& column : columns_.subspan(1)) {
        CVDBFieldValNew* value = nullptr;
        if (column.index == heldAsLong || column.type == CVDBFieldNew::kLong)
            value = next(longs, whole);
        else if (column.type == CVDBFieldNew::kDouble)
            value = next(doubles, number);
        else if (column.type == CVDBFieldNew::kBool)
            value = next(bools, flag);
        else
            value = next(texts, text);
        Values().RegisterValue(value, column.index);
    }
    if (text != texts.size() || number != doubles.size() || whole != longs.size() || flag != bools.size())
        throw CVDBInvalidArgument("held values left without a declared column");
}

std::int32_t CVDBRecSymbolProfile::ColumnOfField(std::int32_t fieldId) const {
    for (const CFieldColumnRange& range : fields_)
        if (fieldId >= range.firstId && fieldId <= range.lastId)
            return range.firstColumn + (fieldId - range.firstId);
    return -1;
}

bool CVDBRecSymbolProfile::GetValueByFieldId(std::int32_t fieldId, CFieldAnswer& cell) {
    const std::int32_t column = ColumnOfField(fieldId);
    const CVDBFieldValNew* value = column > 0 ? Values().Slot(column) : nullptr;
    if (!value) {
        cell.text.Empty();
        cell.SetNumber(0.0, CFieldAnswer::kNotServed);
        return false;
    }
    if (value->GetKind() == CVDBFieldValNew::kBool) return cell.SetText(value->GetBool() ? L"Yes" : L"No");
    return AnswerFieldValue(*value, cell);
}

bool CVDBRecSymbolProfile::HasFieldValue(std::int32_t fieldId) const {
    const std::int32_t column = ColumnOfField(fieldId);
    const CVDBFieldValNew* value = column > 0 ? Values().Slot(column) : nullptr;
    return value && value->HasValue();
}

template <class Value>
Value* CVDBRecSymbolProfile::Held(std::int32_t column) const {
    CVDBFieldValNew* value = column > 0 && column < Values().ColumnCount() ? Values().Slot(column) : nullptr;
    return dynamic_cast<Value*>(value);
}

bool CVDBRecSymbolProfile::SetText(std::int32_t column, const CString& text) {
    auto* value = Held<CVDBFieldValNewCString>(column);
    return value && value->SetIfDifferent(text);
}

bool CVDBRecSymbolProfile::SetDouble(std::int32_t column, double x) {
    auto* value = Held<CVDBFieldValNewDouble>(column);
    return value && value->SetIfDifferent(x);
}

bool CVDBRecSymbolProfile::SetLong(std::int32_t column, std::int32_t n) {
    auto* value = Held<CVDBFieldValNewLong>(column);
    return value && value->SetIfDifferent(n);
}

bool CVDBRecSymbolProfile::SetBool(std::int32_t column, bool b) {
    auto* value = Held<CVDBFieldValNewBool>(column);
    return value && value->SetIfDifferent(b);
}

double CVDBRecSymbolProfile::GetNumber(std::int32_t column) const {
    const CVDBFieldValNew* value = Held<CVDBFieldValNew>(column);
    return value ? value->GetDouble() : 0.0;
}

CString CVDBRecSymbolProfile::GetText(std::int32_t column) const {
    const CVDBFieldValNew* value = Held<CVDBFieldValNew>(column);
    return value ? value->GetText() : CString();
}
