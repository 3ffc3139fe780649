#pragma once
// Tradier sends a list of one entry as that entry itself and a longer list as an array: these
// walk either form alike.

#include <memory>

#include "engine/core/json_item.h"

namespace jov::tradier {

// Runs `use` on every entry of a member's value with its index in the array (-1 for a single
// entry that is not in an array). Tradier's "no entries" is null: nothing to read. Entries
// that are not objects are passed over.
template <typename Use>
void ForEachIndexedEntry(const CJsonItem& member, Use use) {
    std::unique_ptr<CJsonItem> list = member.GetChild();
    if (!list || !list->value) return;
    if (list->value->IsObject()) {
        CJsonItem entry(list->value);
        use(entry, -1);
        return;
    }
    for (int index = 0; list->isArray && list->hasCurrent; list->Next(), ++index) {
        std::unique_ptr<CJsonItem> entry = list->GetChild();
        if (entry && entry->value && entry->value->IsObject()) use(*entry, index);
    }
}

// Runs `use` on every plain value (number or text) of a member's value: one value, or an array.
template <typename Use>
void ForEachValue(const CJsonItem& member, Use use) {
    const rapidjson::Value* value = member.Current();
    if (!value) return;
    if (!value->IsArray()) {
        if (!value->IsNull() && !value->IsObject()) use(*value);
        return;
    }
    for (const rapidjson::Value& element : value->GetArray())
        if (!element.IsNull() && !element.IsObject() && !element.IsArray()) use(element);
}

template <typename Use>
void ForEachEntry(const CJsonItem& member, Use use) {
    ForEachIndexedEntry(member, [&](CJsonItem& entry, int) { use(entry); });
}

}  // namespace jov::tradier
