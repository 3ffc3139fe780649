/*
 * Builds worksheet values and turns them into text and back. A factory starts from a default
 * value, which is nil, sets the kind and fills the fields that kind uses; the rest keep their
 * defaults, so the member-by-member comparison sees equal values as equal. DisplayText chooses by
 * kind and hands numbers to GeneralNumberText and errors to ErrorText. ErrorCodeFromText goes the
 * other way, from an error's text to its code.
 */
#include "platform/excel/excel_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/win/text_convert.h"

namespace jov::excel {

ExcelValue ExcelValue::Missing() {
    ExcelValue v;
    v.kind = ValueKind::kMissing;
    return v;
}

ExcelValue ExcelValue::Number(double value) {
    ExcelValue v;
    v.kind = ValueKind::kNumber;
    v.number = value;
    return v;
}

ExcelValue ExcelValue::Text(std::u16string value) {
    ExcelValue v;
    v.kind = ValueKind::kText;
    v.text = std::move(value);
    return v;
}

ExcelValue ExcelValue::TextUtf8(const std::string& utf8) { return Text(Utf16FromUtf8(utf8)); }

ExcelValue ExcelValue::Bool(bool value) {
    ExcelValue v;
    v.kind = ValueKind::kBool;
    v.boolean = value;
    return v;
}

ExcelValue ExcelValue::Error(int code) {
    ExcelValue v;
    v.kind = ValueKind::kError;
    v.code = code;
    return v;
}

ExcelValue ExcelValue::Int(int value) {
    ExcelValue v;
    v.kind = ValueKind::kInt;
    v.code = value;
    return v;
}

ExcelValue ExcelValue::Array(int rows, int columns, std::vector<ExcelValue> elements) {
    ExcelValue v;
    v.kind = ValueKind::kArray;
    v.rows = rows;
    v.columns = columns;
    v.elements = std::move(elements);
    // Makes the element count fit the shape: a 2 by 3 array given four elements gets two nil ones
    // at the end, and surplus elements are dropped.
    v.elements.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    return v;
}

ExcelValue ExcelValue::Reference(IDSHEET sheetId, std::vector<CellArea> areas) {
    ExcelValue v;
    v.kind = ValueKind::kReference;
    v.sheetId = sheetId;
    v.areas = std::move(areas);
    return v;
}

ExcelValue ExcelValue::SheetReference(CellArea area) {
    // The sheet id 0 carries no meaning here; sheetLess sets this value apart from Reference(0,
    // {area}), and the two compare unequal.
    ExcelValue v = Reference(0, {area});
    v.sheetLess = true;
    return v;
}

std::string ExcelValue::TextUtf8() const { return Utf8FromUtf16(text); }

std::string ExcelValue::DisplayText() const {
    switch (kind) {
        case ValueKind::kNumber:
            return GeneralNumberText(number);
        case ValueKind::kText:
            return TextUtf8();
        case ValueKind::kBool:
            return boolean ? "TRUE" : "FALSE";
        case ValueKind::kError:
            return ErrorText(code);
        case ValueKind::kInt:
            return std::to_string(code);
        case ValueKind::kArray:
            return elements.empty() ? std::string() : elements.front().DisplayText();
        case ValueKind::kReference:
            return "#REF!";
        case ValueKind::kNil:
        case ValueKind::kMissing:
            break;
    }
    return {};
}

std::ostream& operator<<(std::ostream& out, const ExcelValue& value) {
    // Indexed by the enumerator's value, so the names must keep the order of ValueKind, and a new
    // kind needs its name here.
    static constexpr const char* kKinds[] = {"nil",   "missing", "number", "text",     "bool",
                                             "error", "int",     "array",  "reference"};
    return out << kKinds[static_cast<int>(value.kind)] << " \"" << value.DisplayText() << "\"";
}

std::string ErrorText(int code) {
    const char* text = XlErrorText(code);
    return text ? text : "#ERR";
}

int ErrorCodeFromText(const std::string& text) {
    for (int code :
         {xlerrNull, xlerrDiv0, xlerrValue, xlerrRef, xlerrName, xlerrNum, xlerrNA, xlerrGettingData})
        if (text == XlErrorText(code)) return code;
    // Not 0, because 0 is itself an error code (xlerrNull).
    return -1;
}

std::string GeneralNumberText(double value) {
    if (std::isnan(value) || std::isinf(value)) return "#NUM!";
    // Also catches negative zero, which equals 0.0 and would otherwise print as "-0".
    if (value == 0.0) return "0";
    // Excel's General format: 15 significant digits, as printf's "%.15G" gives them; to_chars
    // writes the same digits in a quarter of the time (a paste prints a thousand of them).
    char buffer[40];
    // The longest result has a sign, 15 digits, a point and an exponent such as e-308, 22
    // characters in all, so the buffer cannot run out. 1234567890123456 becomes
    // 1.23456789012346e+15. No null is written; written.ptr marks the end.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::replace(buffer, written.ptr, 'e', 'E');
    return std::string(buffer, written.ptr);
}

}  // namespace jov::excel
