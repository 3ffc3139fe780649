#pragma once
// The small value holders of TD Ameritrade's JSON records: an optional text that remembers
// whether it was sent and whether it was null, and an optional flag with its present mark.

#include "engine/core/json_item.h"
#include "platform/win/cstring.h"

// One optional text member of a broker record.
struct CRawQuoteCString {
    CString text;          // empty when absent; tabs stored as blanks
    bool present = false;  // the member has been read
    bool isNull = false;   // the member's value was JSON null

    // Reads the item's current value when this member has not been read yet: a repeated member
    // never replaces the first.
    void ReadFirst(const CJsonItem& item);
};

// One optional flag member: its value and whether it was sent.
struct CRawQuoteBool {
    bool value = false;
    bool present = false;
};

// Reads the item's current member into the flag when its name is `name`; true when it was
// that member (consumed), whatever its value.
bool JsonReadOptionalBool(const CJsonItem& item, const wchar_t* name, CRawQuoteBool& flag);
