#pragma once
// CRawQuoteJOV2Split: one split of a symbol ("SplitsV2.csv", and the next split in
// "SplitsNextV2.csv"). Read without a column limit; a line that begins with a tab is read with
// an empty symbol.

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2Split : public CRawQuoteJOV2TableRow<CRawQuoteJOV2Split, 7, 2> {
  public:
    explicit CRawQuoteJOV2Split(std::wstring_view line) { ReadAllColumns(line); }
    static const CRowFormat<CRawQuoteJOV2Split>& Format();
    const CString* SortKey() const override { return &Symbol.value; }

    CRowText exDate, declaredDate;
    CRowNumber ratio, toFactor, fromFactor;
    CRowText Description, Symbol;
};
