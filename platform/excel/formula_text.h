#pragma once
// Reading a worksheet formula typed as text: =NAME(argument, ...). An argument is a text in
// double quotes ("" for a quote inside), a number, TRUE or FALSE, an error value (#N/A), a cell
// or block reference (A1, $B$2, Sheet2!C3, 'My Sheet'!A1:B4), or nothing (an omitted argument).
// Formulas inside arguments are not read: a cell of the host holds one call.

#include <string>
#include <vector>

#include "platform/excel/excel_value.h"
#include "platform/excel/export.h"

namespace jov::excel {

struct JOV_EXCEL_API FormulaArgument {
    enum class Kind { kValue, kReference, kMissing };
    Kind kind = Kind::kMissing;
    ExcelValue value;   // kValue
    std::string sheet;  // kReference: empty for the calling sheet
    CellArea area;      // kReference
};

struct JOV_EXCEL_API ParsedFormula {
    std::string name;
    std::vector<FormulaArgument> arguments;
};

// False with a message for text that is not one call.
JOV_EXCEL_API bool ParseFormula(const std::string& text, ParsedFormula& formula, std::string& error);

// Reads "A1" / "$B$12" into row and column counted from 0; false for anything else.
JOV_EXCEL_API bool ParseCellText(const std::string& text, int& row, int& column);

}  // namespace jov::excel
