#pragma once
// CRawQuoteJOV2IncomeStatement: one income statement of a symbol ("IncomeStatementQV2.csv",
// "IncomeStatementYV2.csv"): the report and fiscal dates, the currency and the statement's amounts. A row
// read from the yearly file carries the quarterly file's type too.

#include "engine/providers/jov2/statement_columns.h"

class CRawQuoteJOV2IncomeStatement : public CRawQuoteJOV2TableRow<CRawQuoteJOV2IncomeStatement, 19, 9>,
                                     public CStatementFields {
  public:
    CRawQuoteJOV2IncomeStatement(std::wstring_view line, int columnLimit) { ReadColumns(line, columnLimit); }
    static const CRowFormat<CRawQuoteJOV2IncomeStatement>& Format();

    CRowNumber totalRevenue, costOfRevenue, grossProfit, researchAndDevelopment, sellingGeneralAndAdmin,
        operatingExpense, operatingIncome, otherIncomeExpenseNet, ebit, interestIncome, pretaxIncome,
        incomeTax, minorityInterest, netIncome, netIncomeBasic;
};
