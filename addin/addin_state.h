#pragma once
// The add-in library's state, one instance per loaded library: the Excel calling convention in
// force, the open flag, the RTD choice and identifiers the loader gave at load, the formula
// registry, the thread-local index of the return slots, and the constant values the exports
// hand to Excel. All are written only while the library loads and while Excel opens or closes
// the add-in, before any worksheet formula runs, and only read afterwards (no lock).

#include "common/addin_seam/loader_interface.h"
#include "platform/excel/xlcall.h"
#include "platform/win/win_types.h"

class FormulaRegistry;

// Excel 12 calling convention (XLOPER12 values, Excel12 callbacks) rather than the older one.
extern bool excel12Mode;
// Major version of the running Excel, from the version probe.
extern int excelMajorVersion;
// The formulas are registered with Excel.
extern bool addinOpen;
// Formulas are answered through RTD; and the identifiers of the two RTD servers.
extern bool rtdEnabled;
extern char bridgeProgId[kRtdProgIdBufferSize];
extern char inprocProgId[kRtdProgIdBufferSize];
// Every formula the library registers; null until created.
extern FormulaRegistry* formulaRegistry;
// Index of the per-thread return block.
extern DWORD returnSlotIndex;
// TRUE and FALSE for xlfVolatile.
extern XLOPER xlTrue;
extern XLOPER xlFalse;
// The error values the library's own exports return, one per form.
extern XLOPER xlValueError;
extern XLOPER12 xlValueError12;
extern XLOPER xlNumError;
extern XLOPER12 xlNumError12;
