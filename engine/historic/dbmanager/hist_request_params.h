#pragma once
// The parameters of one request row: its date (a whole OLE date, a negative bar offset or 0)
// and five integers normalised by the field's indicator kind, or a text argument.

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
    std::int32_t index = 0;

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
