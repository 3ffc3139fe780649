#pragma once
// CRawQuoteJOV2Target: the analysts' price-target summary of one symbol ("TargetV2.csv").

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2Target : public CRawQuoteJOV2TableRow<CRawQuoteJOV2Target, 7, 20> {
  public:
    CRawQuoteJOV2Target(std::wstring_view line, int columnLimit) { ReadColumns(line, columnLimit); }
    static const CRowFormat<CRawQuoteJOV2Target>& Format();
    const CString* SortKey() const override { return &Symbol.value; }

    CRowText Symbol, currency, updatedDate;
    CRowNumber priceTargetAverage, priceTargetHigh, priceTargetLow;
    CRowInteger numberofAnalysts;
};
