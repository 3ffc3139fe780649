#pragma once
// CRawQuoteJOV2ExchangeUS: one US exchange of the service's reference lists.

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2ExchangeUS : public CRawQuoteJOV2TableRow<CRawQuoteJOV2ExchangeUS, 7, 23> {
  public:
    explicit CRawQuoteJOV2ExchangeUS(std::wstring_view line) { ReadAllColumns(line); }
    static const CRowFormat<CRawQuoteJOV2ExchangeUS>& Format();
    const CString* SortKey() const override { return &Mic.value; }

    CRowText Mic, Name, LongName, TapeId, OatsId, Type, RefId;
};
