#pragma once
// The formula table: every worksheet formula the add-in registers, as an ordered list of rows,
// each one call of one of the registry's add operations. The build writes the rows into
// formula_table.inc from common/catalogue/formulas.csv (tools/gen_formula_tables.py).

#include <cstdint>
#include <span>

class FormulaRegistry;

enum class FormulaOperation { kAaii, kWrapper, kPosition, kQuote, kIntraday, kHistoric, kRange, kIndicator };

struct FormulaTableRow {
    FormulaOperation operation;
    const char* functionText;
    std::int32_t id;
    std::int32_t intradayId;          // range and indicator rows with I or H; -1 otherwise
    std::int32_t historicIntradayId;  // indicator rows with H; -1 otherwise
    const char* periodLetters;        // "D", "W", "M", "I", "H", "X"
    int argumentCount;
    int indicatorKind;
    const char* sources;
    const char* description;
};

// The rows in table order.
std::span<const FormulaTableRow> FormulaTableRows();

// Runs every row against the registry, in table order.
void RunFormulaTable(FormulaRegistry& registry);
