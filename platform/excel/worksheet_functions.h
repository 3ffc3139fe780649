#pragma once
// What Excel's calculation does itself, without any add-in: the arithmetic operators and the
// worksheet functions DATE and TODAY. Operands and arguments come as values (references already
// resolved); every error result comes with the reason a user is told.

#include <string>
#include <vector>

#include "platform/excel/excel_value.h"
#include "platform/excel/export.h"
#include "platform/excel/formula_text.h"

namespace jov::excel {

// Whether Excel has a worksheet function of this name itself (any case).
JOV_EXCEL_API bool IsBuiltInFunction(const std::string& name);

// Calls a built-in function. DATE(year, month, day) answers the day's serial (years 0-1899 count
// from 1900, months and days beyond their range carry over as in Excel); TODAY() the serial of
// the local day by the settable clock. A wrong argument count or an argument that is no number
// answers #VALUE!, a date outside years 1900-9999 #NUM!.
JOV_EXCEL_API ExcelValue CallBuiltInFunction(const std::string& name,
                                             const std::vector<ExcelValue>& arguments, std::string& why);

// The operator of `kind` (kNegate on `left` alone; kAdd, kSubtract, kMultiply, kDivide on both):
// empty cells count 0, booleans 1 and 0, texts that read as numbers or dates those numbers; an
// operand that is an error answers that error, a text that is no number #VALUE!, a division by
// zero #DIV/0!.
JOV_EXCEL_API ExcelValue ApplyArithmetic(FormulaNode::Kind kind, const ExcelValue& left,
                                         const ExcelValue& right, std::string& why);

}  // namespace jov::excel
