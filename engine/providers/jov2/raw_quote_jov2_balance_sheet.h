#pragma once
// CRawQuoteJOV2BalanceSheet: one balance sheet of a symbol ("BalanceSheetQV2.csv", "BalanceSheetYV2.csv"):
// the report and fiscal dates, the currency and the statement's amounts. A row read from the yearly file
// carries the quarterly file's type too.

#include "engine/providers/jov2/statement_columns.h"

class CRawQuoteJOV2BalanceSheet : public CRawQuoteJOV2TableRow<CRawQuoteJOV2BalanceSheet, 30, 7>,
                                  public CStatementFields {
  public:
    CRawQuoteJOV2BalanceSheet(std::wstring_view line, int columnLimit) { ReadColumns(line, columnLimit); }
    static const CRowFormat<CRawQuoteJOV2BalanceSheet>& Format();

    CRowNumber currentCash, shortTermInvestments, receivables, inventory, otherCurrentAssets, currentAssets,
        longTermInvestments, propertyPlantEquipment, goodwill, intangibleAssets, otherAssets, totalAssets,
        accountsPayable, currentLongTermDebt, otherCurrentLiabilities, totalCurrentLiabilities, longTermDebt,
        otherLiabilities, minorityInterest, totalLiabilities, commonStock, retainedEarnings, treasuryStock,
        capitalSurplus, shareholderEquity, netTangibleAssets;
};
