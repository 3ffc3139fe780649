#include "engine/providers/eodhd/data/eodhd_answer_fields.h"

#include <cwchar>

#include "engine/core/date_helpers.h"

namespace {
const CString kEmptyText;

// The member name equals the key (no length scan of the key first).
bool SameName(const CString& name, const wchar_t* key) {
    for (const wchar_t* at = name.GetString(); *at == *key; ++at, ++key)
        if (*at == 0) return true;
    return false;
}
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
            const rapidjson::Value* current = item.Current();
            value.integer = current && current->IsTrue() ? 1 : 0;
            break;
        }
    }
    value.isNull = isNull;
    value.present = true;
}

CEODHDEntry::CEODHDEntry(std::span<const CEODHDKey> keys) : keys_(keys) {
    values_.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) values_[i].kind = keys[i].kind;
}

CEODHDEntry::CEODHDEntry(std::unique_ptr<CJsonItem> item, std::span<const CEODHDKey> keys)
    : CEODHDEntry(keys) {
    Walk(item.get(), [](CJsonItem&) {});
}

bool CEODHDEntry::ReadMember(const CJsonItem& item) {
    if (item.isArray || !item.hasCurrent) return false;
    // Members mostly come in the keys' order: the scan starts after the last key matched. First
    // keys are unique within a record, so where it starts does not change which field is found.
    const size_t count = keys_.size();
    CEODHDValue* target = nullptr;
    for (size_t n = 0, i = nextKey_; n < count && !target; ++n, i = i + 1 == count ? 0 : i + 1) {
        if (!values_[i].present && SameName(item.name, keys_[i].name)) {
            target = &values_[i];
            nextKey_ = i + 1 == count ? 0 : i + 1;
        }
    }
    for (size_t i = 0; i < count && !target; ++i)
        if (keys_[i].secondName && !values_[i].present && SameName(item.name, keys_[i].secondName))
            target = &values_[i];
    if (!target) return false;
    ReadEODHDValue(item, *target);
    return true;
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
