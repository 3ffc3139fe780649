#include "engine/fundamentals/eodhd_answer_fields.h"

#include <cstring>
#include <cwchar>

#include "engine/core/date_helpers.h"

namespace {
const CString kEmptyText;

// The member's UTF-8 name (up to a NUL, as names are decoded) equals the key. Keys are ASCII, so
// the bytes are compared without decoding the name.
bool SameName(const rapidjson::Value& name, const wchar_t* key) {
    const char* bytes = name.GetString();
    const size_t length = name.GetStringLength();
    for (size_t i = 0;; ++i, ++key) {
        if (i == length || bytes[i] == 0) return *key == 0;
        if (static_cast<unsigned char>(bytes[i]) >= 0x80 || *key != static_cast<wchar_t>(bytes[i]))
            return false;
    }
}
}  // namespace

void ReadEODHDJsonValue(const rapidjson::Value* json, CEODHDValue& value) {
    bool isNull = false;
    switch (value.kind) {
        case CEODHDValue::kText:
            value.text = JsonValueString(json, isNull);
            if (json && json->IsString() && std::memchr(json->GetString(), '\t', json->GetStringLength()))
                value.text.Replace(L'\t', L' ');
            break;
        case CEODHDValue::kDouble:
            value.number = JsonValueDouble(json, isNull);
            break;
        case CEODHDValue::kInt:
            value.integer = JsonValueInt(json, isNull);
            break;
        case CEODHDValue::kBool:
            value.integer = json && json->IsTrue() ? 1 : 0;
            break;
    }
    value.isNull = isNull;
    value.present = true;
}

void ReadEODHDValue(const CJsonItem& item, CEODHDValue& value) { ReadEODHDJsonValue(item.Current(), value); }

CEODHDEntry::CEODHDEntry(std::span<const CEODHDKey> keys) : keys_(keys) {
    values_.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) values_[i].kind = keys[i].kind;
}

CEODHDEntry::CEODHDEntry(std::unique_ptr<CJsonItem> item, std::span<const CEODHDKey> keys)
    : CEODHDEntry(keys) {
    // A record of fields only: its members are read straight from the document (statement and
    // insider lists hold thousands of them).
    if (!item || !item->value || !item->value->IsObject()) return;
    for (const auto& member : item->value->GetObject()) {
        walkedAny_ = true;
        ReadNamedValue(member.name, member.value);
    }
}

bool CEODHDEntry::ReadMember(const CJsonItem& item) {
    if (item.isArray || !item.hasCurrent) return false;
    const rapidjson::Value* current = item.Current();
    if (!current) return false;
    return ReadNamedValue(item.memberCursor->name, *current);
}

bool CEODHDEntry::ReadNamedValue(const rapidjson::Value& name, const rapidjson::Value& json) {
    if (!name.IsString()) return false;
    // Members mostly come in the keys' order: the scan starts after the last key matched. First
    // keys are unique within a record, so where it starts does not change which field is found.
    const size_t count = keys_.size();
    CEODHDValue* target = nullptr;
    for (size_t n = 0, i = nextKey_; n < count && !target; ++n, i = i + 1 == count ? 0 : i + 1) {
        if (!values_[i].present && SameName(name, keys_[i].name)) {
            target = &values_[i];
            nextKey_ = i + 1 == count ? 0 : i + 1;
        }
    }
    for (size_t i = 0; i < count && !target; ++i)
        if (keys_[i].secondName && !values_[i].present && SameName(name, keys_[i].secondName))
            target = &values_[i];
    if (!target) return false;
    ReadEODHDJsonValue(&json, *target);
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
