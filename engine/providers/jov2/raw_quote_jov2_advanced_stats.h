#pragma once
// CRawQuoteJOV2AdvancedStats: a company's advanced statistics ("AdvancedStatsV2.csv"): the
// shared statistics columns, then cash, debt, revenue, margins and valuation ratios.

#include "engine/providers/jov2/company_stats_columns.h"
#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2AdvancedStats : public CRawQuoteJOV2TableRow<CRawQuoteJOV2AdvancedStats, 52, 73>,
                                   public CCompanyStatsFields {
  public:
    CRawQuoteJOV2AdvancedStats(std::wstring_view line, int columnLimit) { ReadColumns(line, columnLimit); }
    static const CRowFormat<CRawQuoteJOV2AdvancedStats>& Format();
    const CString* SortKey() const override { return &Symbol.value; }

    CRowNumber TotalCash, CurrentDebt, revenue, grossProfit, Totalrevenue, EBITDA, revenuePerShare,
        revenuePerEmployee, debtToEquity, profitMargin, enterpriseValue, enterpriseValueToRevenue,
        priceToSales, priceToBook, forwardPERatio, pegRatio, peHigh, peLow;
    CRowText week52highDate, week52lowDate;
    CRowNumber putCallRatio;
};
