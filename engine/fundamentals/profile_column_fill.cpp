#include "engine/fundamentals/profile_column_fill.h"

#include <cmath>
#include <cwchar>

namespace {

const CEODHDValue kMissing;

}  // namespace

double NumberOfField(const CEODHDValue& value) {
    switch (value.kind) {
        case CEODHDValue::kDouble:
            return value.number;
        case CEODHDValue::kInt:
        case CEODHDValue::kBool:
            return value.integer;
        case CEODHDValue::kText:
            return value.text.IsEmpty() ? 0.0 : std::wcstod(static_cast<const wchar_t*>(value.text), nullptr);
    }
    return 0.0;
}

bool SetColumnNumber(CVDBFieldValArray& values, std::int32_t column, double number) {
    CVDBFieldValNew* slot = column > 0 && column < values.ColumnCount() ? values.Slot(column) : nullptr;
    if (!slot) return false;
    switch (slot->GetKind()) {
        case CVDBFieldValNew::kDouble:
            return static_cast<CVDBFieldValNewDouble*>(slot)->SetIfDifferent(number);
        case CVDBFieldValNew::kLong: {
            // Out-of-range numbers (and NaN) cannot be a 32-bit value: they store 0.
            const double whole = std::trunc(number);
            const bool fits = whole >= -2147483648.0 && whole <= 2147483647.0;
            return static_cast<CVDBFieldValNewLong*>(slot)->SetIfDifferent(
                fits ? static_cast<std::int32_t>(whole) : 0);
        }
        case CVDBFieldValNew::kBool:
            return static_cast<CVDBFieldValNewBool*>(slot)->SetIfDifferent(number != 0.0);
        case CVDBFieldValNew::kText:
            break;
    }
    return false;
}

bool SetColumnText(CVDBFieldValArray& values, std::int32_t column, const CString& text) {
    CVDBFieldValNew* slot = column > 0 && column < values.ColumnCount() ? values.Slot(column) : nullptr;
    if (!slot) return false;
    if (slot->GetKind() == CVDBFieldValNew::kText)
        return static_cast<CVDBFieldValNewCString*>(slot)->SetIfDifferent(text);
    return SetColumnNumber(values, column, std::wcstod(static_cast<const wchar_t*>(text), nullptr));
}

void FillColumns(CVDBFieldValArray& values, const CEODHDEntry& entry, std::span<const CColumnFill> fills,
                 CMissingFields missing) {
    for (const CColumnFill& fill : fills) {
        const CEODHDValue* found = entry.Find(fill.key);
        if ((!found || !found->present) && missing == CMissingFields::kLeaveAlone) continue;
        const CEODHDValue& value = found ? *found : kMissing;
        CVDBFieldValNew* slot =
            fill.column > 0 && fill.column < values.ColumnCount() ? values.Slot(fill.column) : nullptr;
        if (!slot) continue;
        if (fill.reading == CColumnReading::kDate)
            SetColumnNumber(values, fill.column, EODHDDayOf(value.text));
        else if (slot->GetKind() == CVDBFieldValNew::kText)
            SetColumnText(values, fill.column, value.kind == CEODHDValue::kText ? value.text : CString());
        else
            SetColumnNumber(values, fill.column, NumberOfField(value));
    }
}
