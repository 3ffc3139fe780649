#include "engine/providers/tda/tda_json_fields.h"

void CRawQuoteCString::ReadFirst(const CJsonItem& item) {
    if (present) return;
    present = true;
    text = item.GetString(isNull);
    text.Replace(L'\t', L' ');
}

bool JsonReadOptionalBool(const CJsonItem& item, const wchar_t* name, CRawQuoteBool& flag) {
    if (!item.IsNamed(name)) return false;
    const rapidjson::Value* value = item.Current();
    flag.present = true;
    flag.value = value && value->IsBool() ? value->GetBool() : false;
    return true;
}
