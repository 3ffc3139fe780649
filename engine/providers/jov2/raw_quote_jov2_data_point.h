#pragma once
// CRawQuoteJOV2DataPoint: one keyed data point of a symbol's package (key, weight,
// description, update stamp).

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2DataPoint : public CRawQuoteJOV2TableRow<CRawQuoteJOV2DataPoint, 4, 52> {
  public:
    explicit CRawQuoteJOV2DataPoint(std::wstring_view line) { ReadAllColumns(line); }
    static const CRowFormat<CRawQuoteJOV2DataPoint>& Format();

    CRowText Key;
    CRowInteger Weight;
    CRowText Description, update;
};
