#pragma once
// Excel's conversions between value types, as xlCoerce and the argument conversion of a call
// apply them: texts read as numbers or dates, numbers written in the general format, booleans
// as TRUE / FALSE and 1 / 0.

#include <optional>
#include <string>

#include "platform/excel/excel_value.h"
#include "platform/excel/export.h"

namespace jov::excel {

// DATEVALUE: the serial of the day a text names ("19 January 2024", "2024-01-19", "1/19/2024",
// "Jan 19, 2024"); a time in the text is ignored. Nothing for a text that names no day.
JOV_EXCEL_API std::optional<double> DateValue(const std::u16string& text);

// The serial of a day of the calendar (month 1-12, day 1-31 of that month), with Excel's
// 29 February 1900: 1 January 1900 is 1, 1 March 1900 is 61.
JOV_EXCEL_API double DateSerial(int year, int month, int day);

// VALUE: a number text (blanks around it, a sign, decimals, an exponent, a trailing "%"), else a
// date text; nothing otherwise.
JOV_EXCEL_API std::optional<double> NumberFromText(const std::u16string& text);

// The value converted to one of the types of `typeMask` (xltypeNum, xltypeStr, xltypeBool,
// xltypeInt, xltypeErr, xltypeNil, xltypeMulti bits); nothing when it cannot be. The value must
// not be a reference (resolve it first). An array converts through its top-left element.
JOV_EXCEL_API std::optional<ExcelValue> CoerceValue(const ExcelValue& value, int typeMask, bool excel12);

}  // namespace jov::excel
