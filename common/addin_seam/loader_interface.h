#pragma once
// The seam between the add-in library (libjov2.so) and its loader (libjov2init.so): the three
// functions the loader exports and the add-in calls, and the add-in's CallRTD export that the
// loader binds by name. Both libraries include this one header, so that they agree on the
// records (FormulaRequest, ChartSettingsRequest) and on every signature.
//
// The add-in resolves the loader's functions when it loads; a process without the loader still
// loads the add-in, which then answers every formula itself with "#N/A" (see the add-in's
// loader link).

#include "common/addin_seam/chart_settings_request.h"
#include "common/addin_seam/formula_request.h"

// Both programmatic-identifier buffers of jov2initIsRTD hold 32 bytes; the loader copies at most
// 29 characters and a terminating zero into each.
inline constexpr int kRtdProgIdBufferSize = 32;
inline constexpr int kRtdProgIdCopyLimit = 30;

// Export names.
inline constexpr char kIsRtdExport[] = "jov2initIsRTD";
inline constexpr char kDataRequestExport[] = "jov2initDataRequest";
inline constexpr char kExcelConfigChangesExport[] = "jov2initExcelConfigChanges";
inline constexpr char kCallRtdExport[] = "CallRTD";

extern "C" {

// The loader's exports (defined by libjov2init.so).
// Fills the bridge's programmatic identifier into the first buffer and the in-process RTD
// server's into the second; returns nonzero when worksheet formulas are answered through RTD.
int jov2initIsRTD(char* bridgeProgId, char* inprocProgId);
// Answers a request at once (the direct path) or prepares it for RTD; keeps no reference.
void jov2initDataRequest(FormulaRequest* request);
// Changes a chart axis as the record says and writes the outcome into it.
void jov2initExcelConfigChanges(ChartSettingsRequest* request);

// The add-in's export (defined by libjov2.so): asks Excel's RTD function for the request and
// fills its answer; false when Excel refused the call.
bool CallRTD(FormulaRequest* request);
}

using IsRtdFunction = int (*)(char* bridgeProgId, char* inprocProgId);
using DataRequestFunction = void (*)(FormulaRequest* request);
using ExcelConfigChangesFunction = void (*)(ChartSettingsRequest* request);
using CallRtdFunction = bool (*)(FormulaRequest* request);
