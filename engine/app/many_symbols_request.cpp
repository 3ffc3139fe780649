#include "engine/app/many_symbols_request.h"

namespace {

// The cells of a field row a single-symbol request carries (the run and symbol cells stay
// behind).
constexpr int kLastRowCell = kManySymbolsRunCell - 1;

// The run a row belongs to: its symbol and its run number.
bool SameRun(const CRequestArray& request, LONG row, LONG next) {
    return request.GetCellText(kManySymbolsSymbolCell, next) ==
               request.GetCellText(kManySymbolsSymbolCell, row) &&
           request.GetCellInt(next, kManySymbolsRunCell) == request.GetCellInt(row, kManySymbolsRunCell);
}

}  // namespace

void AnswerManySymbols(CRequestArray& request, const std::function<void(CRequestArray&)>& route, LONG code) {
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
               SameRun(request, first, last + 1))
            ++last;
        CRequestArray one;
        one.SetRowCount(last - first + 1);
        if (!one.CreateHeader(code, symbol, source, argument)) return;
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

void AnswerManyHistoryStamps(CRequestArray& request, const std::function<void(CRequestArray&)>& route) {
    constexpr LONG kStampsField = 10000;
    const LONG rows = request.GetCellInt(0, 5);
    const LONG source = request.GetSourceId();
    auto ask = [&](LONG code, const CString& symbol, CRequestArray& one) {
        one.SetRowCount(1);
        if (!one.CreateHeader(code, symbol, source, 0)) return false;
        one.AddRow(kStampsField, 0);
        route(one);
        return true;
    };
    for (LONG row = 1; row <= rows && request.GetCellType(0, row) != VT_EMPTY; ++row) {
        const CString symbol = request.GetCellText(kManySymbolsSymbolCell, row);
        CRequestArray counters;
        if (!ask(kRequestPendingWork, symbol, counters)) return;
        request.CopyCells(counters, 1, row, 1, 5);
        CRequestArray updates;
        if (!ask(kRequestDatabaseId, symbol, updates)) return;
        request.SetCellInt(kHistoryStampsUpdateCell, row,
                           updates.GetCellType(1, 1) == VT_I4 ? updates.GetCellInt(1, 1) : 0);
    }
    request.SetCellInt(kManyHistoryKnownCell, 0, kRequestManyHistoryStamps);
}
