#include "engine/providers/fmp/data/fmp_period_layouts.h"

#include "engine/database/table_schema.h"

namespace {

using S = CEODHDColumnSource;

// clang-format off
const CEODHDColumn kRatiosColumns[] = {
    {0, L"Symbol", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kKey, nullptr, nullptr}, 0},
    {1, L"L_Date", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kKey, nullptr, nullptr}, 100500},
    {2, L"period", CVDBFieldNew::kText, 5, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"period", nullptr}, 100501},
    {3, L"currentRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"currentRatio", nullptr}, 100502},
    {4, L"quickRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"quickRatio", nullptr}, 100503},
    {5, L"cashRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"cashRatio", nullptr}, 100504},
    {6, L"daysOfSalesOutstanding", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"daysOfSalesOutstanding", nullptr}, 100505},
    {7, L"daysOfInventoryOutstanding", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"daysOfInventoryOutstanding", nullptr}, 100506},
    {8, L"operatingCycle", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"operatingCycle", nullptr}, 100507},
    {9, L"daysOfPayablesOutstanding", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"daysOfPayablesOutstanding", nullptr}, 100508},
    {10, L"cashConversionCycle", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"cashConversionCycle", nullptr}, 100509},
    {11, L"grossProfitMargin", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"grossProfitMargin", nullptr}, 100510},
    {12, L"operatingProfitMargin", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"operatingProfitMargin", nullptr}, 100511},
    {13, L"pretaxProfitMargin", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"pretaxProfitMargin", nullptr}, 100512},
    {14, L"netProfitMargin", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"netProfitMargin", nullptr}, 100513},
    {15, L"effectiveTaxRate", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"effectiveTaxRate", nullptr}, 100514},
    {16, L"returnOnAssets", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"returnOnAssets", nullptr}, 100515},
    {17, L"returnOnEquity", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"returnOnEquity", nullptr}, 100516},
    {18, L"returnOnCapitalEmployed", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"returnOnCapitalEmployed", nullptr}, 100517},
    {19, L"netIncomePerEBT", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"netIncomePerEBT", nullptr}, 100518},
    {20, L"ebtPerEbit", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"ebtPerEbit", nullptr}, 100519},
    {21, L"ebitPerRevenue", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"ebitPerRevenue", nullptr}, 100520},
    {22, L"debtRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"debtRatio", nullptr}, 100521},
    {23, L"debtEquityRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"debtEquityRatio", nullptr}, 100522},
    {24, L"longTermDebtToCapitalization", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"longTermDebtToCapitalization", nullptr}, 100523},
    {25, L"totalDebtToCapitalization", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"totalDebtToCapitalization", nullptr}, 100524},
    {26, L"interestCoverage", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"interestCoverage", nullptr}, 100525},
    {27, L"cashFlowToDebtRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"cashFlowToDebtRatio", nullptr}, 100526},
    {28, L"companyEquityMultiplier", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"companyEquityMultiplier", nullptr}, 100527},
    {29, L"receivablesTurnover", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"receivablesTurnover", nullptr}, 100528},
    {30, L"payablesTurnover", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"payablesTurnover", nullptr}, 100529},
    {31, L"inventoryTurnover", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"inventoryTurnover", nullptr}, 100530},
    {32, L"fixedAssetTurnover", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"fixedAssetTurnover", nullptr}, 100531},
    {33, L"assetTurnover", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"assetTurnover", nullptr}, 100532},
    {34, L"operatingCashFlowPerShare", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"operatingCashFlowPerShare", nullptr}, 100533},
    {35, L"freeCashFlowPerShare", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"freeCashFlowPerShare", nullptr}, 100534},
    {36, L"cashPerShare", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"cashPerShare", nullptr}, 100535},
    {37, L"payoutRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"payoutRatio", nullptr}, 100536},
    {38, L"operatingCashFlowSalesRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"operatingCashFlowSalesRatio", nullptr}, 100537},
    {39, L"freeCashFlowOperatingCashFlowRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"freeCashFlowOperatingCashFlowRatio", nullptr}, 100538},
    {40, L"cashFlowCoverageRatios", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"cashFlowCoverageRatios", nullptr}, 100539},
    {41, L"shortTermCoverageRatios", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"shortTermCoverageRatios", nullptr}, 100540},
    {42, L"capitalExpenditureCoverageRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"capitalExpenditureCoverageRatio", nullptr}, 100541},
    {43, L"dividendPaidAndCapexCoverageRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"dividendPaidAndCapexCoverageRatio", nullptr}, 100542},
    {44, L"dividendPayoutRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"dividendPayoutRatio", nullptr}, 100543},
    {45, L"priceBookValueRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"priceBookValueRatio", nullptr}, 100544},
    {46, L"priceToBookRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"priceToBookRatio", nullptr}, 100545},
    {47, L"priceToSalesRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"priceToSalesRatio", nullptr}, 100546},
    {48, L"priceEarningsRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"priceEarningsRatio", nullptr}, 100547},
    {49, L"priceToFreeCashFlowsRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"priceToFreeCashFlowsRatio", nullptr}, 100548},
    {50, L"priceToOperatingCashFlowsRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"priceToOperatingCashFlowsRatio", nullptr}, 100549},
    {51, L"priceCashFlowRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"priceCashFlowRatio", nullptr}, 100550},
    {52, L"priceEarningsToGrowthRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"priceEarningsToGrowthRatio", nullptr}, 100551},
    {53, L"priceSalesRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"priceSalesRatio", nullptr}, 100552},
    {54, L"dividendYield", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"dividendYield", nullptr}, 100553},
    {55, L"enterpriseValueMultiple", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"enterpriseValueMultiple", nullptr}, 100554},
    {56, L"priceFairValue", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"priceFairValue", nullptr}, 100555},
};
// clang-format on

}  // namespace

namespace fmp_layouts {
const CEODHDLayout kRatios{L"Ratios_Q", L"Ratios_Y", 57, kRatiosColumns, {}, true, 100000, {}, 0, {}};
}  // namespace fmp_layouts
