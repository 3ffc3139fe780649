/*
 * Fills a request array with what the engine is to answer for one row, either its day quote or its
 * history. Both builders reset the array, set the row count and create the header before
 * AddValueRow appends the items. They stop with false, adding no items, if the header cannot be
 * created.
 */
#include "companion/core/rows/row_requests.h"

#include <cmath>

#include "common/client/request_array.h"
#include "companion/core/quotes/base_quote.h"
#include "companion/core/rows/row_fields.h"

namespace rows = jov::companion::rows;

namespace {

// The previous close must stay first: HistoricRequestFields(false) hands out that entry alone, and
// BuildHistoricRequest gives fields[0] the parameter -1 in place of a date.
constexpr LONG kHistoricFields[] = {
    rows::kPreviousClose,         rows::kRangeHighestClose,     rows::kRangeLowestClose,
    rows::kRangeHighestHigh,      rows::kRangeLowestLow,        rows::kRangeHighestHighDate,
    rows::kRangeLowestLowDate,    rows::kRangeHighestCloseDate, rows::kRangeLowestCloseDate,
    rows::kRangeHighestVolume,    rows::kRangeLowestVolume,     rows::kRangeHighestVolumeDate,
    rows::kRangeLowestVolumeDate,
};

constexpr LONG kHistoricArgument = -1;
constexpr LONG kPreviousCloseParameter = -1;

// A date cell of a request holds the whole days of the OLE date.
LONG WholeDays(double date) { return static_cast<LONG>(std::floor(date)); }

}  // namespace

CString RequestSymbol(const CString& symbol) {
    CString text = symbol;
    text.Trim(L" \t\r\n");
    text.MakeUpper();
    return text;
}

LONG AddValueRow(CRequestArray& request, LONG fieldId, LONG a, LONG b) {
    const LONG row = request.AddRow(fieldId, a);
    // AddRow is given only a, so b goes into cell 3 of the new row afterwards.
    request.SetCellInt(3, row, b);
    return row;
}

bool BuildDayQuoteRequest(CRequestArray& request, const CString& symbol, int sourceId) {
    const int firstColumn = CBaseQuote::kFirstAnswerColumn;
    request.Reset();
    request.SetRowCount(CBaseQuote::kColumnCount - firstColumn);
    if (!request.CreateHeader(kRequestQuoteSnapshot, RequestSymbol(symbol), sourceId, 0)) return false;
    for (int column = firstColumn; column < CBaseQuote::kColumnCount; ++column)
        AddValueRow(request, CBaseQuote::ColumnToField(column), 0, 0);
    return true;
}

std::span<const LONG> HistoricRequestFields(bool withRange) {
    return std::span<const LONG>(kHistoricFields, withRange ? std::size(kHistoricFields) : 1);
}

bool BuildHistoricRequest(CRequestArray& request, const CString& symbol, int sourceId, double purchaseDate,
                          double sellDate) {
    const std::span<const LONG> fields = HistoricRequestFields(purchaseDate != 0);
    request.Reset();
    request.SetRowCount(static_cast<LONG>(fields.size()));
    if (!request.CreateHeader(kRequestHistoricFields, RequestSymbol(symbol), sourceId, kHistoricArgument))
        return false;
    AddValueRow(request, fields[0], kPreviousCloseParameter, 0);
    // A purchase at 45000.75 and a sale at 45100.25 go out as 45000 and 45100. A sell date of 0
    // goes out as 0.
    for (LONG field : fields.subspan(1))
        AddValueRow(request, field, WholeDays(purchaseDate), WholeDays(sellDate));
    return true;
}
