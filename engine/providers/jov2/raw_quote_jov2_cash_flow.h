#pragma once
// CRawQuoteJOV2CashFlow: one cash-flow statement of a symbol ("CashFlowQV2.csv", "CashFlowYV2.csv"): the
// report and fiscal dates, the currency and the statement's amounts. A row read from the yearly file carries
// the quarterly file's type too.

#include "engine/providers/jov2/statement_columns.h"

class CRawQuoteJOV2CashFlow : public CRawQuoteJOV2TableRow<CRawQuoteJOV2CashFlow, 19, 5>,
                              public CStatementFields {
  public:
    CRawQuoteJOV2CashFlow(std::wstring_view line, int columnLimit) { ReadColumns(line, columnLimit); }
    static const CRowFormat<CRawQuoteJOV2CashFlow>& Format();

    CRowNumber netIncome, depreciation, changesInReceivables, changesInInventories, cashChange, cashFlow,
        capitalExpenditures, investments, investingActivityOther, totalInvestingCashFlows, dividendsPaid,
        netBorrowings, otherFinancingCashFlows, cashFlowFinancing, exchangeRateEffect;
};
