#include "platform/excel/worksheet_functions.h"

#include <cmath>
#include <optional>

#include "platform/excel/value_coercion.h"
#include "platform/excel/workbook.h"
#include "platform/win/clock.h"

namespace jov::excel {

namespace {

// An operand or argument as a number, or the error it answers instead (with the reason, unless
// the error came in as the value: its reason was told where it arose).
std::optional<double> NumberOperand(const ExcelValue& value, ExcelValue& error, std::string& why) {
    switch (value.kind) {
        case ValueKind::kNumber:
            return value.number;
        case ValueKind::kInt:
            return static_cast<double>(value.code);
        case ValueKind::kBool:
            return value.boolean ? 1.0 : 0.0;
        case ValueKind::kNil:
        case ValueKind::kMissing:
            return 0.0;
        case ValueKind::kText:
            if (std::optional<double> number = NumberFromText(value.text)) return number;
            why = "the text \"" + value.TextUtf8() + "\" is not a number";
            error = ExcelValue::Error(xlerrValue);
            return std::nullopt;
        case ValueKind::kError:
            error = value;
            return std::nullopt;
        case ValueKind::kArray:
        case ValueKind::kReference:
            break;
    }
    why = "a block of cells is not one value";
    error = ExcelValue::Error(xlerrValue);
    return std::nullopt;
}

ExcelValue Date(const std::vector<ExcelValue>& arguments, std::string& why) {
    if (arguments.size() != 3) {
        why = "DATE takes 3 arguments (year, month, day), not " + std::to_string(arguments.size());
        return ExcelValue::Error(xlerrValue);
    }
    double parts[3];
    for (int i = 0; i < 3; ++i) {
        ExcelValue error;
        std::optional<double> number = NumberOperand(arguments[static_cast<std::size_t>(i)], error, why);
        if (!number) return error;
        parts[i] = std::trunc(*number);
    }
    double year = parts[0];
    if (year >= 0 && year < 1900) year += 1900;
    // The month carries into the year, the day into the months, both ways.
    const double months = year * 12 + parts[1] - 1;
    const double firstYear = std::floor(months / 12);
    const int firstMonth = static_cast<int>(months - firstYear * 12) + 1;
    if (parts[0] < 0 || firstYear < 1900 || firstYear > 9999 || std::abs(parts[2]) > 3000000) {
        why = "DATE of a year outside 1900 to 9999";
        return ExcelValue::Error(xlerrNum);
    }
    const double serial = DateSerial(static_cast<int>(firstYear), firstMonth, 1) + parts[2] - 1;
    if (serial < 0 || serial > DateSerial(9999, 12, 31)) {
        why = "DATE of a day outside 1900 to 9999";
        return ExcelValue::Error(xlerrNum);
    }
    return ExcelValue::Number(serial);
}

ExcelValue Today(const std::vector<ExcelValue>& arguments, std::string& why) {
    if (!arguments.empty()) {
        why = "TODAY takes no arguments";
        return ExcelValue::Error(xlerrValue);
    }
    return ExcelValue::Number(std::floor(jov::Clock::OleNow()));
}

}  // namespace

bool IsBuiltInFunction(const std::string& name) {
    const std::string upper = Workbook::Fold(name);
    return upper == "DATE" || upper == "TODAY";
}

ExcelValue CallBuiltInFunction(const std::string& name, const std::vector<ExcelValue>& arguments,
                               std::string& why) {
    const std::string upper = Workbook::Fold(name);
    if (upper == "DATE") return Date(arguments, why);
    if (upper == "TODAY") return Today(arguments, why);
    why = "no function " + name;
    return ExcelValue::Error(xlerrName);
}

ExcelValue ApplyArithmetic(FormulaNode::Kind kind, const ExcelValue& left, const ExcelValue& right,
                           std::string& why) {
    ExcelValue error;
    std::optional<double> a = NumberOperand(left, error, why);
    if (!a) return error;
    if (kind == FormulaNode::Kind::kNegate) return ExcelValue::Number(-*a);
    std::optional<double> b = NumberOperand(right, error, why);
    if (!b) return error;
    double result = 0;
    switch (kind) {
        case FormulaNode::Kind::kAdd:
            result = *a + *b;
            break;
        case FormulaNode::Kind::kSubtract:
            result = *a - *b;
            break;
        case FormulaNode::Kind::kMultiply:
            result = *a * *b;
            break;
        case FormulaNode::Kind::kDivide:
            if (*b == 0) {
                why = "division by zero";
                return ExcelValue::Error(xlerrDiv0);
            }
            result = *a / *b;
            break;
        default:
            why = "not an arithmetic operator";
            return ExcelValue::Error(xlerrValue);
    }
    if (!std::isfinite(result)) {
        why = "the result is too large";
        return ExcelValue::Error(xlerrNum);
    }
    return ExcelValue::Number(result);
}

}  // namespace jov::excel
