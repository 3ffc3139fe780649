#pragma once
// Value routines the formulas share: an Excel value as a COM VARIANT (the answer of Excel's RTD
// function), the reader of a number-or-date argument (the function wrappers), and the calling
// cell's sheet (the chart-settings formula).

#include "platform/com/ole_types.h"
#include "platform/excel/xlcall.h"
#include "platform/win/cstring.h"

inline constexpr int kArgumentTextUnits = 128;

// The value as a VARIANT (initialised empty first); false when it has no VARIANT form: a
// reference, missing, nil, an array where none is allowed, or an array that cannot be created.
// Excel's error values as COM error codes: 0x800A0000 + 2000 + the Excel error number.
inline constexpr SCODE kExcelErrorBase = static_cast<SCODE>(0x800A07D0);

bool XloperToVariant(const XLOPER* value, VARIANT* out, bool arrayAllowed);
bool Xloper12ToVariant(const XLOPER12* value, VARIANT* out, bool arrayAllowed);

// Reads a worksheet argument that may be a number, a date text or a reference: the number, the
// text (at most 127 units, "0" when there is none), and whether Excel read the text as a date
// other than 0. True when the argument supplied a text.
bool ReadDateArgument(const XLOPER12* argument, double* number, XCHAR* text, bool* dateRead);

// The calling cell's workbook-and-sheet text ("[Book1.xlsx]Sheet1") in the thread's return slot.
LPXLOPER12 CallerReferenceText();
// The calling cell's sheet name; empty when there is no calling cell.
CString CallerSheetName();
