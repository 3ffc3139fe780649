#pragma once
// The value of one column of an own-service row, with the flag that says whether the line
// supplied the column (an empty column still counts as supplied).

#include <cstdint>

#include "platform/win/cstring.h"

template <class T>
struct CRowField {
    T value{};
    bool present = false;
};

using CRowText = CRowField<CString>;
using CRowNumber = CRowField<double>;
using CRowInteger = CRowField<std::int32_t>;
using CRowBool = CRowField<bool>;
