#pragma once
// CRawQuoteJOV2ExchangeIntl: one international exchange (and market segment) of the service's
// reference lists.

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2ExchangeIntl : public CRawQuoteJOV2TableRow<CRawQuoteJOV2ExchangeIntl, 8, 24> {
  public:
    explicit CRawQuoteJOV2ExchangeIntl(std::wstring_view line) { ReadAllColumns(line); }
    static const CRowFormat<CRawQuoteJOV2ExchangeIntl>& Format();
    const CString* SortKey() const override { return &Mic.value; }

    CRowText Exchange, Region, Description, Mic, ExchangeSuffix, Segment, SegmentDescription, Suffix;
};
