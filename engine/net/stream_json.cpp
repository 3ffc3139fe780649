#include "engine/net/stream_json.h"

#include <cwchar>

#include "engine/core/json_item.h"

namespace jov::stream {

void ReadNumberOnce(const CJsonItem& member, CStreamNumber& target) {
    if (target.present) return;
    target.present = true;
    const rapidjson::Value* current = member.Current();
    if (current && current->IsString()) {
        bool isNull = false;
        const CString text = member.GetString(isNull);
        target.value = text.IsEmpty() || text == L"NaN" ? 0.0 : std::wcstod(text.GetString(), nullptr);
        return;
    }
    target.value = member.GetDouble(target.isNull);
}

void ReadTextOnce(const CJsonItem& member, CStreamText& target) {
    if (target.present) return;
    target.present = true;
    target.value = member.GetString(target.isNull);
    target.value.Replace(L"\t", L" ");
}

bool IsJsonTrue(const CJsonItem& member) {
    const rapidjson::Value* current = member.Current();
    return current && current->IsBool() && current->GetBool();
}

}  // namespace jov::stream
