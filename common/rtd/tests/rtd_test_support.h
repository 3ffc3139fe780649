#pragma once
// Helpers of the RTD store tests: topic strings as Excel passes them, and reading RefreshData's
// answer array.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

namespace jov::rtdtest {

// A one-dimensional SAFEARRAY of BSTR; the caller destroys it.
inline SAFEARRAY* TopicStrings(std::initializer_list<std::wstring> strings) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(strings.size()));
    LONG index = 0;
    for (const std::wstring& text : strings) {
        BSTR value = SysAllocString(text.c_str());
        SafeArrayPutElement(array, &index, value);
        SysFreeString(value);
        ++index;
    }
    return array;
}

// One column of a RefreshData answer: the topic id and the value (number or text).
struct Delivered {
    long topicId = 0;
    double number = 0;
    std::wstring text;
    bool isText = false;
};

// Reads the first `count` columns of a 2 x n answer array and destroys it.
inline std::vector<Delivered> ReadAnswer(SAFEARRAY* array, int count) {
    std::vector<Delivered> columns;
    if (!array) return columns;
    for (LONG column = 0; column < count; ++column) {
        Delivered d;
        VARIANT id;
        VariantInit(&id);
        LONG indices[2] = {0, column};
        SafeArrayGetElement(array, indices, &id);
        d.topicId = id.vt == VT_I4 ? id.lVal : -1;
        VARIANT value;
        VariantInit(&value);
        indices[0] = 1;
        SafeArrayGetElement(array, indices, &value);
        if (value.vt == VT_BSTR) {
            d.isText = true;
            d.text = value.bstrVal ? value.bstrVal : L"";
        } else if (value.vt == VT_R8) {
            d.number = value.dblVal;
        }
        VariantClear(&value);
        VariantClear(&id);
        columns.push_back(d);
    }
    SafeArrayDestroy(array);
    return columns;
}

}  // namespace jov::rtdtest
