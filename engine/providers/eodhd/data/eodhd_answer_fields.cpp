#include "engine/providers/eodhd/data/eodhd_answer_fields.h"

#include <cwchar>

#include "engine/core/date_helpers.h"

namespace {
const CString kEmptyText;
}  // namespace

void ReadEODHDValue(const CJsonItem& item, CEODHDValue& value) {
    bool isNull = false;
    switch (value.kind) {
        case CEODHDValue::kText:
            value.text = item.GetString(isNull);
            value.text.Replace(L'\t', L' ');
            break;
        case CEODHDValue::kDouble:
            value.number = item.GetDouble(isNull);
            break;
        case CEODHDValue::kInt:
            value.integer = item.GetInt(isNull);
            break;
        case CEODHDValue::kBool: {
            // Only a JSON true counts; any other value reads as false (still present).
            const rapidjson::Value* current = item.Current();
            value.integer = current && current->IsBool() && current->GetBool() ? 1 : 0;
            break;
        }
    }
    value.isNull = isNull;
    value.present = true;
}

CEODHDEntry::CEODHDEntry(std::unique_ptr<CJsonItem> item, std::span<const CEODHDKey> keys) : keys_(keys) {
    values_.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) values_[i].kind = keys[i].kind;
    if (!item || item->isArray) return;  // an array has no member names to match
    while (item->hasCurrent) {
        walkedAny_ = true;
        CEODHDValue* target = nullptr;
        for (size_t i = 0; i < keys.size() && !target; ++i)
            if (!values_[i].present && item->IsNamed(keys[i].name)) target = &values_[i];
        for (size_t i = 0; i < keys.size() && !target; ++i)
            if (keys[i].secondName && !values_[i].present && item->IsNamed(keys[i].secondName))
                target = &values_[i];
        if (target) ReadEODHDValue(*item, *target);
        item->Next();
    }
}

const CEODHDValue* CEODHDEntry::Find(const wchar_t* key) const {
    for (size_t i = 0; i < keys_.size(); ++i)
        if (std::wcscmp(keys_[i].name, key) == 0) return &values_[i];
    return nullptr;
}

const CString& CEODHDEntry::Text(const wchar_t* key) const {
    const CEODHDValue* value = Find(key);
    return value ? value->text : kEmptyText;
}

double CEODHDEntry::Number(const wchar_t* key) const {
    const CEODHDValue* value = Find(key);
    return value ? value->number : 0.0;
}

std::int32_t EODHDDayOf(const CString& dateText) {
    if (dateText.IsEmpty()) return 0;
    return static_cast<std::int32_t>(ParseDateText(dateText, CString()));
}
