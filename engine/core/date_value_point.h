#pragma once
// CDateValuePoint: one point of a time series that a provider answers as a JSON object whose
// first member is the date and whose second member, under a name of the provider's choosing,
// is the value.

#include "platform/win/cstring.h"

class CJsonItem;

class CDateValuePoint {
  public:
    // Reads the object the item walks; members after the second are ignored.
    explicit CDateValuePoint(CJsonItem& object);

    CString dateText;  // tabs replaced by blanks
    CString fieldName;
    double value = 0.0;
    bool hasDate = false;
    bool hasValue = false;
};
