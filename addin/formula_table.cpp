#include "addin/formula_table.h"

#include "addin/formula_registry.h"

namespace {

constexpr FormulaTableRow kRows[] = {
#include "addin/formula_table.inc"
};

}  // namespace

std::span<const FormulaTableRow> FormulaTableRows() { return kRows; }

void RunFormulaTable(FormulaRegistry& registry) {
    for (const FormulaTableRow& row : kRows) {
        switch (row.operation) {
            case FormulaOperation::kAaii:
                registry.AddAaiiFormula(row.functionText, row.id, row.argumentCount, row.description);
                break;
            case FormulaOperation::kWrapper:
                registry.AddWrapperFormula(row.functionText, row.id, row.description);
                break;
            case FormulaOperation::kPosition:
                registry.AddPositionFormula(row.functionText, row.id, row.argumentCount, row.sources,
                                            row.description);
                break;
            case FormulaOperation::kQuote:
                registry.AddQuoteFormula(row.functionText, row.id, row.argumentCount, row.sources,
                                         row.description);
                break;
            case FormulaOperation::kIntraday:
                registry.AddIntradayFormula(row.functionText, row.id, row.argumentCount, row.sources,
                                            row.description);
                break;
            case FormulaOperation::kHistoric:
                registry.AddHistoricFormula(row.functionText, row.id, row.periodLetters, row.argumentCount,
                                            row.sources, row.description);
                break;
            case FormulaOperation::kRange:
                registry.AddRangeFormula(row.functionText, row.id, row.intradayId, row.periodLetters,
                                         row.argumentCount, row.sources, row.description);
                break;
            case FormulaOperation::kIndicator:
                registry.AddIndicatorFormula(row.functionText, row.id, row.intradayId, row.historicIntradayId,
                                             row.periodLetters, row.argumentCount, row.sources,
                                             row.indicatorKind, row.description);
                break;
        }
    }
}
