#include "engine/app/many_symbols_request.h"

namespace {

// The cells of a field row a single-symbol request carries (the symbol cell stays behind).
constexpr int kLastRowCell = kManySymbolsSymbolCell - 1;

}  // namespace

void AnswerManySymbols(CRequestArray& request, const std::function<void(CRequestArray&)>& route) {
    // The header announces the rows; the array may hold fewer.
    const LONG rows = request.GetCellInt(0, 5);
    const LONG source = request.GetSourceId();
    const LONG argument = request.GetArgument();
    const LONG flags = request.GetCellInt(0, 6);
    LONG first = 1;
    while (first <= rows && request.GetCellType(0, first) != VT_EMPTY) {
        const CString symbol = request.GetCellText(kManySymbolsSymbolCell, first);
        LONG last = first;
        while (last < rows && request.GetCellType(0, last + 1) != VT_EMPTY &&
               request.GetCellText(kManySymbolsSymbolCell, last + 1) == symbol)
            ++last;
        CRequestArray one;
        one.SetRowCount(last - first + 1);
        if (!one.CreateHeader(kRequestQuoteSnapshot, symbol, source, argument)) return;
        one.SetCellInt(6, 0, flags);
        for (LONG row = first; row <= last; ++row)
            one.CopyCells(request, row, row - first + 1, 0, kLastRowCell);
        route(one);
        const SHORT status = one.GetStatus();
        for (LONG row = first; row <= last; ++row) {
            request.CopyCells(one, row - first + 1, row, 1, 1);
            if (status != kStatusOk && request.GetCellType(1, row) != VT_I2)
                request.SetAnswerShort(row, status);
        }
        first = last + 1;
    }
}
