#include "engine/core/date_value_point.h"

#include "engine/core/json_item.h"

CDateValuePoint::CDateValuePoint(CJsonItem& object) {
    object.Reset();
    if (!object.hasCurrent || !object.IsNamed(L"date")) return;
    bool isNull = false;
    dateText = object.GetString(isNull);
    dateText.Replace(L'\t', L' ');
    hasDate = !isNull;
    if (!object.Next()) return;
    fieldName = object.GetName();
    value = object.GetDouble(isNull);
    hasValue = !isNull;
}
