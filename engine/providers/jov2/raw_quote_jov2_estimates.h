#pragma once
// CRawQuoteJOV2Estimates: the consensus estimate of a symbol's next earnings report
// ("EstimatesV2.csv"; the market's list of today's earnings).

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2Estimates : public CRawQuoteJOV2TableRow<CRawQuoteJOV2Estimates, 8, 19> {
  public:
    CRawQuoteJOV2Estimates(std::wstring_view line, int columnLimit) { ReadColumns(line, columnLimit); }
    static const CRowFormat<CRawQuoteJOV2Estimates>& Format();
    const CString* SortKey() const override { return &Symbol.value; }

    CRowText Symbol;
    CRowNumber ConsensusEPS;
    CRowText AnnounceTime;
    CRowInteger NumberOfEstimates;
    CRowText ReportDate, FiscalPeriod, FiscalEndDate, Currency;
};
