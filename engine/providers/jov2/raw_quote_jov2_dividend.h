#pragma once
// CRawQuoteJOV2Dividend: one dividend of a symbol ("DividendsV2.csv", and the next dividend in
// "DividendsNextV2.csv").

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2Dividend : public CRawQuoteJOV2TableRow<CRawQuoteJOV2Dividend, 10, 1> {
  public:
    CRawQuoteJOV2Dividend(std::wstring_view line, int columnLimit) { ReadColumns(line, columnLimit); }
    static const CRowFormat<CRawQuoteJOV2Dividend>& Format();
    const CString* SortKey() const override { return &Symbol.value; }

    CRowText exDate, paymentDate, recordDate, declaredDate;
    CRowNumber amount;
    CRowText flag, currency, description, frequency, Symbol;
};
