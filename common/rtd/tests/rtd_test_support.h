#pragma once
// Helpers of the RTD store tests: topic strings as Excel passes them, connecting a topic, and
// reading RefreshData's answer array.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/rtd/rtd_topic_store.h"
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

// A topic's value as a number or a text (what neither is stays 0).
inline Delivered DeliveredOf(long topicId, const VARIANT& value) {
    Delivered d;
    d.topicId = topicId;
    if (value.vt == VT_BSTR) {
        d.isText = true;
        d.text = value.bstrVal ? value.bstrVal : L"";
    } else if (value.vt == VT_R8) {
        d.number = value.dblVal;
    }
    return d;
}

// Reads the first `count` columns of a 2 x n answer array and destroys it.
inline std::vector<Delivered> ReadAnswer(SAFEARRAY* array, int count) {
    std::vector<Delivered> columns;
    if (!array) return columns;
    for (LONG column = 0; column < count; ++column) {
        VARIANT id;
        VariantInit(&id);
        LONG indices[2] = {0, column};
        SafeArrayGetElement(array, indices, &id);
        VARIANT value;
        VariantInit(&value);
        indices[0] = 1;
        SafeArrayGetElement(array, indices, &value);
        columns.push_back(DeliveredOf(id.vt == VT_I4 ? id.lVal : -1, value));
        VariantClear(&value);
        VariantClear(&id);
    }
    SafeArrayDestroy(array);
    return columns;
}

// Connects a topic as Excel's ConnectData does; the value the store answered at once.
inline Delivered ConnectTopic(CRTDTopicStore& store, int topicId, std::initializer_list<std::wstring> strings,
                              bool getNewValues = false) {
    SAFEARRAY* array = TopicStrings(strings);
    VARIANT_BOOL fresh = getNewValues ? VARIANT_TRUE : VARIANT_FALSE;
    VARIANT value;
    VariantInit(&value);
    store.ConnectTopic(topicId, array, &fresh, &value);
    SafeArrayDestroy(array);
    const Delivered answered = DeliveredOf(topicId, value);
    VariantClear(&value);
    return answered;
}

// What the store's next RefreshData delivers.
inline std::vector<Delivered> CollectChanges(CRTDTopicStore& store) {
    int count = 0;
    SAFEARRAY* array = nullptr;
    store.CollectChanges(&count, &array);
    return ReadAnswer(array, count);
}

}  // namespace jov::rtdtest
