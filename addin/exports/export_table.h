#pragma once
// The table of every exported worksheet formula: its export name (the XLOPER form; the XLOPER12
// form is "X12" followed by it), the catalogue id it passes, its shape and its count of numbers.
// The same rows (export_table.inc, which the build writes from common/catalogue/formulas.csv)
// produce the entry points themselves, so the table and the library's exports cannot drift apart.

#include <span>
#include <string>
#include <string_view>

namespace jov::exports {

// How an export's parameters map onto a dispatcher's arguments. The enumerators are spelled as
// the rows of export_table.inc spell them.
enum class ExportShape {
    STANDARD,                 // symbol, k numbers, source -> DispatchFormula
    SOURCE_ONLY,              // source -> DispatchFormula with an empty symbol
    NUMBER_ONLY,              // number -> DispatchFormula with empty symbol and source
    AAII,                     // symbol, field, period, database -> DispatchFormula
    AAII_DESCRIPTION,         // field, period -> DispatchFormula
    LONG,                     // symbol, k numbers, source -> DispatchIntradayFormula
    RANGE_INTRADAY,           // symbol, k numbers, source -> DispatchRangeIntradayFormula
    POSITION_ACCOUNT,         // account, source -> DispatchPositionFormula
    POSITION_ACCOUNT_SYMBOL,  // account, symbol, source
    POSITION_SOURCE,          // source
    POSITION_NONE,            // no parameter
    POSITION_TOTAL,           // reference by total (a number)
    WRAPPER,                  // formula name, symbol, source, 4 values, 5 numbers -> DispatchFxFormula
    FINDYNAMICS_FIVE,         // five texts -> DispatchFinDynamicsFormula
    FINDYNAMICS_SIX,          // six texts
    INDEX_TEXT,               // symbol, field, source -> DispatchIndexFormula without a number
    INDEX_NUMBER,             // symbol, index symbol, number, source
    OPTION_SYMBOL_BUILD,      // symbol, date, price, source -> DispatchOptionSymbolBuild
    OPTION_SYMBOL_CONVERT,    // symbol, from source, to source (no id)
    REVERSE_STRING,           // text (no id)
    CHART_SETTINGS,           // sheet, chart, item, value (no id)
};

struct ExportRow {
    std::string_view name;  // XLOPER export name
    long id;                // catalogue id passed to the dispatcher (kept for the shapes that pass none)
    ExportShape shape;
    int numberCount;  // count of number parameters
};

// Every exported formula, in the table's order.
std::span<const ExportRow> ExportTable();

// The export's shape passes its id to the dispatcher.
bool ShapePassesId(ExportShape shape);
// The shape's name as the table writes it ("STANDARD", ...).
std::string_view ShapeName(ExportShape shape);
// The export's parameters as Excel type letters, in order, for the XLOPER form: "C" a text,
// "B" a number, "R" an Excel value (the XLOPER12 form takes "U" in its place). This is the part
// of a registration's type text between the result letter and the final "#".
std::string ParameterLetters(const ExportRow& row);

}  // namespace jov::exports
