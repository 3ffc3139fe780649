#pragma once
// The answer cell of one catalogue field that a record fills: a number or a text, a status and
// whether the cell is still as its creator made it. Setters report whether anything changed, so
// callers pass on only answers that moved.

#include <cstdint>

#include "platform/win/cstring.h"

class CRequestArray;

class CFieldAnswer {
  public:
    static constexpr std::int16_t kAnswered = 0;
    static constexpr std::int16_t kNotAsked = 7;
    static constexpr std::int16_t kNotServed = 3;
    static constexpr std::int16_t kNoRowAtPosition = 206;

    double value = 0.0;
    std::int16_t status = kNotAsked;
    bool isText = false;
    CString text;
    bool fresh = true;

    bool SetText(const CString& newText);
    bool SetNumber(double x, std::int16_t newStatus);
};

// Puts the answer into the row's answer cell: the status (a short) when it is not 0, else the
// text or the number.
void PutFieldAnswer(CRequestArray& request, long row, const CFieldAnswer& answer);
