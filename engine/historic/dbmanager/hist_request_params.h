#pragma once
// The parameters of one request row: its date (a whole OLE date, a negative bar offset or 0)
// and five integers normalised by the field's indicator kind, or a text argument; an intraday
// row also carries the five integers of its extended cells.

#include <cstdint>

#include "platform/win/cstring.h"

class CFieldCatalog;
class CRequestArray;

class CHistoricalsJOV2SymbolInfoParams {
  public:
    std::int32_t date = 0;
    std::int32_t p[5] = {0, 0, 0, 0, 0};
    bool isText = false;
    CString text;
    // Intraday rows: cells 10 to 14, the time of day (HHMM, or -x bars back), the bar interval
    // in minutes, the trading-hours option, and a range's end day and end time.
    bool isIntraday = false;
    std::int32_t intraday[5] = {0, 0, 0, 0, 0};
    std::int32_t index = 0;

    std::int32_t IntradayTime() const { return intraday[0]; }
    // The bar interval: one-minute bars when none is given.
    std::int32_t IntradayInterval() const { return intraday[1] == 0 ? 1 : intraday[1]; }
    std::int32_t TradingHoursOption() const { return intraday[2]; }
    std::int32_t RangeEndDay() const { return intraday[3]; }
    std::int32_t RangeEndTime() const { return intraday[4]; }

    bool SameAs(const CHistoricalsJOV2SymbolInfoParams& other) const;
};

// The indicator kind of a field (0 for a plain field or an id without catalogue entry).
std::int32_t IndicatorKindOf(const CFieldCatalog* catalog, std::int32_t fieldId);

// p0..p4 from cells 3 to 7 (c[0]..c[4]) by the indicator kind.
void NormaliseParameters(std::int32_t indicatorKind, const std::int32_t (&c)[5], std::int32_t (&p)[5]);

// The parameters of a request row: a text set when cell 2 holds text (the text and cells 3, 4),
// else the row's date and the normalised cells 3 to 7.
CHistoricalsJOV2SymbolInfoParams ReadRowParameters(const CRequestArray& request, long row,
                                                   std::int32_t indicatorKind);
// Makes the parameters the intraday kind, with cells 10 to 14 of the row.
void ReadIntradayCells(const CRequestArray& request, long row, CHistoricalsJOV2SymbolInfoParams& params);
