#pragma once
// CRawQuoteJOV2SymbolFx: one currency of the service's currency list.

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2SymbolFx : public CRawQuoteJOV2TableRow<CRawQuoteJOV2SymbolFx, 2, 41> {
  public:
    explicit CRawQuoteJOV2SymbolFx(std::wstring_view line) { ReadAllColumns(line); }
    static const CRowFormat<CRawQuoteJOV2SymbolFx>& Format();
    const CString* SortKey() const override { return &Symbol.value; }

    CRowText Symbol, Name;
};
