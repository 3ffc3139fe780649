#pragma once
// The one path from a built formula request to a cell's value: the loader answers the request at
// once (the direct path) or prepares it for RTD; the direct path sets the cell's volatility, the
// RTD path subscribes the cell through Excel's RTD function (CallRTD); the answer fields then
// become the value.

#include "common/addin_seam/formula_request.h"

class XlOperPair;

// The RTD servers' value for a topic whose data has not arrived yet; the cell shows "#jov".
inline constexpr double kRtdNoDataYet = -986732145.0;

// Leaves the cell's value in `result` (nil, a number or a text).
void RequestFormulaData(XlOperPair& result, FormulaRequest& request);

extern "C" {
// Calls Excel's RTD function for the request and fills its answer fields; false when Excel
// refused the call (the request is then left untouched). Also bound by the loader, which sends
// its own command requests through it.
bool CallRTD(FormulaRequest* request);
}
