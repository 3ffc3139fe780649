#pragma once
// CRawQuoteJOV2Stats: a company's key statistics ("CompanyStatsV2.csv" of a symbol's package,
// "CompanyStatsListV2.csv" of the market package). A line that begins with a tab is read with
// an empty symbol.

#include "engine/providers/jov2/company_stats_columns.h"
#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2Stats : public CRawQuoteJOV2TableRow<CRawQuoteJOV2Stats, 34, 22>,
                           public CCompanyStatsFields {
  public:
    CRawQuoteJOV2Stats(std::wstring_view line, int columnLimit) { ReadColumns(line, columnLimit); }
    static const CRowFormat<CRawQuoteJOV2Stats>& Format();
    const CString* SortKey() const override { return &Symbol.value; }

    CRowNumber week52highSplitAdjustOnly, week52lowSplitAdjustOnly, nextDividendRate;
};
