#pragma once
// CRawQuoteJOV2Earnings: one reported quarter or year of a symbol's earnings
// ("EarningsV2.csv", "EarningsYV2.csv").

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2Earnings : public CRawQuoteJOV2TableRow<CRawQuoteJOV2Earnings, 12, 11> {
  public:
    CRawQuoteJOV2Earnings(std::wstring_view line, int columnLimit) { ReadColumns(line, columnLimit); }
    static const CRowFormat<CRawQuoteJOV2Earnings>& Format();

    CRowNumber ActualEPS, ConsensusEPS;
    CRowText AnnounceTime;
    CRowInteger NumberOfEstimates;
    CRowNumber EPSSurpriseDollar;
    CRowText EPSReportDate, FiscalPeriod, FiscalEndPeriod;
    CRowNumber YearAgo, YearAgoChangePercent;
    CRowText Symbol, Currency;
};
