#include "engine/brokers/optional_field.h"

bool JsonReadOptionalBool(OptionalBool& field, const CString& name, CJsonItem& item) {
    if (field.present) return false;
    if (item.isArray || !item.IsNamed(name)) return false;
    const rapidjson::Value* value = item.Current();
    field.value = (value && value->IsTrue()) ? 1 : 0;
    field.present = 1;
    return true;
}

CString WithoutTabs(CString text) {
    text.Replace(L'\t', L' ');
    return text;
}
