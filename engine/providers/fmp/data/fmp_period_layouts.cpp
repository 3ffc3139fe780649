#include "engine/providers/fmp/data/fmp_period_layouts.h"

#include "engine/database/table_schema.h"

namespace {

using S = CEODHDColumnSource;

// Symbol, L_Date and period lead every period table; the field ids count from the date column.
#define JOV_FMP_PERIOD_KEYS(base)                                                                              \
    {0, L"Symbol", CVDBFieldNew::kText, 25, true, false, nullptr, {}, {S::kKey, nullptr, nullptr}, 0},         \
        {1, L"L_Date", CVDBFieldNew::kLong, 0, true, false, nullptr, {}, {S::kKey, nullptr, nullptr}, (base)}, \
    {                                                                                                          \
        2, L"period", CVDBFieldNew::kText, 5, false, false, nullptr, {}, {S::kValue, L"period", nullptr},      \
            (base) + 1                                                                                         \
    }
// A double column filled from the FMP member of its own name.
#define JOV_FMP_VALUE(base, index, name)                                                                    \
    {                                                                                                       \
        index, L##name, CVDBFieldNew::kDouble, 0, false, false, nullptr, {}, {S::kValue, L##name, nullptr}, \
            (base) + (index)-1                                                                              \
    }

// clang-format off
constexpr std::int32_t kRatiosBase = 100500;
const CEODHDColumn kRatiosColumns[] = {
    JOV_FMP_PERIOD_KEYS(kRatiosBase),
    JOV_FMP_VALUE(kRatiosBase, 3, "currentRatio"),
    JOV_FMP_VALUE(kRatiosBase, 4, "quickRatio"),
    JOV_FMP_VALUE(kRatiosBase, 5, "cashRatio"),
    JOV_FMP_VALUE(kRatiosBase, 6, "daysOfSalesOutstanding"),
    JOV_FMP_VALUE(kRatiosBase, 7, "daysOfInventoryOutstanding"),
    JOV_FMP_VALUE(kRatiosBase, 8, "operatingCycle"),
    JOV_FMP_VALUE(kRatiosBase, 9, "daysOfPayablesOutstanding"),
    JOV_FMP_VALUE(kRatiosBase, 10, "cashConversionCycle"),
    JOV_FMP_VALUE(kRatiosBase, 11, "grossProfitMargin"),
    JOV_FMP_VALUE(kRatiosBase, 12, "operatingProfitMargin"),
    JOV_FMP_VALUE(kRatiosBase, 13, "pretaxProfitMargin"),
    JOV_FMP_VALUE(kRatiosBase, 14, "netProfitMargin"),
    JOV_FMP_VALUE(kRatiosBase, 15, "effectiveTaxRate"),
    JOV_FMP_VALUE(kRatiosBase, 16, "returnOnAssets"),
    JOV_FMP_VALUE(kRatiosBase, 17, "returnOnEquity"),
    JOV_FMP_VALUE(kRatiosBase, 18, "returnOnCapitalEmployed"),
    JOV_FMP_VALUE(kRatiosBase, 19, "netIncomePerEBT"),
    JOV_FMP_VALUE(kRatiosBase, 20, "ebtPerEbit"),
    JOV_FMP_VALUE(kRatiosBase, 21, "ebitPerRevenue"),
    JOV_FMP_VALUE(kRatiosBase, 22, "debtRatio"),
    JOV_FMP_VALUE(kRatiosBase, 23, "debtEquityRatio"),
    JOV_FMP_VALUE(kRatiosBase, 24, "longTermDebtToCapitalization"),
    JOV_FMP_VALUE(kRatiosBase, 25, "totalDebtToCapitalization"),
    JOV_FMP_VALUE(kRatiosBase, 26, "interestCoverage"),
    JOV_FMP_VALUE(kRatiosBase, 27, "cashFlowToDebtRatio"),
    JOV_FMP_VALUE(kRatiosBase, 28, "companyEquityMultiplier"),
    JOV_FMP_VALUE(kRatiosBase, 29, "receivablesTurnover"),
    JOV_FMP_VALUE(kRatiosBase, 30, "payablesTurnover"),
    JOV_FMP_VALUE(kRatiosBase, 31, "inventoryTurnover"),
    JOV_FMP_VALUE(kRatiosBase, 32, "fixedAssetTurnover"),
    JOV_FMP_VALUE(kRatiosBase, 33, "assetTurnover"),
    JOV_FMP_VALUE(kRatiosBase, 34, "operatingCashFlowPerShare"),
    JOV_FMP_VALUE(kRatiosBase, 35, "freeCashFlowPerShare"),
    JOV_FMP_VALUE(kRatiosBase, 36, "cashPerShare"),
    JOV_FMP_VALUE(kRatiosBase, 37, "payoutRatio"),
    JOV_FMP_VALUE(kRatiosBase, 38, "operatingCashFlowSalesRatio"),
    JOV_FMP_VALUE(kRatiosBase, 39, "freeCashFlowOperatingCashFlowRatio"),
    JOV_FMP_VALUE(kRatiosBase, 40, "cashFlowCoverageRatios"),
    JOV_FMP_VALUE(kRatiosBase, 41, "shortTermCoverageRatios"),
    JOV_FMP_VALUE(kRatiosBase, 42, "capitalExpenditureCoverageRatio"),
    JOV_FMP_VALUE(kRatiosBase, 43, "dividendPaidAndCapexCoverageRatio"),
    JOV_FMP_VALUE(kRatiosBase, 44, "dividendPayoutRatio"),
    JOV_FMP_VALUE(kRatiosBase, 45, "priceBookValueRatio"),
    JOV_FMP_VALUE(kRatiosBase, 46, "priceToBookRatio"),
    JOV_FMP_VALUE(kRatiosBase, 47, "priceToSalesRatio"),
    JOV_FMP_VALUE(kRatiosBase, 48, "priceEarningsRatio"),
    JOV_FMP_VALUE(kRatiosBase, 49, "priceToFreeCashFlowsRatio"),
    JOV_FMP_VALUE(kRatiosBase, 50, "priceToOperatingCashFlowsRatio"),
    JOV_FMP_VALUE(kRatiosBase, 51, "priceCashFlowRatio"),
    JOV_FMP_VALUE(kRatiosBase, 52, "priceEarningsToGrowthRatio"),
    JOV_FMP_VALUE(kRatiosBase, 53, "priceSalesRatio"),
    JOV_FMP_VALUE(kRatiosBase, 54, "dividendYield"),
    JOV_FMP_VALUE(kRatiosBase, 55, "enterpriseValueMultiple"),
    JOV_FMP_VALUE(kRatiosBase, 56, "priceFairValue"),
};
constexpr std::int32_t kKeyMetricsBase = 100000;
const CEODHDColumn kKeyMetricsColumns[] = {
    JOV_FMP_PERIOD_KEYS(kKeyMetricsBase),
    JOV_FMP_VALUE(kKeyMetricsBase, 3, "revenuePerShare"),
    JOV_FMP_VALUE(kKeyMetricsBase, 4, "netIncomePerShare"),
    JOV_FMP_VALUE(kKeyMetricsBase, 5, "operatingCashFlowPerShare"),
    JOV_FMP_VALUE(kKeyMetricsBase, 6, "freeCashFlowPerShare"),
    JOV_FMP_VALUE(kKeyMetricsBase, 7, "cashPerShare"),
    JOV_FMP_VALUE(kKeyMetricsBase, 8, "bookValuePerShare"),
    JOV_FMP_VALUE(kKeyMetricsBase, 9, "tangibleBookValuePerShare"),
    JOV_FMP_VALUE(kKeyMetricsBase, 10, "shareholdersEquityPerShare"),
    JOV_FMP_VALUE(kKeyMetricsBase, 11, "interestDebtPerShare"),
    JOV_FMP_VALUE(kKeyMetricsBase, 12, "marketCap"),
    JOV_FMP_VALUE(kKeyMetricsBase, 13, "enterpriseValue"),
    JOV_FMP_VALUE(kKeyMetricsBase, 14, "peRatio"),
    JOV_FMP_VALUE(kKeyMetricsBase, 15, "priceToSalesRatio"),
    JOV_FMP_VALUE(kKeyMetricsBase, 16, "pocfratio"),
    JOV_FMP_VALUE(kKeyMetricsBase, 17, "pfcfRatio"),
    JOV_FMP_VALUE(kKeyMetricsBase, 18, "pbRatio"),
    JOV_FMP_VALUE(kKeyMetricsBase, 19, "ptbRatio"),
    JOV_FMP_VALUE(kKeyMetricsBase, 20, "evToSales"),
    JOV_FMP_VALUE(kKeyMetricsBase, 21, "enterpriseValueOverEBITDA"),
    JOV_FMP_VALUE(kKeyMetricsBase, 22, "evToOperatingCashFlow"),
    JOV_FMP_VALUE(kKeyMetricsBase, 23, "evToFreeCashFlow"),
    JOV_FMP_VALUE(kKeyMetricsBase, 24, "earningsYield"),
    JOV_FMP_VALUE(kKeyMetricsBase, 25, "freeCashFlowYield"),
    JOV_FMP_VALUE(kKeyMetricsBase, 26, "debtToEquity"),
    JOV_FMP_VALUE(kKeyMetricsBase, 27, "debtToAssets"),
    JOV_FMP_VALUE(kKeyMetricsBase, 28, "netDebtToEBITDA"),
    JOV_FMP_VALUE(kKeyMetricsBase, 29, "currentRatio"),
    JOV_FMP_VALUE(kKeyMetricsBase, 30, "interestCoverage"),
    JOV_FMP_VALUE(kKeyMetricsBase, 31, "incomeQuality"),
    JOV_FMP_VALUE(kKeyMetricsBase, 32, "dividendYield"),
    JOV_FMP_VALUE(kKeyMetricsBase, 33, "payoutRatio"),
    JOV_FMP_VALUE(kKeyMetricsBase, 34, "salesGeneralAndAdministrativeToRevenue"),
    JOV_FMP_VALUE(kKeyMetricsBase, 35, "researchAndDdevelopementToRevenue"),
    JOV_FMP_VALUE(kKeyMetricsBase, 36, "intangiblesToTotalAssets"),
    JOV_FMP_VALUE(kKeyMetricsBase, 37, "capexToOperatingCashFlow"),
    JOV_FMP_VALUE(kKeyMetricsBase, 38, "capexToRevenue"),
    JOV_FMP_VALUE(kKeyMetricsBase, 39, "capexToDepreciation"),
    JOV_FMP_VALUE(kKeyMetricsBase, 40, "stockBasedCompensationToRevenue"),
    JOV_FMP_VALUE(kKeyMetricsBase, 41, "grahamNumber"),
    JOV_FMP_VALUE(kKeyMetricsBase, 42, "roic"),
    JOV_FMP_VALUE(kKeyMetricsBase, 43, "returnOnTangibleAssets"),
    JOV_FMP_VALUE(kKeyMetricsBase, 44, "grahamNetNet"),
    JOV_FMP_VALUE(kKeyMetricsBase, 45, "workingCapital"),
    JOV_FMP_VALUE(kKeyMetricsBase, 46, "tangibleAssetValue"),
    JOV_FMP_VALUE(kKeyMetricsBase, 47, "netCurrentAssetValue"),
    JOV_FMP_VALUE(kKeyMetricsBase, 48, "investedCapital"),
    JOV_FMP_VALUE(kKeyMetricsBase, 49, "averageReceivables"),
    JOV_FMP_VALUE(kKeyMetricsBase, 50, "averagePayables"),
    JOV_FMP_VALUE(kKeyMetricsBase, 51, "averageInventory"),
    JOV_FMP_VALUE(kKeyMetricsBase, 52, "daysSalesOutstanding"),
    JOV_FMP_VALUE(kKeyMetricsBase, 53, "daysPayablesOutstanding"),
    JOV_FMP_VALUE(kKeyMetricsBase, 54, "daysOfInventoryOnHand"),
    JOV_FMP_VALUE(kKeyMetricsBase, 55, "receivablesTurnover"),
    JOV_FMP_VALUE(kKeyMetricsBase, 56, "payablesTurnover"),
    JOV_FMP_VALUE(kKeyMetricsBase, 57, "inventoryTurnover"),
    JOV_FMP_VALUE(kKeyMetricsBase, 58, "roe"),
    JOV_FMP_VALUE(kKeyMetricsBase, 59, "capexPerShare"),
};
constexpr std::int32_t kGrowthFinancialsBase = 102500;
const CEODHDColumn kGrowthFinancialsColumns[] = {
    JOV_FMP_PERIOD_KEYS(kGrowthFinancialsBase),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 3, "revenueGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 4, "grossProfitGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 5, "ebitgrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 6, "operatingIncomeGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 7, "netIncomeGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 8, "epsgrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 9, "epsdilutedGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 10, "weightedAverageSharesGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 11, "weightedAverageSharesDilutedGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 12, "dividendsperShareGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 13, "operatingCashFlowGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 14, "freeCashFlowGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 15, "tenYRevenueGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 16, "fiveYRevenueGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 17, "threeYRevenueGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 18, "tenYOperatingCFGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 19, "fiveYOperatingCFGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 20, "threeYOperatingCFGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 21, "tenYNetIncomeGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 22, "fiveYNetIncomeGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 23, "threeYNetIncomeGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 24, "tenYShareholdersEquityGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 25, "fiveYShareholdersEquityGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 26, "threeYShareholdersEquityGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 27, "tenYDividendperShareGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 28, "fiveYDividendperShareGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 29, "threeYDividendperShareGrowthPerShare"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 30, "receivablesGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 31, "inventoryGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 32, "assetGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 33, "bookValueperShareGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 34, "debtGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 35, "rdexpenseGrowth"),
    JOV_FMP_VALUE(kGrowthFinancialsBase, 36, "sgaexpensesGrowth"),
};
constexpr std::int32_t kGrowthBalanceSheetBase = 101500;
const CEODHDColumn kGrowthBalanceSheetColumns[] = {
    JOV_FMP_PERIOD_KEYS(kGrowthBalanceSheetBase),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 3, "growthCashAndCashEquivalents"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 4, "growthShortTermInvestments"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 5, "growthCashAndShortTermInvestments"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 6, "growthNetReceivables"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 7, "growthInventory"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 8, "growthOtherCurrentAssets"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 9, "growthTotalCurrentAssets"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 10, "growthPropertyPlantEquipmentNet"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 11, "growthGoodwill"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 12, "growthIntangibleAssets"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 13, "growthGoodwillAndIntangibleAssets"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 14, "growthLongTermInvestments"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 15, "growthTaxAssets"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 16, "growthOtherNonCurrentAssets"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 17, "growthTotalNonCurrentAssets"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 18, "growthOtherAssets"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 19, "growthTotalAssets"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 20, "growthAccountPayables"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 21, "growthShortTermDebt"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 22, "growthTaxPayables"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 23, "growthDeferredRevenue"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 24, "growthOtherCurrentLiabilities"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 25, "growthTotalCurrentLiabilities"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 26, "growthLongTermDebt"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 27, "growthDeferredRevenueNonCurrent"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 28, "growthDeferrredTaxLiabilitiesNonCurrent"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 29, "growthOtherNonCurrentLiabilities"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 30, "growthTotalNonCurrentLiabilities"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 31, "growthOtherLiabilities"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 32, "growthTotalLiabilities"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 33, "growthCommonStock"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 34, "growthRetainedEarnings"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 35, "growthAccumulatedOtherComprehensiveIncomeLoss"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 36, "growthOthertotalStockholdersEquity"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 37, "growthTotalStockholdersEquity"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 38, "growthTotalLiabilitiesAndStockholdersEquity"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 39, "growthTotalInvestments"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 40, "growthTotalDebt"),
    JOV_FMP_VALUE(kGrowthBalanceSheetBase, 41, "growthNetDebt"),
};
constexpr std::int32_t kGrowthIncomeStatementBase = 101000;
const CEODHDColumn kGrowthIncomeStatementColumns[] = {
    JOV_FMP_PERIOD_KEYS(kGrowthIncomeStatementBase),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 3, "growthRevenue"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 4, "growthCostOfRevenue"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 5, "growthGrossProfit"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 6, "growthGrossProfitRatio"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 7, "growthResearchAndDevelopmentExpenses"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 8, "growthGeneralAndAdministrativeExpenses"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 9, "growthSellingAndMarketingExpenses"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 10, "growthOtherExpenses"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 11, "growthOperatingExpenses"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 12, "growthCostAndExpenses"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 13, "growthInterestExpense"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 14, "growthDepreciationAndAmortization"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 15, "growthEBITDA"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 16, "growthEBITDARatio"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 17, "growthOperatingIncome"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 18, "growthOperatingIncomeRatio"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 19, "growthTotalOtherIncomeExpensesNet"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 20, "growthIncomeBeforeTax"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 21, "growthIncomeBeforeTaxRatio"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 22, "growthIncomeTaxExpense"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 23, "growthNetIncome"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 24, "growthNetIncomeRatio"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 25, "growthEPS"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 26, "growthEPSDiluted"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 27, "growthWeightedAverageShsOut"),
    JOV_FMP_VALUE(kGrowthIncomeStatementBase, 28, "growthWeightedAverageShsOutDil"),
};
constexpr std::int32_t kGrowthCashFlowBase = 102000;
const CEODHDColumn kGrowthCashFlowColumns[] = {
    JOV_FMP_PERIOD_KEYS(kGrowthCashFlowBase),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 3, "growthNetIncome"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 4, "growthDepreciationAndAmortization"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 5, "growthDeferredIncomeTax"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 6, "growthStockBasedCompensation"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 7, "growthChangeInWorkingCapital"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 8, "growthAccountsReceivables"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 9, "growthInventory"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 10, "growthAccountsPayables"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 11, "growthOtherWorkingCapital"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 12, "growthOtherNonCashItems"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 13, "growthNetCashProvidedByOperatingActivites"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 14, "growthInvestmentsInPropertyPlantAndEquipment"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 15, "growthAcquisitionsNet"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 16, "growthPurchasesOfInvestments"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 17, "growthSalesMaturitiesOfInvestments"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 18, "growthOtherInvestingActivites"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 19, "growthNetCashUsedForInvestingActivites"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 20, "growthDebtRepayment"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 21, "growthCommonStockIssued"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 22, "growthCommonStockRepurchased"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 23, "growthDividendsPaid"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 24, "growthOtherFinancingActivites"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 25, "growthNetCashUsedProvidedByFinancingActivities"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 26, "growthEffectOfForexChangesOnCash"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 27, "growthNetChangeInCash"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 28, "growthCashAtEndOfPeriod"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 29, "growthCashAtBeginningOfPeriod"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 30, "growthOperatingCashFlow"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 31, "growthCapitalExpenditure"),
    JOV_FMP_VALUE(kGrowthCashFlowBase, 32, "growthFreeCashFlow"),
};
// clang-format on
#undef JOV_FMP_PERIOD_KEYS
#undef JOV_FMP_VALUE

// Estimates and analyst ratings: one table each, keyed by the fiscal period end, no period text.
#define JOV_FMP_FISCAL_KEYS(dateFieldId)                                                                 \
    {0, L"Symbol", CVDBFieldNew::kText, 25, true, false, nullptr, {}, {S::kKey, nullptr, nullptr}, 0}, { \
        1, L"L_FiscalEndDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {},                         \
            {S::kKey, nullptr, nullptr}, (dateFieldId)                                                   \
    }
#define JOV_FMP_FIELD(index, name, fieldId)                                                                 \
    {                                                                                                       \
        index, L##name, CVDBFieldNew::kDouble, 0, false, false, nullptr, {}, {S::kValue, L##name, nullptr}, \
            fieldId                                                                                         \
    }
// clang-format off
const CEODHDColumn kEstimatesColumns[] = {
    JOV_FMP_FISCAL_KEYS(72100),
    JOV_FMP_FIELD(2, "estimatedRevenueLow", 72101),
    JOV_FMP_FIELD(3, "estimatedRevenueHigh", 72102),
    JOV_FMP_FIELD(4, "estimatedRevenueAvg", 72103),
    JOV_FMP_FIELD(5, "estimatedEbitdaLow", 72104),
    JOV_FMP_FIELD(6, "estimatedEbitdaHigh", 72105),
    JOV_FMP_FIELD(7, "estimatedEbitdaAvg", 72106),
    JOV_FMP_FIELD(8, "estimatedEbitLow", 72107),
    JOV_FMP_FIELD(9, "estimatedEbitHigh", 72108),
    JOV_FMP_FIELD(10, "estimatedEbitAvg", 72109),
    JOV_FMP_FIELD(11, "estimatedNetIncomeLow", 72110),
    JOV_FMP_FIELD(12, "estimatedNetIncomeHigh", 72111),
    JOV_FMP_FIELD(13, "estimatedNetIncomeAvg", 72112),
    JOV_FMP_FIELD(14, "estimatedSgaExpenseLow", 72113),
    JOV_FMP_FIELD(15, "estimatedSgaExpenseHigh", 72114),
    JOV_FMP_FIELD(16, "estimatedSgaExpenseAvg", 72115),
    JOV_FMP_FIELD(17, "estimatedEpsAvg", 72116),
    JOV_FMP_FIELD(18, "estimatedEpsHigh", 72117),
    JOV_FMP_FIELD(19, "estimatedEpsLow", 72118),
    JOV_FMP_FIELD(20, "numberAnalystEstimatedRevenue", 72119),
    JOV_FMP_FIELD(21, "numberAnalystsEstimatedEps", 72120),
};
const CEODHDColumn kAnalystRatingsColumns[] = {
    JOV_FMP_FISCAL_KEYS(72200),
    JOV_FMP_FIELD(2, "analystRatingsbuy", 72201),
    JOV_FMP_FIELD(3, "analystRatingsHold", 72202),
    JOV_FMP_FIELD(4, "analystRatingsSell", 72203),
    JOV_FMP_FIELD(5, "analystRatingsStrongSell", 72205),
    JOV_FMP_FIELD(6, "analystRatingsStrongBuy", 72204),
};
// clang-format on
#undef JOV_FMP_FISCAL_KEYS
#undef JOV_FMP_FIELD

// The FMP symbol table: the symbol-list items fill name to currency; profiles fill the rest.
// clang-format off
const CEODHDColumn kFMPSymbolsColumns[] = {
    {0, L"fldSymbolKey", CVDBFieldNew::kText, 25, true, true, nullptr, {}, {S::kKey, nullptr, nullptr}, 0},
    {1, L"fldName", CVDBFieldNew::kText, 180, false, false, nullptr, {}, {S::kValue, L"name", nullptr}, 0},
    {2, L"fldExchange", CVDBFieldNew::kText, 50, false, false, nullptr, {}, {S::kValue, L"exchange", nullptr}, 0},
    {3, L"fldExchangeShortName", CVDBFieldNew::kText, 20, false, false, nullptr, {}, {S::kValue, L"exchangeShortName", nullptr}, 0},
    {4, L"fldType", CVDBFieldNew::kText, 20, false, false, nullptr, {}, {S::kValue, L"type", nullptr}, 0},
    {5, L"fldPrice", CVDBFieldNew::kDouble, 0, false, false, nullptr, {}, {S::kValue, L"price", nullptr}, 0},
    {6, L"fldBeta", CVDBFieldNew::kDouble, 0, false, false, nullptr, {}, {S::kValue, L"beta", nullptr}, 0},
    {7, L"fldAveVolume", CVDBFieldNew::kDouble, 0, false, false, nullptr, {}, {S::kValue, L"volAvg", nullptr}, 0},
    {8, L"fldMktCap", CVDBFieldNew::kDouble, 0, false, false, nullptr, {}, {S::kValue, L"mktCap", nullptr}, 0},
    {9, L"fldLastDiv", CVDBFieldNew::kDouble, 0, false, false, nullptr, {}, {S::kValue, L"lastDiv", nullptr}, 0},
    {10, L"fldCurrency", CVDBFieldNew::kText, 10, false, false, nullptr, {}, {S::kValue, L"currency", nullptr}, 0},
    {11, L"fldCik", CVDBFieldNew::kText, 20, false, false, nullptr, {}, {S::kValue, L"cik", nullptr}, 0},
    {12, L"fldISIN", CVDBFieldNew::kText, 20, false, false, nullptr, {}, {S::kValue, L"isin", nullptr}, 0},
    {13, L"fldCupid", CVDBFieldNew::kText, 20, false, false, nullptr, {}, {S::kValue, L"cusip", nullptr}, 0},
    {14, L"fldIndustry", CVDBFieldNew::kText, 50, false, false, nullptr, {}, {S::kValue, L"industry", nullptr}, 0},
    {15, L"fldSector", CVDBFieldNew::kText, 50, false, false, nullptr, {}, {S::kValue, L"sector", nullptr}, 0},
    {16, L"fldCountry", CVDBFieldNew::kText, 50, false, false, nullptr, {}, {S::kValue, L"country", nullptr}, 0},
    {17, L"fldStatus", CVDBFieldNew::kText, 20, false, false, nullptr, {}, {S::kNone, nullptr, nullptr}, 0},
};

// Every known split, one row per symbol and day; the symbol table's columns join for the grids.
const CEODHDColumn kBulkSplitsColumns[] = {
    {0, L"fld_Symbol", CVDBFieldNew::kText, 25, true, false, nullptr, {}, {S::kKey, nullptr, nullptr}, 0},
    {1, L"fld_Date", CVDBFieldNew::kLong, 0, true, false, nullptr, {}, {S::kKey, nullptr, nullptr}, 70100},
    {2, L"fld_SplitRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {}, {S::kNone, nullptr, nullptr}, 70101},
    {3, L"fld_SplitReason", CVDBFieldNew::kText, 50, false, false, nullptr, {}, {S::kNone, nullptr, nullptr}, 70102},
};
const CEODHDJoinedColumn kBulkSplitsJoined[] = {{5, L"fldSymbolKey"}, {6, L"fldName"}, {7, L"fldExchange"}, {8, L"fldCountry"}};
// clang-format on

}  // namespace

namespace fmp_layouts {
const CEODHDLayout kFMPSymbols{L"FMPSymbols", nullptr, 18, kFMPSymbolsColumns, {}, false, 0, {}, 0, {}};
const CEODHDLayout kBulkSplits{
    L"BulkSplits", nullptr, 4, kBulkSplitsColumns, kBulkSplitsJoined, true, 0, {}, 0, {}};
const CEODHDLayout kRatios{L"Ratios_Q", L"Ratios_Y", 57, kRatiosColumns, {}, true, 100000, {}, 0, {}};
const CEODHDLayout kKeyMetrics{
    L"KeyMetrics_Q", L"KeyMetrics_Y", 60, kKeyMetricsColumns, {}, true, 100000, {}, 0, {}};
const CEODHDLayout kGrowthFinancials{
    L"GrowthFinancials_Q", L"GrowthFinancials_Y", 37, kGrowthFinancialsColumns, {}, true, 100000, {}, 0, {}};
const CEODHDLayout kGrowthBalanceSheet{L"GrowthBalanceSheet_Q",
                                       L"GrowthBalanceSheet_Y",
                                       42,
                                       kGrowthBalanceSheetColumns,
                                       {},
                                       true,
                                       100000,
                                       {},
                                       0,
                                       {}};
const CEODHDLayout kGrowthIncomeStatement{L"GrowthIncomeStatement_Q",
                                          L"GrowthIncomeStatement_Y",
                                          29,
                                          kGrowthIncomeStatementColumns,
                                          {},
                                          true,
                                          100000,
                                          {},
                                          0,
                                          {}};
const CEODHDLayout kGrowthCashFlow{
    L"GrowthCashFlow_Q", L"GrowthCashFlow_Y", 33, kGrowthCashFlowColumns, {}, true, 100000, {}, 0, {}};
const CEODHDLayout kEstimates{L"Estimates", nullptr, 22, kEstimatesColumns, {}, true, 0, {}, 0, {}};
const CEODHDLayout kAnalystRatings{
    L"AnalystRatings", nullptr, 7, kAnalystRatingsColumns, {}, true, 0, {}, 0, {}};
}  // namespace fmp_layouts
