#pragma once
// One value of a parsed websocket message: the value, whether the message carried its key
// (present) and whether it was JSON null. Quote updates write a value only where it was sent.

#include "platform/win/cstring.h"

template <class T>
struct CStreamValue {
    T value{};
    bool present = false;
    bool isNull = false;
};

using CStreamNumber = CStreamValue<double>;
using CStreamText = CStreamValue<CString>;
