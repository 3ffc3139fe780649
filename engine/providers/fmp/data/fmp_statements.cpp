#include "engine/providers/fmp/data/fmp_statements.h"

#include "engine/providers/fmp/data/fmp_period_tables.h"

namespace {

// Every statement item: eight texts, the statement's numbers, two texts.
#define JOV_FMP_STATEMENT_HEAD                                                       \
    {L"date", CEODHDValue::kText}, {L"symbol", CEODHDValue::kText},                  \
        {L"reportedCurrency", CEODHDValue::kText}, {L"cik", CEODHDValue::kText},     \
        {L"fillingDate", CEODHDValue::kText}, {L"acceptedDate", CEODHDValue::kText}, \
        {L"calendarYear", CEODHDValue::kText}, {                                     \
        L"period", CEODHDValue::kText                                                \
    }
#define JOV_FMP_STATEMENT_TAIL \
    {L"link", CEODHDValue::kText}, { L"finalLink", CEODHDValue::kText }

// clang-format off
constexpr CEODHDKey kBalanceSheetKeys[] = {
    JOV_FMP_STATEMENT_HEAD,
    {L"cashAndCashEquivalents", CEODHDValue::kDouble},
    {L"shortTermInvestments", CEODHDValue::kDouble},
    {L"cashAndShortTermInvestments", CEODHDValue::kDouble},
    {L"netReceivables", CEODHDValue::kDouble},
    {L"inventory", CEODHDValue::kDouble},
    {L"otherCurrentAssets", CEODHDValue::kDouble},
    {L"totalCurrentAssets", CEODHDValue::kDouble},
    {L"propertyPlantEquipmentNet", CEODHDValue::kDouble},
    {L"goodwill", CEODHDValue::kDouble},
    {L"intangibleAssets", CEODHDValue::kDouble},
    {L"goodwillAndIntangibleAssets", CEODHDValue::kDouble},
    {L"longTermInvestments", CEODHDValue::kDouble},
    {L"taxAssets", CEODHDValue::kDouble},
    {L"otherNonCurrentAssets", CEODHDValue::kDouble},
    {L"totalNonCurrentAssets", CEODHDValue::kDouble},
    {L"otherAssets", CEODHDValue::kDouble},
    {L"totalAssets", CEODHDValue::kDouble},
    {L"accountPayables", CEODHDValue::kDouble},
    {L"shortTermDebt", CEODHDValue::kDouble},
    {L"taxPayables", CEODHDValue::kDouble},
    {L"deferredRevenue", CEODHDValue::kDouble},
    {L"otherCurrentLiabilities", CEODHDValue::kDouble},
    {L"totalCurrentLiabilities", CEODHDValue::kDouble},
    {L"longTermDebt", CEODHDValue::kDouble},
    {L"deferredRevenueNonCurrent", CEODHDValue::kDouble},
    {L"deferredTaxLiabilitiesNonCurrent", CEODHDValue::kDouble},
    {L"otherNonCurrentLiabilities", CEODHDValue::kDouble},
    {L"totalNonCurrentLiabilities", CEODHDValue::kDouble},
    {L"otherLiabilities", CEODHDValue::kDouble},
    {L"capitalLeaseObligations", CEODHDValue::kDouble},
    {L"totalLiabilities", CEODHDValue::kDouble},
    {L"preferredStock", CEODHDValue::kDouble},
    {L"commonStock", CEODHDValue::kDouble},
    {L"retainedEarnings", CEODHDValue::kDouble},
    {L"accumulatedOtherComprehensiveIncomeLoss", CEODHDValue::kDouble},
    {L"othertotalStockholdersEquity", CEODHDValue::kDouble},
    {L"totalStockholdersEquity", CEODHDValue::kDouble},
    {L"totalLiabilitiesAndStockholdersEquity", CEODHDValue::kDouble},
    {L"minorityInterest", CEODHDValue::kDouble},
    {L"totalEquity", CEODHDValue::kDouble},
    {L"totalLiabilitiesAndTotalEquity", CEODHDValue::kDouble},
    {L"totalInvestments", CEODHDValue::kDouble},
    {L"totalDebt", CEODHDValue::kDouble},
    {L"netDebt", CEODHDValue::kDouble},
    JOV_FMP_STATEMENT_TAIL,
};
constexpr CEODHDKey kIncomeStatementKeys[] = {
    JOV_FMP_STATEMENT_HEAD,
    {L"revenue", CEODHDValue::kDouble},
    {L"costOfRevenue", CEODHDValue::kDouble},
    {L"grossProfit", CEODHDValue::kDouble},
    {L"grossProfitRatio", CEODHDValue::kDouble},
    {L"researchAndDevelopmentExpenses", CEODHDValue::kDouble},
    {L"generalAndAdministrativeExpenses", CEODHDValue::kDouble},
    {L"sellingAndMarketingExpenses", CEODHDValue::kDouble},
    {L"sellingGeneralAndAdministrativeExpenses", CEODHDValue::kDouble},
    {L"otherExpenses", CEODHDValue::kDouble},
    {L"operatingExpenses", CEODHDValue::kDouble},
    {L"costAndExpenses", CEODHDValue::kDouble},
    {L"interestIncome", CEODHDValue::kDouble},
    {L"interestExpense", CEODHDValue::kDouble},
    {L"depreciationAndAmortization", CEODHDValue::kDouble},
    {L"ebitda", CEODHDValue::kDouble},
    {L"ebitdaratio", CEODHDValue::kDouble},
    {L"operatingIncome", CEODHDValue::kDouble},
    {L"operatingIncomeRatio", CEODHDValue::kDouble},
    {L"totalOtherIncomeExpensesNet", CEODHDValue::kDouble},
    {L"incomeBeforeTax", CEODHDValue::kDouble},
    {L"incomeBeforeTaxRatio", CEODHDValue::kDouble},
    {L"incomeTaxExpense", CEODHDValue::kDouble},
    {L"netIncome", CEODHDValue::kDouble},
    {L"netIncomeRatio", CEODHDValue::kDouble},
    {L"eps", CEODHDValue::kDouble},
    {L"epsdiluted", CEODHDValue::kDouble},
    {L"weightedAverageShsOut", CEODHDValue::kDouble},
    {L"weightedAverageShsOutDil", CEODHDValue::kDouble},
    JOV_FMP_STATEMENT_TAIL,
};
constexpr CEODHDKey kCashFlowKeys[] = {
    JOV_FMP_STATEMENT_HEAD,
    {L"netIncome", CEODHDValue::kDouble},
    {L"depreciationAndAmortization", CEODHDValue::kDouble},
    {L"deferredIncomeTax", CEODHDValue::kDouble},
    {L"stockBasedCompensation", CEODHDValue::kDouble},
    {L"changeInWorkingCapital", CEODHDValue::kDouble},
    {L"accountsReceivables", CEODHDValue::kDouble},
    {L"inventory", CEODHDValue::kDouble},
    {L"accountsPayables", CEODHDValue::kDouble},
    {L"otherWorkingCapital", CEODHDValue::kDouble},
    {L"otherNonCashItems", CEODHDValue::kDouble},
    {L"netCashProvidedByOperatingActivities", CEODHDValue::kDouble},
    {L"investmentsInPropertyPlantAndEquipment", CEODHDValue::kDouble},
    {L"acquisitionsNet", CEODHDValue::kDouble},
    {L"purchasesOfInvestments", CEODHDValue::kDouble},
    {L"salesMaturitiesOfInvestments", CEODHDValue::kDouble},
    {L"otherInvestingActivites", CEODHDValue::kDouble},
    {L"netCashUsedForInvestingActivites", CEODHDValue::kDouble},
    {L"debtRepayment", CEODHDValue::kDouble},
    {L"commonStockIssued", CEODHDValue::kDouble},
    {L"commonStockRepurchased", CEODHDValue::kDouble},
    {L"dividendsPaid", CEODHDValue::kDouble},
    {L"otherFinancingActivites", CEODHDValue::kDouble},
    {L"netCashUsedProvidedByFinancingActivities", CEODHDValue::kDouble},
    {L"effectOfForexChangesOnCash", CEODHDValue::kDouble},
    {L"netChangeInCash", CEODHDValue::kDouble},
    {L"cashAtEndOfPeriod", CEODHDValue::kDouble},
    {L"cashAtBeginningOfPeriod", CEODHDValue::kDouble},
    {L"operatingCashFlow", CEODHDValue::kDouble},
    {L"capitalExpenditure", CEODHDValue::kDouble},
    {L"freeCashFlow", CEODHDValue::kDouble},
    JOV_FMP_STATEMENT_TAIL,
};
// clang-format on
#undef JOV_FMP_STATEMENT_HEAD
#undef JOV_FMP_STATEMENT_TAIL

// One statement kind's two lists into its quarterly and yearly tables; true when a list held an
// item.
template <const CEODHDLayout& kLayout, class Item>
bool StorePair(const CString& symbol, const std::vector<std::unique_ptr<Item>>& quarterly,
               CVDBTableBase* quarterlyTable, const std::vector<std::unique_ptr<Item>>& yearly,
               CVDBTableBase* yearlyTable) {
    bool stored = false;
    if (!quarterly.empty() && quarterlyTable) {
        StoreFMPPeriodList<kLayout>(quarterlyTable, symbol, quarterly);
        stored = true;
    }
    if (!yearly.empty() && yearlyTable) {
        StoreFMPPeriodList<kLayout>(yearlyTable, symbol, yearly);
        stored = true;
    }
    return stored;
}

}  // namespace

CFMPData_Fundamentals_Financials_BalanceSheet::CFMPData_Fundamentals_Financials_BalanceSheet(
    std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kBalanceSheetKeys) {}

CFMPData_Fundamentals_Financials_IncomeStatement::CFMPData_Fundamentals_Financials_IncomeStatement(
    std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kIncomeStatementKeys) {}

CFMPData_Fundamentals_Financials_CashFlow::CFMPData_Fundamentals_Financials_CashFlow(
    std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kCashFlowKeys) {}

bool CFMPStatementLists::StoreBalanceSheets(const CString& symbol, CVDBTableBase* quarterly,
                                            CVDBTableBase* yearly) {
    return StorePair<eodhd_layouts::kBalanceSheet>(symbol, balanceSheetsQ, quarterly, balanceSheetsY, yearly);
}

bool CFMPStatementLists::StoreCashFlows(const CString& symbol, CVDBTableBase* quarterly,
                                        CVDBTableBase* yearly) {
    return StorePair<eodhd_layouts::kCashFlow>(symbol, cashFlowsQ, quarterly, cashFlowsY, yearly);
}

bool CFMPStatementLists::StoreIncomeStatements(const CString& symbol, CVDBTableBase* quarterly,
                                               CVDBTableBase* yearly) {
    return StorePair<eodhd_layouts::kIncomeStatement>(symbol, incomeStatementsQ, quarterly, incomeStatementsY,
                                                      yearly);
}
