#include "engine/net/stream_json.h"

#include "engine/core/json_item.h"

namespace jov::stream {

void ReadNumberOnce(const CJsonItem& member, CStreamNumber& target) {
    if (target.present) return;
    target.present = true;
    target.unreadable = !member.ReadNumber(target.value, target.isNull);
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
