#pragma once
// ExcelValue: one worksheet value as the host keeps it, independent of the two XLL value forms:
// nil (an empty cell), missing (an omitted argument), number, text, boolean, error, integer,
// array, or reference. Texts are UTF-16, as Excel keeps them; the older form sees them as UTF-8.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/excel/export.h"
#include "platform/excel/xlcall.h"

namespace jov::excel {

enum class ValueKind { kNil, kMissing, kNumber, kText, kBool, kError, kInt, kArray, kReference };

// A rectangle of cells, rows and columns counted from 0.
struct JOV_EXCEL_API CellArea {
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    friend bool operator==(const CellArea&, const CellArea&) = default;
};

struct JOV_EXCEL_API ExcelValue {
    ValueKind kind = ValueKind::kNil;
    double number = 0.0;
    std::u16string text;
    bool boolean = false;
    int code = 0;  // the error code, or the integer
    int rows = 0;
    int columns = 0;
    std::vector<ExcelValue> elements;  // an array's elements, row by row
    IDSHEET sheetId = 0;               // a reference's sheet
    std::vector<CellArea> areas;       // a reference's rectangles
    bool sheetLess = false;            // a reference on the calling sheet (xltypeSRef)

    static ExcelValue Nil() { return {}; }
    static ExcelValue Missing();
    static ExcelValue Number(double value);
    static ExcelValue Text(std::u16string value);
    static ExcelValue TextUtf8(const std::string& utf8);
    static ExcelValue Bool(bool value);
    static ExcelValue Error(int code);
    static ExcelValue Int(int value);
    static ExcelValue Array(int rows, int columns, std::vector<ExcelValue> elements);
    static ExcelValue Reference(IDSHEET sheetId, std::vector<CellArea> areas);
    static ExcelValue SheetReference(CellArea area);

    bool Is(ValueKind k) const { return kind == k; }
    std::string TextUtf8() const;
    // How a cell shows the value: numbers in Excel's general format, texts as they are, booleans
    // as TRUE / FALSE, errors as their error text, nil and missing as nothing.
    std::string DisplayText() const;

    friend bool operator==(const ExcelValue&, const ExcelValue&) = default;
};

// The kind and the shown text, for messages.
JOV_EXCEL_API std::ostream& operator<<(std::ostream& out, const ExcelValue& value);

// "#VALUE!", "#N/A", ...; "#ERR" for a code Excel does not know.
JOV_EXCEL_API std::string ErrorText(int code);
// The error code of an error text, or -1.
JOV_EXCEL_API int ErrorCodeFromText(const std::string& text);
// A number as Excel's general format writes it: at most 15 significant digits, no trailing
// zeros, exponent form for very large and very small magnitudes ("1E+20").
JOV_EXCEL_API std::string GeneralNumberText(double value);

}  // namespace jov::excel
