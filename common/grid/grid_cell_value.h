#pragma once
// The value a grid cell holds and the text it shows for it by its column: numbers and dates
// through the column's cell format, zeros blank except in the gain columns, negatives red in
// the columns that mark them.

#include <cstdint>
#include <utility>
#include <variant>

#include "common/grid/grid_column_info.h"
#include "platform/win/cstring.h"

struct GridCellValue {
    std::variant<std::monostate, CString, double, bool> value;

    GridCellValue() = default;
    GridCellValue(double number) : value(number) {}
    GridCellValue(CString text) : value(std::move(text)) {}
    GridCellValue(bool state) : value(state) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value); }
    const double* Number() const { return std::get_if<double>(&value); }
    const CString* Text() const { return std::get_if<CString>(&value); }
    const bool* State() const { return std::get_if<bool>(&value); }
};

struct GridCellText {
    CString text;
    bool red = false;  // a negative number in a column that shows negatives in red
};

// The text of a cell by its column's format code. Codes the grid leaves to the toolkit (103,
// 105, 117 and codes outside 101-118) show their value plainly.
GridCellText FormatCellText(const CGridColumnInfo& column, const GridCellValue& value);

// The value a column's new cell starts with: text columns an empty text, number and date
// columns 0, check boxes unticked; nothing for the other codes.
GridCellValue InitialCellValue(std::int32_t format);
