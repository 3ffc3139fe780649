#pragma once
// One value of a parsed JSON message (a websocket message, a quote item of a REST answer): the
// value, whether the message carried its key (present) and whether it was JSON null. Quote
// updates write a value only where it was sent.

#include "platform/win/cstring.h"

template <class T>
struct CStreamValue {
    T value{};
    bool present = false;
    bool isNull = false;
    // A number key whose value held no number (a word, true, false, an object, an array): the
    // value stays 0, and the updates leave their field as it was rather than show a price of 0.
    bool unreadable = false;

    // Whether the message carried a value the updates may write.
    bool Carried() const { return present && !unreadable; }
};

using CStreamNumber = CStreamValue<double>;
using CStreamText = CStreamValue<CString>;
