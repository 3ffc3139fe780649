#pragma once
// Reading a worksheet formula typed as text into a tree, as Excel's formula bar reads what a
// user types: values (a text in double quotes with "" for a quote inside, a number, TRUE or
// FALSE, an error value such as #N/A), cell and block references (A1, $B$2, Sheet2!C3,
// 'My Sheet'!A1:B4), calls of worksheet functions with their arguments (an argument may be
// omitted), parentheses, the signs + and - and the operators * / + - with Excel's precedence
// (the signs first, then * and /, then + and -, each from left to right). As in Excel, a formula
// holds at most 8,192 characters and 64 levels of nesting (parentheses, functions and signs).

#include <string>
#include <vector>

#include "platform/excel/excel_value.h"
#include "platform/excel/export.h"

namespace jov::excel {

struct JOV_EXCEL_API FormulaNode {
    enum class Kind { kValue, kReference, kMissing, kCall, kNegate, kAdd, kSubtract, kMultiply, kDivide };
    Kind kind = Kind::kMissing;
    ExcelValue value;                   // kValue
    std::string sheet;                  // kReference: empty for the calling sheet
    CellArea area;                      // kReference
    std::string name;                   // kCall: the function's name as typed
    std::vector<FormulaNode> operands;  // kCall: the arguments; kNegate one operand, the others two
};

struct JOV_EXCEL_API ParsedFormula {
    FormulaNode root;
};

// False with the reason for text that is not a formula.
JOV_EXCEL_API bool ParseFormula(const std::string& text, ParsedFormula& formula, std::string& error);

// Reads "A1" / "$B$12" into row and column counted from 0; false for anything else.
JOV_EXCEL_API bool ParseCellText(const std::string& text, int& row, int& column);

}  // namespace jov::excel
