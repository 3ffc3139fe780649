/*
 * Describes, as constant data, the tables that hold symbols, earnings, statements, options,
 * dividends and related records, and answers lookups on those descriptions. Each row of a column
 * array ties a column index to its schema properties, to the place in two providers' records that
 * supplies its value, and to a numeric field id. The layout objects at the end bind an array to
 * its table name. A field id goes through ColumnOfField to a column index, the index goes through
 * Column to the full row, and Declare hands the same rows to a table schema. The one thing that
 * changes at run time is the field id table, which each layout builds on its first lookup. Row
 * order is not index order everywhere, so go by the index stored in the row.
 */
#include "engine/fundamentals/eodhd_layout.h"

#include <algorithm>

namespace {

using S = CEODHDColumnSource;

// clang-format off
// The stored file format: names, order, types and widths must never change.
const CEODHDColumn kMasterColumns[] = {
    {0, L"KeyCode", CVDBFieldNew::kText, 25, true, true, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"fld_Long_Status", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {2, L"fld_Double_UpdateTime", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {3, L"fld_Long_SymbolCount", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
};

// One row per symbol is enforced by the unique flag on fldSymbolKey, unlike the dated tables
// below, where the symbol column is indexed but may repeat. No column names a provider key and
// every field id is 0, so values are not located through the source descriptors, and ColumnOfField
// answers -1 for any id on this layout. The names fldSymbolKey, fldName, fldExchange and
// fldCountry come back in the joined column lists further down, so a rename here has to be weighed
// against those lists as well.
const CEODHDColumn kSymbolsColumns[] = {
    {0, L"fldSymbolKey", CVDBFieldNew::kText, 25, true, true, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"fldName", CVDBFieldNew::kText, 180, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {2, L"fldCountry", CVDBFieldNew::kText, 30, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {3, L"fldExchange", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {4, L"fldCurrency", CVDBFieldNew::kText, 10, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {5, L"fldType", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {6, L"fldIsin", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {7, L"fldStatus", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
};

// The first descriptor in a row belongs to one provider and the second to the other, so one column
// can be filled from differently named keys: D_actualEPS takes epsActual or eps. Currency has a
// key only in the first, the revenue columns and UpdatedFromDate only in the second. The report
// date is read through kDate from reportDate, but as a plain value from dateDay. Symbol, fiscal
// date and report date are indexed without being unique, because a symbol has many periods. Field
// ids do not follow the columns: 70201 is column 1 and 70200 is column 2.
const CEODHDColumn kEarningsColumns[] = {
    {0, L"fldSymbolKey", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kKey, nullptr, nullptr}, 0},
    {1, L"fld_L_FiscalEndDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kKey, nullptr, nullptr}, 70201},
    {2, L"L_EPSReportDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kDate, L"reportDate", nullptr}, {S::kValue, L"dateDay", nullptr}, 70200},
    {3, L"D_actualEPS", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsActual", nullptr}, {S::kValue, L"eps", nullptr}, 70202},
    {4, L"D_estimatedEPS", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsEstimate", nullptr}, {S::kValue, L"epsEstimated", nullptr}, 70204},
    {5, L"D_EPSSurpriseDollar", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsDifference", nullptr}, {S::kValue, L"surprise", nullptr}, 70205},
    {6, L"D_estimatedChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"surprisePercent", nullptr}, {S::kValue, L"surprisePercent", nullptr}, 70211},
    {7, L"S_AnnounceTime", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kValue, L"beforeAfterMarket", nullptr}, {S::kValue, L"time", nullptr}, 70208},
    {8, L"S_Currency", CVDBFieldNew::kText, 10, false, false, nullptr, {S::kValue, L"currency", nullptr}, {S::kNone, nullptr, nullptr}, 70212},
    {9, L"Revenue", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"revenue", nullptr}, 70215},
    {10, L"RevenueEstimated", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"revenueEstimated", nullptr}, 70216},
    {11, L"UpdatedFromDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"updatedFromDateDay", nullptr}, 0},
};
// Joined columns have their own indices, above those of the table itself. The table uses 0 to 11
// and the joined ones 13 to 16, so 12 belongs to neither list. The entries are not in index order,
// since fldName is 16 but stands second, and only the number written in the entry counts. The name
// fldSymbolKey occurs twice in this layout, as own column 0 and as joined column 13, so the index
// tells the two apart where the name cannot.
const CEODHDJoinedColumn kEarningsJoined[] = {{13, L"fldSymbolKey"}, {16, L"fldName"}, {14, L"fldExchange"}, {15, L"fldCountry"}};

// The ids here equal the matching ids of kEarningsColumns plus 1000, as 70202 and 71202 show for
// D_actualEPS, yet this is a table of its own with its own column indices and no yearly offset. On
// the kEarnings layout 71202 therefore gives -1, while on kEarningsY it gives column 2; in
// kEarnings the same value is column 3. An index obtained from one of the two layouts must not be
// used on the other. Only the first provider has keys here.
const CEODHDColumn kEarningsYColumns[] = {
    {0, L"fldSymbolKey", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"fld_L_FiscalEndDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 71201},
    {2, L"D_actualEPS", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsActual", nullptr}, {S::kNone, nullptr, nullptr}, 71202},
};

// Apart from the symbol, ids and columns run in step: column 1 has 71220 and column 24 has 71243,
// so the id is the index plus 71219. For example 71231 falls in slot 11 of the lookup table and
// gives column 12, D_revenueEstimateHigh. Each provider key is the column name without its D_ or
// S_ prefix, and only the first provider supplies them. The revision counts cover different spans,
// 7 and 30 days for upward ones but 30 and 90 days for downward ones, so the up and down columns
// do not pair off one to one.
const CEODHDColumn kEarningsTrendColumns[] = {
    {0, L"Symbol", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"L_FiscalEndDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 71220},
    {2, L"S_period", CVDBFieldNew::kText, 10, false, false, nullptr, {S::kValue, L"period", nullptr}, {S::kNone, nullptr, nullptr}, 71221},
    {3, L"D_growth", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"growth", nullptr}, {S::kNone, nullptr, nullptr}, 71222},
    {4, L"D_earningsEstimateAvg", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"earningsEstimateAvg", nullptr}, {S::kNone, nullptr, nullptr}, 71223},
    {5, L"D_earningsEstimateLow", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"earningsEstimateLow", nullptr}, {S::kNone, nullptr, nullptr}, 71224},
    {6, L"D_earningsEstimateHigh", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"earningsEstimateHigh", nullptr}, {S::kNone, nullptr, nullptr}, 71225},
    {7, L"D_earningsEstimateYearAgoEps", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"earningsEstimateYearAgoEps", nullptr}, {S::kNone, nullptr, nullptr}, 71226},
    {8, L"D_earningsEstimateNumberOfAnalysts", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"earningsEstimateNumberOfAnalysts", nullptr}, {S::kNone, nullptr, nullptr}, 71227},
    {9, L"D_earningsEstimateGrowth", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"earningsEstimateGrowth", nullptr}, {S::kNone, nullptr, nullptr}, 71228},
    {10, L"D_revenueEstimateAvg", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"revenueEstimateAvg", nullptr}, {S::kNone, nullptr, nullptr}, 71229},
    {11, L"D_revenueEstimateLow", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"revenueEstimateLow", nullptr}, {S::kNone, nullptr, nullptr}, 71230},
    {12, L"D_revenueEstimateHigh", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"revenueEstimateHigh", nullptr}, {S::kNone, nullptr, nullptr}, 71231},
    {13, L"D_revenueEstimateYearAgoEps", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"revenueEstimateYearAgoEps", nullptr}, {S::kNone, nullptr, nullptr}, 71232},
    {14, L"D_revenueEstimateNumberOfAnalysts", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"revenueEstimateNumberOfAnalysts", nullptr}, {S::kNone, nullptr, nullptr}, 71233},
    {15, L"D_revenueEstimateGrowth", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"revenueEstimateGrowth", nullptr}, {S::kNone, nullptr, nullptr}, 71234},
    {16, L"D_epsTrendCurrent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsTrendCurrent", nullptr}, {S::kNone, nullptr, nullptr}, 71235},
    {17, L"D_epsTrend7daysAgo", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsTrend7daysAgo", nullptr}, {S::kNone, nullptr, nullptr}, 71236},
    {18, L"D_epsTrend30daysAgo", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsTrend30daysAgo", nullptr}, {S::kNone, nullptr, nullptr}, 71237},
    {19, L"D_epsTrend60daysAgo", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsTrend60daysAgo", nullptr}, {S::kNone, nullptr, nullptr}, 71238},
    {20, L"D_epsTrend90daysAgo", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsTrend90daysAgo", nullptr}, {S::kNone, nullptr, nullptr}, 71239},
    {21, L"D_epsRevisionsUpLast7days", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsRevisionsUpLast7days", nullptr}, {S::kNone, nullptr, nullptr}, 71240},
    {22, L"D_epsRevisionsUpLast30days", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsRevisionsUpLast30days", nullptr}, {S::kNone, nullptr, nullptr}, 71241},
    {23, L"D_epsRevisionsDownLast30days", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsRevisionsDownLast30days", nullptr}, {S::kNone, nullptr, nullptr}, 71242},
    {24, L"D_epsRevisionsDownLast90days", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"epsRevisionsDownLast90days", nullptr}, {S::kNone, nullptr, nullptr}, 71243},
};

// Column 62 stands between 10 and 11, so from there on a row's position differs from its index,
// and code must search by index. The same rows serve the quarterly and the yearly table. Column 69
// is the only one with two keys: the first provider gives intangibleAssets and goodWill
// separately, the second gives goodwillAndIntangibleAssets as one value. Keys are lookup strings,
// so spellings such as fillingDate, capitalSurpluse and nonCurrrentAssetsOther have to stay as
// they are; tidying one would ask for a different key and leave its column unfilled.
const CEODHDColumn kBalanceSheetColumns[] = {
    {0, L"fldSymbolKey", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kKey, nullptr, nullptr}, 0},
    {1, L"fld_L_FiscalEndDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kKey, nullptr, nullptr}, 70427},
    {2, L"L2_ReportDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kDate, L"filing_date", nullptr}, {S::kDate, L"fillingDate", nullptr}, 70400},
    {3, L"D_currentCash", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"cash", nullptr}, {S::kNone, nullptr, nullptr}, 70401},
    {4, L"D_shortTermInvestments", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"shortTermInvestments", nullptr}, {S::kValue, L"shortTermInvestments", nullptr}, 70402},
    {5, L"D_receivables", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"netReceivables", nullptr}, {S::kValue, L"netReceivables", nullptr}, 70403},
    {6, L"D_inventory", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"inventory", nullptr}, {S::kValue, L"inventory", nullptr}, 70404},
    {7, L"D_otherCurrentAssets", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"otherCurrentAssets", nullptr}, {S::kValue, L"otherCurrentAssets", nullptr}, 70405},
    {8, L"D_currentAssets", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"totalCurrentAssets", nullptr}, {S::kValue, L"totalCurrentAssets", nullptr}, 70406},
    {9, L"D_longTermInvestments", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"longTermInvestments", nullptr}, {S::kValue, L"longTermInvestments", nullptr}, 70407},
    {10, L"D_propertyPlantEquipment", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"propertyPlantEquipment", nullptr}, {S::kNone, nullptr, nullptr}, 70408},
    {62, L"D_propertyPlantAndEquipmentNet", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"propertyPlantAndEquipmentNet", nullptr}, {S::kValue, L"propertyPlantEquipmentNet", nullptr}, 70464},
    {11, L"D_goodwill", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"goodWill", nullptr}, {S::kValue, L"goodwill", nullptr}, 70409},
    {12, L"D_intangibleAssets", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"intangibleAssets", nullptr}, {S::kValue, L"intangibleAssets", nullptr}, 70410},
    {13, L"D_otherAssets", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"otherAssets", nullptr}, {S::kValue, L"otherAssets", nullptr}, 70411},
    {14, L"D_totalAssets", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"totalAssets", nullptr}, {S::kValue, L"totalAssets", nullptr}, 70412},
    {15, L"D_accountsPayable", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"accountsPayable", nullptr}, {S::kValue, L"accountPayables", nullptr}, 70413},
    {16, L"D_currentLongTermDebt", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"shortLongTermDebt", nullptr}, {S::kNone, nullptr, nullptr}, 70414},
    {17, L"D_otherCurrentLiabilities", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"otherCurrentLiab", nullptr}, {S::kValue, L"otherCurrentLiabilities", nullptr}, 70415},
    {18, L"D_totalCurrentLiabilities", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"totalCurrentLiabilities", nullptr}, {S::kValue, L"totalCurrentLiabilities", nullptr}, 70416},
    {19, L"D_longTermDebt", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"longTermDebt", nullptr}, {S::kValue, L"longTermDebt", nullptr}, 70417},
    {20, L"D_otherLiabilities", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"otherLiab", nullptr}, {S::kValue, L"otherLiabilities", nullptr}, 70418},
    {21, L"D_minorityInterest", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"minorityInterest", nullptr}, 70419},
    {22, L"D_totalLiabilities", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"totalLiab", nullptr}, {S::kValue, L"totalLiabilities", nullptr}, 70420},
    {23, L"D_commonStock", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"commonStock", nullptr}, {S::kValue, L"commonStock", nullptr}, 70421},
    {24, L"D_retainedEarnings", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"retainedEarnings", nullptr}, {S::kValue, L"retainedEarnings", nullptr}, 70422},
    {25, L"D_treasuryStock", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"treasuryStock", nullptr}, {S::kNone, nullptr, nullptr}, 70423},
    {26, L"D_capitalSurplus", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"capitalSurpluse", nullptr}, {S::kNone, nullptr, nullptr}, 70424},
    {27, L"D_shareholderEquity", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"totalStockholderEquity", nullptr}, {S::kValue, L"totalStockholdersEquity", nullptr}, 70425},
    {28, L"D_netTangibleAssets", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"netTangibleAssets", nullptr}, {S::kNone, nullptr, nullptr}, 70426},
    {29, L"S1_Currency", CVDBFieldNew::kText, 10, false, false, nullptr, {S::kValue, L"currency_symbol", nullptr}, {S::kValue, L"reportedCurrency", nullptr}, 70428},
    {30, L"D_earningAssets", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"earningAssets", nullptr}, {S::kNone, nullptr, nullptr}, 70430},
    {31, L"D_deferredLongTermLiab", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"deferredLongTermLiab", nullptr}, {S::kNone, nullptr, nullptr}, 70431},
    {32, L"D_shortTermDebt", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"shortTermDebt", nullptr}, {S::kValue, L"shortTermDebt", nullptr}, 70432},
    {33, L"D_shortLongTermDebtTotal", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"shortLongTermDebtTotal", nullptr}, {S::kValue, L"totalDebt", nullptr}, 70433},
    {34, L"D_otherStockholderEquity", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"otherStockholderEquity", nullptr}, {S::kValue, L"othertotalStockholdersEquity", nullptr}, 70434},
    {35, L"D_totalPermanentEquity", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"totalPermanentEquity", nullptr}, {S::kNone, nullptr, nullptr}, 70435},
    {36, L"D_noncontrollingInterestInConsolidatedEntity", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"noncontrollingInterestInConsolidatedEntity", nullptr}, {S::kNone, nullptr, nullptr}, 70436},
    {37, L"D_temporaryEquityRedeemableNoncontrollingInterests", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"temporaryEquityRedeemableNoncontrollingInterests", nullptr}, {S::kNone, nullptr, nullptr}, 70437},
    {38, L"D_accumulatedOtherComprehensiveIncome", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"accumulatedOtherComprehensiveIncome", nullptr}, {S::kValue, L"accumulatedOtherComprehensiveIncomeLoss", nullptr}, 70438},
    {39, L"D_additionalPaidInCapital", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"additionalPaidInCapital", nullptr}, {S::kNone, nullptr, nullptr}, 70439},
    {40, L"D_commonStockTotalEquity", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"commonStockTotalEquity", nullptr}, {S::kNone, nullptr, nullptr}, 70440},
    {41, L"D_preferredStockTotalEquity", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"preferredStockTotalEquity", nullptr}, {S::kNone, nullptr, nullptr}, 70441},
    {42, L"D_retainedEarningsTotalEquity", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"retainedEarningsTotalEquity", nullptr}, {S::kNone, nullptr, nullptr}, 70442},
    {43, L"D_accumulatedAmortization", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"accumulatedAmortization", nullptr}, {S::kNone, nullptr, nullptr}, 70443},
    {44, L"D_nonCurrrentAssetsOther", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"nonCurrrentAssetsOther", nullptr}, {S::kValue, L"otherNonCurrentAssets", nullptr}, 70444},
    {45, L"D_deferredLongTermAssetCharges", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"deferredLongTermAssetCharges", nullptr}, {S::kNone, nullptr, nullptr}, 70445},
    {46, L"D_nonCurrentAssetsTotal", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"nonCurrentAssetsTotal", nullptr}, {S::kValue, L"totalNonCurrentAssets", nullptr}, 70446},
    {47, L"D_capitalLeaseObligations", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"capitalLeaseObligations", nullptr}, {S::kValue, L"capitalLeaseObligations", nullptr}, 70447},
    {48, L"D_longTermDebtTotal", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"longTermDebtTotal", nullptr}, {S::kNone, nullptr, nullptr}, 70448},
    {49, L"D_nonCurrentLiabilitiesOther", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"nonCurrentLiabilitiesOther", nullptr}, {S::kValue, L"otherNonCurrentLiabilities", nullptr}, 70449},
    {50, L"D_nonCurrentLiabilitiesTotal", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"nonCurrentLiabilitiesTotal", nullptr}, {S::kValue, L"totalNonCurrentLiabilities", nullptr}, 70450},
    {51, L"D_negativeGoodwill", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"negativeGoodwill", nullptr}, {S::kNone, nullptr, nullptr}, 70451},
    {52, L"D_warrants", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"warrants", nullptr}, {S::kNone, nullptr, nullptr}, 70452},
    {53, L"D_preferredStockRedeemable", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"preferredStockRedeemable", nullptr}, {S::kNone, nullptr, nullptr}, 70453},
    {54, L"D_liabilitiesAndStockholdersEquity", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"liabilitiesAndStockholdersEquity", nullptr}, {S::kValue, L"totalLiabilitiesAndStockholdersEquity", nullptr}, 70454},
    {55, L"D_cashAndShortTermInvestments", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"cashAndShortTermInvestments", nullptr}, {S::kValue, L"cashAndShortTermInvestments", nullptr}, 70455},
    {56, L"D_propertyPlantAndEquipmentGross", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"propertyPlantAndEquipmentGross", nullptr}, {S::kNone, nullptr, nullptr}, 70456},
    {57, L"D_accumulatedDepreciation", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"accumulatedDepreciation", nullptr}, {S::kNone, nullptr, nullptr}, 70457},
    {58, L"D_commonStockSharesOutstanding", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"commonStockSharesOutstanding", nullptr}, {S::kNone, nullptr, nullptr}, 70458},
    {59, L"D_NetDebt", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"netDebt", nullptr}, {S::kValue, L"netDebt", nullptr}, 70461},
    {60, L"D_NetWorkingCapital", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"netWorkingCapital", nullptr}, {S::kNone, nullptr, nullptr}, 70462},
    {61, L"D_NetInvestedCapital", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"netInvestedCapital", nullptr}, {S::kNone, nullptr, nullptr}, 70463},
    {63, L"D_CapitalStock", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"capitalStock", nullptr}, {S::kNone, nullptr, nullptr}, 70465},
    {64, L"D_CashAndEquivalents", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"cashAndEquivalents", nullptr}, {S::kValue, L"cashAndCashEquivalents", nullptr}, 70466},
    {65, L"D_CurrentDeferredRevenue", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"currentDeferredRevenue", nullptr}, {S::kValue, L"deferredRevenue", nullptr}, 70467},
    {66, L"lacceptedDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kDate, L"acceptedDate", nullptr}, 70468},
    {67, L"scalendarYear", CVDBFieldNew::kText, 5, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"calendarYear", nullptr}, 70469},
    {68, L"speriod", CVDBFieldNew::kText, 3, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"period", nullptr}, 70470},
    {69, L"dgoodwillAndIntangibleAssets", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kSum, L"intangibleAssets", L"goodWill"}, {S::kValue, L"goodwillAndIntangibleAssets", nullptr}, 70471},
    {70, L"dtaxAssets", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"taxAssets", nullptr}, 70472},
    {71, L"dtaxPayables", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"taxPayables", nullptr}, 70475},
    {72, L"ddeferredRevenueNonCurrent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"deferredRevenueNonCurrent", nullptr}, 70476},
    {73, L"ddeferredTaxLiabilitiesNonCurrent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"deferredTaxLiabilitiesNonCurrent", nullptr}, 70477},
    {74, L"dpreferredStock", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"preferredStock", nullptr}, 70480},
    {75, L"dtotalEquity", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"totalEquity", nullptr}, 70482},
    {76, L"dtotalLiabilitiesAndTotalEquity", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"totalLiabilitiesAndTotalEquity", nullptr}, 70483},
    {77, L"dtotalInvestments", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"totalInvestments", nullptr}, 70484},
    {78, L"slink", CVDBFieldNew::kText, 300, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"link", nullptr}, 70486},
    {79, L"sfinalLink", CVDBFieldNew::kText, 300, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"finalLink", nullptr}, 70487},
    {80, L"scik", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"cik", nullptr}, 70488},
};

// Columns 36 to 52 have keys only for the second provider, while many of the earlier ones have
// keys for both under different names, such as totalRevenue and revenue for column 3.
// D_netIncomeBasic has a field id but no key for either provider, so its id still resolves to
// column 17 although neither descriptor supplies a value. The ids skip 70532 and 70533, and a
// lookup of those gives -1. With the yearly offset of 1000, both 70502 and 71502 lead to
// D_totalRevenue, column 3.
const CEODHDColumn kIncomeStatementColumns[] = {
    {0, L"fldSymbolKey", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"fld_L_FiscalEndDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kKey, nullptr, nullptr}, 70517},
    {2, L"L2_ReportDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kDate, L"filing_date", nullptr}, {S::kDate, L"fillingDate", nullptr}, 70501},
    {3, L"D_totalRevenue", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"totalRevenue", nullptr}, {S::kValue, L"revenue", nullptr}, 70502},
    {4, L"D_costOfRevenue", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"costOfRevenue", nullptr}, {S::kValue, L"costOfRevenue", nullptr}, 70503},
    {5, L"D_grossProfit", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"grossProfit", nullptr}, {S::kValue, L"grossProfit", nullptr}, 70504},
    {6, L"D_researchAndDevelopment", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"researchDevelopment", nullptr}, {S::kValue, L"researchAndDevelopmentExpenses", nullptr}, 70505},
    {7, L"D_sellingGeneralAndAdmin", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"sellingGeneralAdministrative", nullptr}, {S::kValue, L"sellingGeneralAndAdministrativeExpenses", nullptr}, 70506},
    {8, L"D_operatingExpense", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"totalOperatingExpenses", nullptr}, {S::kValue, L"operatingExpenses", nullptr}, 70507},
    {9, L"D_operatingIncome", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"operatingIncome", nullptr}, {S::kValue, L"operatingIncome", nullptr}, 70508},
    {10, L"D_otherIncomeExpenseNet", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"totalOtherIncomeExpenseNet", nullptr}, {S::kValue, L"totalOtherIncomeExpensesNet", nullptr}, 70509},
    {11, L"D_ebit", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"ebit", nullptr}, {S::kNone, nullptr, nullptr}, 70510},
    {12, L"D_interestIncome", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"interestIncome", nullptr}, {S::kValue, L"interestIncome", nullptr}, 70511},
    {13, L"D_pretaxIncome", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"incomeBeforeTax", nullptr}, {S::kValue, L"incomeBeforeTax", nullptr}, 70512},
    {14, L"D_incomeTax", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"incomeTaxExpense", nullptr}, {S::kValue, L"incomeTaxExpense", nullptr}, 70513},
    {15, L"D_minorityInterest", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"minorityInterest", nullptr}, {S::kNone, nullptr, nullptr}, 70514},
    {16, L"D_netIncome", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"netIncome", nullptr}, {S::kValue, L"netIncome", nullptr}, 70515},
    {17, L"D_netIncomeBasic", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70516},
    {18, L"S1_Currency", CVDBFieldNew::kText, 10, false, false, nullptr, {S::kValue, L"currency_symbol", nullptr}, {S::kValue, L"reportedCurrency", nullptr}, 70518},
    {19, L"D_EffectOfAccountingCharges", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"effectOfAccountingCharges", nullptr}, {S::kNone, nullptr, nullptr}, 70519},
    {20, L"D_NonOperatingIncomeNetOther", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"nonOperatingIncomeNetOther", nullptr}, {S::kNone, nullptr, nullptr}, 70520},
    {21, L"D_OtherOperatingExpenses", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"otherOperatingExpenses", nullptr}, {S::kValue, L"otherExpenses", nullptr}, 70521},
    {22, L"D_InterestExpense", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"interestExpense", nullptr}, {S::kValue, L"interestExpense", nullptr}, 70522},
    {23, L"D_TaxProvision", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"taxProvision", nullptr}, {S::kNone, nullptr, nullptr}, 70523},
    {24, L"D_NetInterestIncome", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"netInterestIncome", nullptr}, {S::kNone, nullptr, nullptr}, 70524},
    {25, L"D_ExtraordinaryItems", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"extraordinaryItems", nullptr}, {S::kNone, nullptr, nullptr}, 70525},
    {26, L"D_NonRecurring", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"nonRecurring", nullptr}, {S::kNone, nullptr, nullptr}, 70526},
    {27, L"D_OtherItems", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"otherItems", nullptr}, {S::kNone, nullptr, nullptr}, 70527},
    {28, L"D_DiscontinuedOperations", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"discontinuedOperations", nullptr}, {S::kNone, nullptr, nullptr}, 70528},
    {29, L"D_NetIncomeFromContinuingOps", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"netIncomeFromContinuingOps", nullptr}, {S::kNone, nullptr, nullptr}, 70529},
    {30, L"D_NetIncomeApplicableToCommonShares", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"netIncomeApplicableToCommonShares", nullptr}, {S::kNone, nullptr, nullptr}, 70530},
    {31, L"D_PreferredStockAndOtherAdjustments", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"preferredStockAndOtherAdjustments", nullptr}, {S::kNone, nullptr, nullptr}, 70531},
    {32, L"D_SellingAndMarketingExpenses", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"sellingAndMarketingExpenses", nullptr}, {S::kValue, L"sellingAndMarketingExpenses", nullptr}, 70534},
    {33, L"D_ReconciledDepreciation", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"reconciledDepreciation", nullptr}, {S::kNone, nullptr, nullptr}, 70535},
    {34, L"D_ebitda", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"ebitda", nullptr}, {S::kValue, L"ebitda", nullptr}, 70536},
    {35, L"D_DepreciationAndAmortization", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"depreciationAndAmortization", nullptr}, {S::kValue, L"depreciationAndAmortization", nullptr}, 70537},
    {36, L"l_acceptedDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kDate, L"acceptedDate", nullptr}, 70538},
    {37, L"D_grossProfitRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"grossProfitRatio", nullptr}, 70539},
    {38, L"D_generalAndAdministrativeExpenses", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"generalAndAdministrativeExpenses", nullptr}, 70540},
    {39, L"D_costAndExpenses", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"costAndExpenses", nullptr}, 70541},
    {40, L"D_ebitdaratio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"ebitdaratio", nullptr}, 70542},
    {41, L"D_operatingIncomeRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"operatingIncomeRatio", nullptr}, 70543},
    {42, L"D_incomeBeforeTaxRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"incomeBeforeTaxRatio", nullptr}, 70544},
    {43, L"D_netIncomeRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"netIncomeRatio", nullptr}, 70545},
    {44, L"D_eps", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"eps", nullptr}, 70546},
    {45, L"D_epsdiluted", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"epsdiluted", nullptr}, 70547},
    {46, L"D_weightedAverageShsOut", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"weightedAverageShsOut", nullptr}, 70548},
    {47, L"D_weightedAverageShsOutDil", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"weightedAverageShsOutDil", nullptr}, 70549},
    {48, L"S_cik", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"cik", nullptr}, 70550},
    {49, L"S_calendarYear", CVDBFieldNew::kText, 5, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"calendarYear", nullptr}, 70551},
    {50, L"S_period", CVDBFieldNew::kText, 3, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"period", nullptr}, 70552},
    {51, L"S_link", CVDBFieldNew::kText, 300, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"link", nullptr}, 70553},
    {52, L"S_finalLink", CVDBFieldNew::kText, 300, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"finalLink", nullptr}, 70554},
};

// A key has meaning only within its own kind of record: the second provider's inventory fills
// D_changesInInventories here, but the stock level D_inventory in the balance sheet. Depreciation
// is kept in two columns, 4 from the first provider's depreciation and 34 from the second's
// depreciationAndAmortization, so a reader may find only one of them filled. D_cashFlow has an id
// but no key for either provider. From column 33 on the keys are the second provider's alone,
// except for stockBasedCompensation, which both have. The double underscore in names such as
// D__FreeCashFlow is part of the stored name.
const CEODHDColumn kCashFlowColumns[] = {
    {0, L"fldSymbolKey", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"fld_L_FiscalEndDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kKey, nullptr, nullptr}, 70617},
    {2, L"L2_ReportDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kDate, L"filing_date", nullptr}, {S::kDate, L"fillingDate", nullptr}, 70601},
    {3, L"D_netIncome", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"netIncome", nullptr}, {S::kValue, L"netIncome", nullptr}, 70602},
    {4, L"D_depreciation", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"depreciation", nullptr}, {S::kNone, nullptr, nullptr}, 70603},
    {5, L"D_changesInReceivables", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"changeReceivables", nullptr}, {S::kValue, L"accountsReceivables", nullptr}, 70604},
    {6, L"D_changesInInventories", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"changeToInventory", nullptr}, {S::kValue, L"inventory", nullptr}, 70605},
    {7, L"D_cashChange", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"changeInCash", nullptr}, {S::kValue, L"netChangeInCash", nullptr}, 70606},
    {8, L"D_cashFlow", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70607},
    {9, L"D_capitalExpenditures", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"capitalExpenditures", nullptr}, {S::kValue, L"capitalExpenditure", nullptr}, 70608},
    {10, L"D_investments", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"investments", nullptr}, {S::kNone, nullptr, nullptr}, 70609},
    {11, L"D_investingActivityOther", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"otherCashflowsFromInvestingActivities", nullptr}, {S::kValue, L"otherInvestingActivites", nullptr}, 70610},
    {12, L"D_totalInvestingCashFlows", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"totalCashflowsFromInvestingActivities", nullptr}, {S::kValue, L"netCashUsedForInvestingActivites", nullptr}, 70611},
    {13, L"D_dividendsPaid", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"dividendsPaid", nullptr}, {S::kValue, L"dividendsPaid", nullptr}, 70612},
    {14, L"D_netBorrowings", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"netBorrowings", nullptr}, {S::kNone, nullptr, nullptr}, 70613},
    {15, L"D_otherFinancingCashFlows", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"otherCashflowsFromFinancingActivities", nullptr}, {S::kNone, nullptr, nullptr}, 70614},
    {16, L"D_cashFlowFinancing", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"totalCashFromFinancingActivities", nullptr}, {S::kValue, L"netCashUsedProvidedByFinancingActivities", nullptr}, 70615},
    {17, L"D_exchangeRateEffect", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"exchangeRateChanges", nullptr}, {S::kValue, L"effectOfForexChangesOnCash", nullptr}, 70616},
    {18, L"S1_Currency", CVDBFieldNew::kText, 10, false, false, nullptr, {S::kValue, L"currency_symbol", nullptr}, {S::kValue, L"reportedCurrency", nullptr}, 70618},
    {19, L"D_ChangeToLiabilities", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"changeToLiabilities", nullptr}, {S::kNone, nullptr, nullptr}, 70619},
    {20, L"D_ChangeToOperatingActivities", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"changeToOperatingActivities", nullptr}, {S::kNone, nullptr, nullptr}, 70620},
    {21, L"D_TotalCashFromOperatingActivities", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"totalCashFromOperatingActivities", nullptr}, {S::kValue, L"netCashProvidedByOperatingActivities", nullptr}, 70621},
    {22, L"D_ChangeToAccountReceivables", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"changeToAccountReceivables", nullptr}, {S::kNone, nullptr, nullptr}, 70622},
    {23, L"D_SalePurchaseOfStock", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"salePurchaseOfStock", nullptr}, {S::kNone, nullptr, nullptr}, 70623},
    {24, L"D_ChangeToNetIncome", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"changeToNetincome", nullptr}, {S::kNone, nullptr, nullptr}, 70624},
    {25, L"D_CashFlowsOtherOperating", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"cashFlowsOtherOperating", nullptr}, {S::kValue, L"otherWorkingCapital", nullptr}, 70625},
    {26, L"D_CashAndCashEquivalentsChanges", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"cashAndCashEquivalentsChanges", nullptr}, {S::kNone, nullptr, nullptr}, 70626},
    {27, L"D_BeginPeriodCashFlow", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"beginPeriodCashFlow", nullptr}, {S::kValue, L"cashAtBeginningOfPeriod", nullptr}, 70629},
    {28, L"D_EndPeriodCashFlow", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"endPeriodCashFlow", nullptr}, {S::kValue, L"cashAtEndOfPeriod", nullptr}, 70630},
    {29, L"D__ChangeInWorkingCapital", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"changeInWorkingCapital", nullptr}, {S::kValue, L"changeInWorkingCapital", nullptr}, 70631},
    {30, L"D__OtherNonCashItems", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"otherNonCashItems", nullptr}, {S::kValue, L"otherNonCashItems", nullptr}, 70632},
    {31, L"D__FreeCashFlow", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"freeCashFlow", nullptr}, {S::kValue, L"freeCashFlow", nullptr}, 70633},
    {32, L"D_IssuanceOfCapitalStock", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"issuanceOfCapitalStock", nullptr}, {S::kNone, nullptr, nullptr}, 70634},
    {33, L"l_acceptedDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kDate, L"acceptedDate", nullptr}, 70635},
    {34, L"d_depreciationAndAmortization", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"depreciationAndAmortization", nullptr}, 70636},
    {35, L"d_deferredIncomeTax", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"deferredIncomeTax", nullptr}, 70637},
    {36, L"d_stockBasedCompensation", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"stockBasedCompensation", nullptr}, {S::kValue, L"stockBasedCompensation", nullptr}, 70638},
    {37, L"d_accountsPayables", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"accountsPayables", nullptr}, 70641},
    {38, L"d_investmentsInPropertyPlantAndEquipment", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"investmentsInPropertyPlantAndEquipment", nullptr}, 70643},
    {39, L"d_acquisitionsNet", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"acquisitionsNet", nullptr}, 70644},
    {40, L"d_purchasesOfInvestments", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"purchasesOfInvestments", nullptr}, 70645},
    {41, L"d_salesMaturitiesOfInvestments", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"salesMaturitiesOfInvestments", nullptr}, 70646},
    {42, L"d_debtRepayment", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"debtRepayment", nullptr}, 70648},
    {43, L"d_commonStockIssued", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"commonStockIssued", nullptr}, 70649},
    {44, L"d_commonStockRepurchased", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"commonStockRepurchased", nullptr}, 70650},
    {45, L"d_otherFinancingActivities", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"otherFinancingActivites", nullptr}, 70651},
    {46, L"d_operatingCashFlow", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"operatingCashFlow", nullptr}, 70653},
    {47, L"s_cik", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"cik", nullptr}, 70654},
    {48, L"s_calendarYear", CVDBFieldNew::kText, 5, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"calendarYear", nullptr}, 70655},
    {49, L"s_period", CVDBFieldNew::kText, 3, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"period", nullptr}, 70656},
    {50, L"s_link", CVDBFieldNew::kText, 300, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"link", nullptr}, 70657},
    {51, L"s_finalLink", CVDBFieldNew::kText, 300, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"finalLink", nullptr}, 70658},
};

// The fundamentals fill six columns, each from the section whose field of that key it reads.
const CEODHDColumn kOtherColumns[] = {
    {0, L"fld_String_Symbol", CVDBFieldNew::kText, 56, true, true, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"Stats_marketcap", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"MarketCapitalization", nullptr}, {S::kNone, nullptr, nullptr}, 70711},
    {2, L"Stats_beta", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"Beta", nullptr}, {S::kNone, nullptr, nullptr}, 70712},
    {3, L"Stats_week52high", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"52WeekHigh", nullptr}, {S::kNone, nullptr, nullptr}, 70713},
    {4, L"Stats_week52low", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"52WeekLow", nullptr}, {S::kNone, nullptr, nullptr}, 70714},
    {5, L"Stats_week52change", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70715},
    {6, L"Stats_sharesOutstanding", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"SharesOutstanding", nullptr}, {S::kNone, nullptr, nullptr}, 70716},
    {7, L"Stats_float", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"SharesFloat", nullptr}, {S::kNone, nullptr, nullptr}, 70717},
    {8, L"Stats_Ave10Volume", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70718},
    {9, L"Stats_Ave30Volume", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70719},
    {10, L"Stats_day200MovingAvg", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70720},
    {11, L"Stats_day50MovingAvg", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70721},
    {12, L"Stats_Employees", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70722},
    {13, L"Stats_ttmEPS", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70723},
    {14, L"Stats_dividendRate", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70724},
    {15, L"Stats_dividendYield", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70725},
    {16, L"Stats_peRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70726},
    {17, L"Stats_maxChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70727},
    {18, L"Stats_year5ChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70728},
    {19, L"Stats_year2ChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70729},
    {20, L"Stats_year1ChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70730},
    {21, L"Stats_ytdChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70731},
    {22, L"Stats_month6ChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70732},
    {23, L"Stats_month3ChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70733},
    {24, L"Stats_month1ChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70734},
    {25, L"Stats_day5ChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70735},
    {26, L"Stats_day30ChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70736},
    {27, L"Stats_nextDividendDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70737},
    {28, L"Stats_exDividendDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70738},
    {29, L"Stats_nextEarningsDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70739},
    {30, L"dEstimates_consensusEPS", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70740},
    {31, L"sEstimates_announceTime", CVDBFieldNew::kText, 10, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70741},
    {32, L"lEstimates_numberOfEstimates", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70742},
    {33, L"lEstimates_reportDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70743},
    {34, L"sEstimates_fiscalPeriod", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70744},
    {35, L"lEstimates_fiscalEndDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70745},
    {36, L"lTarget_updatedDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70746},
    {37, L"dTarget_priceTargetAverage", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70747},
    {38, L"dTarget_priceTargetHigh", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70748},
    {39, L"dTarget_priceTargetLow", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70749},
    {40, L"lTarget_NoOfAnalysts", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70750},
    {41, L"lUpcomingDiv_exDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70751},
    {42, L"lUpcomingDiv_paymentDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70752},
    {43, L"lUpcomingDiv_recordDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70753},
    {44, L"lUpcomingDiv_declaredDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70754},
    {45, L"dUpcomingDiv_amount", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70755},
    {46, L"sUpcomingDiv_flag", CVDBFieldNew::kText, 150, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70756},
    {47, L"sUpcomingDiv_Currency", CVDBFieldNew::kText, 10, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70757},
    {48, L"sUpcomingDiv_Description", CVDBFieldNew::kText, 500, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70758},
    {49, L"sUpcomingDiv_Frequency", CVDBFieldNew::kText, 150, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70759},
    {50, L"lUpcomingSplit_exDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70760},
    {51, L"lUpcomingSplit_declaredDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70761},
    {52, L"dUpcomingSplit_ratio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70762},
    {53, L"dUpcomingSplit_toFactor", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70763},
    {54, L"dUpcomingSplit_fromFactor", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70764},
    {55, L"sUpcomingSplit_Description", CVDBFieldNew::kText, 500, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70765},
};

// Rows are told apart by symbol and date together. Each of the two is indexed but neither is
// unique, because a symbol has many dates and a date has many symbols. All source descriptors are
// kNone, so the values have to be set by code that knows the columns, not by a lookup of provider
// keys. The three ids are consecutive: 70150 falls in slot 0 and gives column 1, and 70152 falls
// in slot 2 and gives column 3.
const CEODHDColumn kShortInterestColumns[] = {
    {0, L"fldSymbolKey", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"fld_L_dDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70150},
    {2, L"fld_D_ShortInterest", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70151},
    {3, L"fld_D_Volume", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70152},
};

// The smallest of the dated tables, with the same symbol and date pair in front as
// kShortInterestColumns and again no provider keys. Two ids make a lookup table of two slots:
// 70161 falls in slot 1 and gives column 2, while 70162 is already past the end and gives -1. The
// value column has the same name as the table it is stored in, MarketCap, and goes without the
// fld_D_ prefix used by kShortInterestColumns, so its name cannot be formed by that pattern.
const CEODHDColumn kMarketCapColumns[] = {
    {0, L"fldSymbolKey", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"fld_L_dDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70160},
    {2, L"MarketCap", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70161},
};

// The ids come in four separate runs, 70020 to 70022, 70074 to 70079, 70096 to 70099 and 70170 to
// 70171, so the lookup table has 152 slots of which 15 are filled. Ids of other layouts lie in the
// gaps: 70073 falls in slot 53 and gives -1 here, but is the date column of kOptionSymbolsColumns.
// An id inside the range therefore need not belong to this layout. The two put/call ratios have no
// expression, so they are declared as plain fields beside the volumes and open interest they
// relate to.
const CEODHDColumn kOptionDateColumns[] = {
    {0, L"fldSymbolKey", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"fld_L_dDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70020},
    {2, L"fld_D_ImpliedVolatility", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70021},
    {3, L"fld_L_OptionCount", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70022},
    {4, L"fld_D_putVolume", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70074},
    {5, L"fld_D_callVolume", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70075},
    {6, L"fld_D_putCallVolumeRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70076},
    {7, L"fld_D_putOpenInterest", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70077},
    {8, L"fld_D_callOpenInterest", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70078},
    {9, L"fld_D_putCallOpenInterestRatio", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70079},
    {10, L"fld_D_TotalVolume", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70096},
    {11, L"fld_D_TotalOpenInterest", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70097},
    {12, L"fld_D_TotalVolumeStrike", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70098},
    {13, L"fld_D_TotalOpenInterestStrike", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70099},
    {14, L"fld_D_PriceTrend", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70170},
    {15, L"fld_D_PriceTarget", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70171},
};

// The call and put columns read the same keys, each side from its own contract; the put side
// answers the call side's field ids.
const CEODHDColumn kOptionSymbolsColumns[] = {
    {0, L"fldSymbolKey", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"fld_L_dDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70073},
    {2, L"Strike", CVDBFieldNew::kDouble, 0, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70025},
    {3, L"Currency", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kValue, L"currency", nullptr}, {S::kNone, nullptr, nullptr}, 70026},
    {4, L"DaysBeforeExpiry", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kValue, L"daysBeforeExpiration", nullptr}, {S::kNone, nullptr, nullptr}, 70027},
    {5, L"Call_ContractName", CVDBFieldNew::kText, 22, true, false, nullptr, {S::kValue, L"contractName", nullptr}, {S::kNone, nullptr, nullptr}, 70028},
    {6, L"Call_ContractSize", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kValue, L"contractSize", nullptr}, {S::kNone, nullptr, nullptr}, 70029},
    {7, L"Call_ContractPeriod", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kValue, L"contractPeriod", nullptr}, {S::kNone, nullptr, nullptr}, 70080},
    {8, L"Call_InTheMoney", CVDBFieldNew::kText, 7, false, false, nullptr, {S::kValue, L"inTheMoney", nullptr}, {S::kNone, nullptr, nullptr}, 70030},
    {9, L"Call_LastTraderTime", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70031},
    {10, L"Call_LastPrice", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"lastPrice", nullptr}, {S::kNone, nullptr, nullptr}, 70032},
    {11, L"Call_Bid", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"bid", nullptr}, {S::kNone, nullptr, nullptr}, 70033},
    {12, L"Call_Ask", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"ask", nullptr}, {S::kNone, nullptr, nullptr}, 70034},
    {13, L"Call_Midpoint", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70082},
    {14, L"Call_Change", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"change", nullptr}, {S::kNone, nullptr, nullptr}, 70035},
    {15, L"Call_ChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70036},
    {16, L"Call_Volume", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"volume", nullptr}, {S::kNone, nullptr, nullptr}, 70037},
    {17, L"Call_OpenInterest", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"openInterest", nullptr}, {S::kNone, nullptr, nullptr}, 70038},
    {18, L"Call_ImpliedVolatility", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"impliedVolatility", nullptr}, {S::kNone, nullptr, nullptr}, 70039},
    {19, L"Call_Delta", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"delta", nullptr}, {S::kNone, nullptr, nullptr}, 70040},
    {20, L"Call_Gamma", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"gamma", nullptr}, {S::kNone, nullptr, nullptr}, 70041},
    {21, L"Call_Theta", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"theta", nullptr}, {S::kNone, nullptr, nullptr}, 70042},
    {22, L"Call_Vega", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"vega", nullptr}, {S::kNone, nullptr, nullptr}, 70043},
    {23, L"Call_Rho", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"rho", nullptr}, {S::kNone, nullptr, nullptr}, 70044},
    {24, L"Call_Theoretical", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"theoretical", nullptr}, {S::kNone, nullptr, nullptr}, 70045},
    {25, L"Call_IntrinsicValue", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"intrinsicValue", nullptr}, {S::kNone, nullptr, nullptr}, 70046},
    {26, L"Call_TimeValue", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"timeValue", nullptr}, {S::kNone, nullptr, nullptr}, 70047},
    {27, L"Call_UpdatedAt", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70048},
    {28, L"Call_Phi", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70084},
    {29, L"Call_BidImpliedVolatility", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70086},
    {30, L"Call_MidImpliedVolatility", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70088},
    {31, L"Call_AskImpliedVolatility", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70090},
    {32, L"Call_TheoreticalVolatility", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70092},
    {33, L"Call_ExtrinsicValue", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70093},
    {34, L"Put_ContractName", CVDBFieldNew::kText, 22, true, false, nullptr, {S::kValue, L"contractName", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {35, L"Put_ContractSize", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kValue, L"contractSize", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {36, L"Put_ContractPeriod", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kValue, L"contractPeriod", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {37, L"Put_InTheMoney", CVDBFieldNew::kText, 7, false, false, nullptr, {S::kValue, L"inTheMoney", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {38, L"Put_LastTraderTime", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {39, L"Put_LastPrice", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"lastPrice", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {40, L"Put_Bid", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"bid", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {41, L"Put_Ask", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"ask", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {42, L"Put_Midpoint", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {43, L"Put_Change", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"change", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {44, L"Put_ChangePercent", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {45, L"Put_Volume", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"volume", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {46, L"Put_OpenInterest", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"openInterest", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {47, L"Put_ImpliedVolatility", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"impliedVolatility", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {48, L"Put_Delta", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"delta", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {49, L"Put_Gamma", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"gamma", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {50, L"Put_Theta", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"theta", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {51, L"Put_Vega", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"vega", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {52, L"Put_Rho", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"rho", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {53, L"Put_Theoretical", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"theoretical", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {54, L"Put_IntrinsicValue", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"intrinsicValue", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {55, L"Put_TimeValue", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"timeValue", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {56, L"Put_UpdatedAt", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {57, L"Put_Phi", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {58, L"Put_BidImpliedVolatility", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {59, L"Put_MidImpliedVolatility", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {60, L"Put_AskImpliedVolatility", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {61, L"Put_TheoreticalVolatility", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {62, L"Put_ExtrinsicValue", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
};

// Links an index symbol to the symbols that belong to it. Both are indexed and neither is unique,
// because an index has many members and a symbol may be in several indices. These two columns have
// no provider key, so whoever fills the row must supply them; the three descriptive texts are read
// by key. Name has width 50 here against 180 for fldName in kSymbolsColumns, so a name that fits
// there may be longer than this column. All field ids are 0, and ColumnOfField gives -1 for every
// id.
const CEODHDColumn kConstituentsColumns[] = {
    {0, L"IndexSymbol", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"Symbol", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {2, L"Name", CVDBFieldNew::kText, 50, false, false, nullptr, {S::kValue, L"Name", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {3, L"Sector", CVDBFieldNew::kText, 50, false, false, nullptr, {S::kValue, L"Sector", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {4, L"Industry", CVDBFieldNew::kText, 50, false, false, nullptr, {S::kValue, L"Industry", nullptr}, {S::kNone, nullptr, nullptr}, 0},
};

// Repeats the first three columns of kConstituentsColumns and then replaces sector and industry by
// the period of membership. A symbol may leave an index and join it again, so the same pair of
// symbols can occur in several rows with different dates; that is why both dates are indexed as
// well and no column is unique. The dates are stored as kLong and read through kDate, whereas the
// two flags are the only kBool columns in these tables and are read as plain values.
const CEODHDColumn kConstituentsHistoricColumns[] = {
    {0, L"IndexSymbol", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"Symbol", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {2, L"Name", CVDBFieldNew::kText, 50, false, false, nullptr, {S::kValue, L"Name", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {3, L"StartDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kDate, L"StartDate", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {4, L"EndDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kDate, L"EndDate", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {5, L"IsActiveNow", CVDBFieldNew::kBool, 0, false, false, nullptr, {S::kValue, L"IsActiveNow", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {6, L"IsDelisted", CVDBFieldNew::kBool, 0, false, false, nullptr, {S::kValue, L"IsDelisted", nullptr}, {S::kNone, nullptr, nullptr}, 0},
};

// The last three columns have an expression in place of a provider key. The expressions refer to
// other columns by name, so renaming fld_Open, fld_Close or fld_AdjClose means changing them too.
// The change is measured from the day's open, not from the previous close: open 50 and close 55
// give 5 and 10 percent. The percentage is 0 when the open is 0 or less, which avoids a division
// by zero, and also when the close is 0 or less. An adjusted close of 54 against a close of 55
// gives -1 in calc_DiffAdjUnadj.
const CEODHDColumn kBulkHistoricColumns[] = {
    {0, L"fld_Symbol", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {1, L"fld_Date", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {2, L"fld_Open", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"open", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {3, L"fld_High", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"high", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {4, L"fld_Low", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"low", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {5, L"fld_Close", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"close", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {6, L"fld_AdjClose", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"adjusted_close", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {7, L"fld_Volume", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"volume", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {8, L"fld_MarketCap", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"MarketCapitalization", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {9, L"fld_EMA50D", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"ema_50d", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {10, L"fld_EMA200D", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"ema_200d", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {11, L"fld_Hi250D", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"hi_250d", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {12, L"fld_Lo250D", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"lo_250d", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {13, L"fld_AveVol14D", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"avgvol_14d", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {14, L"fld_AveVol50D", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"avgvol_50d", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {15, L"fld_AveVol200D", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"avgvol_200d", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {16, L"fld_Beta", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"Beta", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {17, L"fld_Type", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kValue, L"type", nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {18, L"calc_Change", CVDBFieldNew::kDouble, 0, false, false, L"fld_Close - fld_Open", {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {19, L"calc_ChangePercent", CVDBFieldNew::kDouble, 0, false, false, L"IF(fld_Open > 0,IF(fld_Close > 0,((fld_Close - fld_Open) / fld_Open)*100,0),0)", {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
    {20, L"calc_DiffAdjUnadj", CVDBFieldNew::kDouble, 0, false, false, L"fld_AdjClose - fld_Close", {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 0},
};
// The table's own columns end at 20 and the joined ones start at 22, so 21 belongs to neither
// list. The own symbol column is called fld_Symbol, so the joined fldSymbolKey does not clash with
// it, in contrast to kEarningsJoined. By index the order is key, exchange, country, name, which
// puts fldName three above the key, at 25. That distance is the same in kEarningsJoined but not in
// every joined list.
const CEODHDJoinedColumn kBulkHistoricJoined[] = {{22, L"fldSymbolKey"}, {25, L"fldName"}, {23, L"fldExchange"}, {24, L"fldCountry"}};

// EODHD's dividends list and FMP's dividends list and calendar fill the same columns.
const CEODHDColumn kDividendsColumns[] = {
    {0, L"fld_Symbol", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kKey, nullptr, nullptr}, 0},
    {1, L"fld_Date", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kKey, L"date", nullptr}, {S::kKey, L"date", nullptr}, 70000},
    {2, L"fld_PaidDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kDate, L"paymentDate", nullptr}, {S::kDate, L"paymentDate", nullptr}, 70001},
    {3, L"fld_RecordDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kDate, L"recordDate", nullptr}, {S::kDate, L"recordDate", nullptr}, 70005},
    {4, L"fld_DeclaredDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kDate, L"declarationDate", nullptr}, {S::kDate, L"declarationDate", nullptr}, 70006},
    {5, L"fld_String_Type", CVDBFieldNew::kText, 55, false, false, nullptr, {S::kValue, L"period", nullptr}, {S::kValue, L"frequency", nullptr}, 70004},
    {6, L"fld_AmountAdjusted", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"value", nullptr}, {S::kValue, L"adjDividend", nullptr}, 70009},
    {7, L"fld_AmountUnAdjusted", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"unadjustedValue", nullptr}, {S::kValue, L"dividend", nullptr}, 70002},
    {9, L"fld_Franked", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kNone, nullptr, nullptr}, 70003},
    {8, L"fld_String_Currency", CVDBFieldNew::kText, 10, false, false, nullptr, {S::kValue, L"currency", nullptr}, {S::kNone, nullptr, nullptr}, 70010},
    {10, L"fld_Yield", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kNone, nullptr, nullptr}, {S::kValue, L"yield", nullptr}, 70011},
};
// Own columns end at 10 and the joined ones start at 12, leaving 11 to neither list. Here fldName
// comes directly after the key, 12 and 13, whereas in kEarningsJoined and kBulkHistoricJoined it
// comes last, three above the key. Code that shows the name or exchange for several tables must
// therefore find the index in each layout's own list; adding 3 to the key's index would give
// fldCountry here.
const CEODHDJoinedColumn kDividendsJoined[] = {{12, L"fldSymbolKey"}, {13, L"fldName"}, {14, L"fldExchange"}, {15, L"fldCountry"}};

// Symbol, date and owner name are indexed together but none is unique, since one owner can have
// several transactions on the same day. Two more dates stand beside the row's key date: the
// transaction date and the report date, each read through kDate from keys that differ by provider.
// For the second provider the amount comes from securitiesTransacted, and the price has a column
// of its own. The ids leave out 72010 and 72011, so from there on they no longer run in step with
// the columns: 72009 is column 10 and 72012 is column 11.
const CEODHDColumn kInsiderTransactionsColumns[] = {
    {0, L"fldSymbolKey", CVDBFieldNew::kText, 25, true, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kKey, nullptr, nullptr}, 0},
    {1, L"fld_L_dDate", CVDBFieldNew::kLong, 0, true, false, nullptr, {S::kKey, nullptr, nullptr}, {S::kKey, nullptr, nullptr}, 72000},
    {2, L"fld_OwnerCik", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kValue, L"ownerCik", nullptr}, {S::kValue, L"reportingCik", nullptr}, 72001},
    {3, L"fld_OwnerName", CVDBFieldNew::kText, 150, true, false, nullptr, {S::kValue, L"ownerName", nullptr}, {S::kValue, L"reportingName", nullptr}, 72002},
    {4, L"fld_TransactionDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kDate, L"transactionDate", nullptr}, {S::kDate, L"transactionDateShort", nullptr}, 72003},
    {5, L"fld_TransactionCode", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kValue, L"transactionCode", nullptr}, {S::kValue, L"transactionType", nullptr}, 72004},
    {6, L"fld_TransactionAmount", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"transactionAmount", nullptr}, {S::kValue, L"securitiesTransacted", nullptr}, 72005},
    {7, L"fld_TransactionPrice", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"transactionPrice", nullptr}, {S::kValue, L"price", nullptr}, 72006},
    {8, L"fld_TransactionAcquiredDisposed", CVDBFieldNew::kText, 20, false, false, nullptr, {S::kValue, L"transactionAcquiredDisposed", nullptr}, {S::kValue, L"acquistionOrDisposition", nullptr}, 72007},
    {9, L"fld_PostTransactionAmount", CVDBFieldNew::kDouble, 0, false, false, nullptr, {S::kValue, L"postTransactionAmount", nullptr}, {S::kValue, L"postTransactionAmount", nullptr}, 72008},
    {10, L"fld_SECLink", CVDBFieldNew::kText, 500, false, false, nullptr, {S::kValue, L"secLink", nullptr}, {S::kValue, L"link", nullptr}, 72009},
    {11, L"fld_ReportDate", CVDBFieldNew::kLong, 0, false, false, nullptr, {S::kDate, L"reportDate", nullptr}, {S::kDate, L"filingDateShort", nullptr}, 72012},
    {12, L"fld_OwnerRelationship", CVDBFieldNew::kText, 150, false, false, nullptr, {S::kValue, L"ownerRelationship", nullptr}, {S::kValue, L"typeOfOwner", nullptr}, 72013},
    {13, L"fld_OwnerTitle", CVDBFieldNew::kText, 150, false, false, nullptr, {S::kValue, L"ownerTitle", nullptr}, {S::kValue, L"ownerTitle", nullptr}, 72014},
};
// Three entries where the other joined lists have four: fldSymbolKey is absent, and the symbol is
// read from the table's own column 0. Own columns end at 13 and the joined ones start at 16, so 14
// and 15 belong to neither list and must not be taken for a column. As there is no joined key to
// count from, indices worked out relative to the key in another layout do not carry over.
const CEODHDJoinedColumn kInsiderTransactionsJoined[] = {{18, L"fldName"}, {16, L"fldExchange"}, {17, L"fldCountry"}};

}  // namespace// clang-format on


// Finds the row whose stored index matches, by a linear search through at most 81 rows. The result
// points into one of the constant arrays above, so it stays valid for the life of the program and
// the caller must not free it. Indexing the array directly would be quicker but wrong for the
// layouts whose rows are out of order. The argument may be the result of ColumnOfField as it
// stands: its -1 matches no row and so ends in nullptr.
const CEODHDColumn* CEODHDLayout::Column(std::int32_t index) const {
    // The loop variable has to be a reference, because its address is returned; with a copy, the
    // pointer would dangle as soon as the method ended. The search shows its use in kBalanceSheet,
    // where position 11 holds column 62: Column(11) passes over that row and stops at the next
    // one, D_goodwill. In kDividends columns 9 and 8 are swapped in the same way. Should an index
    // ever be given twice, the first row in the array is the one found.
    for (const CEODHDColumn& column : columns)
        if (column.index == index) return &column;
    // Reached for negative indices, for indices past the last column and also for joined columns,
    // since only the table's own rows are searched. On kEarnings, for example, Column(13) gives
    // nullptr although 13 is declared there as the joined fldSymbolKey. Callers must test the
    // result before use, above all when the index comes from a list that mixes own and joined
    // columns.
    return nullptr;
}

// Translates a field id to a column index through a table with one slot for each id between the
// layout's lowest and highest, so that after the first call a lookup is a subtraction and one
// read. On kBalanceSheet the lowest id is 70400; 70427 falls in slot 27 and gives column 1. The
// yearly id 71427 falls in slot 1027 and gives column 1 as well. The result does not say whether
// the id was quarterly or yearly, so the caller must work that out from the id itself. Ids the
// layout does not have give -1.
std::int32_t CEODHDLayout::ColumnOfField(std::int32_t fieldId) const {
    // The layouts are shared constant objects, so several threads may make the first lookup at
    // once. call_once lets one of them build the table while the others wait, and makes the
    // finished table visible to all, which is why the reads further down need no lock. If the
    // allocation throws, the flag stays unset and the next call builds again from the start. The
    // members written here have to be mutable because the method is const. The lambda must not
    // call ColumnOfField on the same layout, as that would wait for itself.
    std::call_once(fieldIndexBuilt, [this] {
        // The starting values are chosen for layouts in which no column has an id, such as
        // kSymbols or kConstituents. There both stay untouched, and the size worked out below, -1
        // - 0 + 1, is 0. For low, 0 also means that no id has been seen yet, which is unambiguous
        // because columns with id 0 never get as far as the comparison.
        std::int32_t low = 0, high = -1;
        // The first of two passes only finds the range of ids, which must be known before the
        // table can be sized. All rows have to be looked at, because the ids are not sorted by
        // row: in kDividends they run 70000, 70001, 70005, 70006, 70004, 70009, 70002 and so on.
        // Taking the ids of the first and last row as the limits would not work either, since the
        // first row has none and in kOptionSymbols the last one has none.
        for (const CEODHDColumn& column : columns) {
            // An id of 0 marks a column that cannot be reached by field id, and it must not take
            // part in the range. In kOptionSymbols the put columns come last and all have 0;
            // counting them would pull low down to 0 and stretch the table from 69 slots to 70094,
            // nearly all of them empty.
            if (column.fieldId == 0) continue;
            // A layout with a yearly twin answers to a second set of ids, each higher by the
            // offset, so the range has to reach up to the yearly id. In kBalanceSheet the highest
            // quarterly id, 70488, gives 71488. With an offset of 0 this is simply the id itself.
            // Only the upper end is extended, so the offset must not be negative, or yearly ids
            // would fall below the table's first slot.
            const std::int32_t last = column.fieldId + yearlyFieldOffset;
            // The first id seen has to be taken as it is, because std::min against the starting 0
            // would leave low at 0 for good. On kEarnings 70201 is taken first, 70200 then lowers
            // it, and the remaining ids change nothing. The quarterly id is enough here, as the
            // yearly one is never lower.
            low = low == 0 ? column.fieldId : std::min(low, column.fieldId);
            // Every upper id is larger than the starting -1, so this needs no special case for the
            // first row, unlike low. Earlier rows may hold the highest value for a while: on
            // kDividends 70006 survives the following 70004, gives way to 70009, survives 70002
            // and 70003, and the pass ends at 70011. Together with the low of 70000 that makes 12
            // slots.
            high = std::max(high, last);
        }
        // The base has to be kept with the table, because each later lookup subtracts it to find
        // the slot. It is written inside the guarded block so that no thread can see the base
        // without the table, or the other way round. For a layout without ids it is 0, which does
        // no harm: the table is then empty and every lookup is turned away by the size check.
        lowestFieldId = low;
        // Both ends are included, hence the + 1: kBalanceSheet needs 71488 - 70400 + 1 = 1089
        // slots. The slots start at -1 because 0 is a valid column index and could not stand for
        // an unused id. Clamping at 0 keeps the signed result from turning into a huge size in the
        // cast. Since assign replaces whatever is there, a build that is repeated after an
        // exception starts with a clean table.
        columnOfField.assign(static_cast<size_t>(std::max(high - low + 1, 0)), -1);
        // The second pass fills the slots and cannot be merged into the first, because a slot's
        // position depends on the final low. Had 70201 of kEarnings been written before 70200 was
        // seen, it would have gone to slot 0 rather than slot 1. If a layout gave the same id to
        // two columns, the later row would silently overwrite the earlier one, so ids have to be
        // unique within a layout.
        for (const CEODHDColumn& column : columns) {
            // Here the skip also protects memory: 0 minus low is negative, and the cast to size_t
            // would turn it into an index far outside the table. For kOptionSymbols it means that
            // an id always leads to the call column. 70028 gives column 5, Call_ContractName, and
            // the matching put column is reached by adding 29, which gives 34; the same distance
            // holds for each pair up to 33 and 62.
            if (column.fieldId == 0) continue;
            // The slot gets the index stored in the row, not the row's position, so that the
            // result fits Column and the schema. In kBalanceSheet the id 70464 falls in slot 64
            // and stores 62, although that row stands at position 11. The highest index in any
            // layout is 80, well within 16 bits; the cast would cut off an index above 32767
            // without notice.
            columnOfField[static_cast<size_t>(column.fieldId - low)] = static_cast<std::int16_t>(column.index);
            // The yearly id gets a slot of its own with the same column index, because both tables
            // share one set of columns. On kCashFlow 70606 fills slot 5 and 71606 fills slot 1005,
            // both with column 7. This works only while a layout's quarterly ids span less than
            // the offset, since otherwise a yearly id could land on another column's quarterly
            // slot. The ids span fewer than 100 in each of the three layouts that use 1000.
            // Without an offset the write would merely repeat the one above.
            if (yearlyFieldOffset != 0)
                columnOfField[static_cast<size_t>(column.fieldId + yearlyFieldOffset - low)] =
                    static_cast<std::int16_t>(column.index);
        }
    });
    // The subtraction is done in 64 bits because the id comes from the caller and may be any
    // 32-bit value. With -2147483648 and a base of 70400, a 32-bit subtraction would overflow,
    // which is undefined for signed integers. In 64 bits the result is just a negative number that
    // the next line rejects. The base may be read only after the call_once above, since before it
    // the value is still the initial 0.
    const std::int64_t at = static_cast<std::int64_t>(fieldId) - lowestFieldId;
    // These tests must come before the cast to size_t, which would turn a negative position into a
    // huge index. An id of 0 means that a column has none, so it can never be a valid question. On
    // kMarketCap, with slots for 70160 and 70161, the id 70159 gives position -1 and 70162 gives
    // position 2, and both are rejected. An empty table has size 0, so every position fails the
    // last test.
    if (fieldId <= 0 || at < 0 || at >= static_cast<std::int64_t>(columnOfField.size())) return -1;
    // An id within the range can still give -1 when it lies in a gap. On kDividends 70007 falls in
    // slot 7, which no column filled. Between the quarterly and yearly ids of a statement layout
    // there are hundreds of such slots, for example 70489 to 71399 in kBalanceSheet. Widening the
    // stored 16-bit value keeps its sign, so callers have one value, -1, to test for both kinds of
    // miss.
    return columnOfField[static_cast<size_t>(at)];
}

// Describes the layout's table to a schema object, which the caller owns and which is filled
// through its own methods. The table name is taken from the parameter and not from the layout, so
// one layout can declare two tables: kBalanceSheet is declared once with its quarterly and once
// with its yearly name, and the columns are guaranteed to be the same. The provider keys and field
// ids are not passed on; they matter only to the code that fills and reads the columns. The field
// id table is neither needed nor built here.
void CEODHDLayout::Declare(CVDBTableSchema& schema, const wchar_t* name) const {
    // The table is named before any column is added to it. The count is the one written in the
    // layout's definition and covers only the table's own columns: kBulkHistoric passes 21, for
    // columns 0 to 20, although its joined columns reach index 25. The count is not worked out
    // from the array, so it has to be changed together with the rows.
    schema.SetTable(name, columnCount);
    // Fields are added in row order, and each call states the index explicitly. That matters for
    // kBalanceSheet, where 62 is added right after 10, and for kDividends, where 9 is added before
    // 8. The width is nonzero only for text columns. An ordinary column has a null expression,
    // which is passed as an empty CString; only the three calc_ columns of kBulkHistoric pass a
    // formula.
    for (const CEODHDColumn& c : columns)
        schema.AddField(c.index, c.name, c.type, c.width, c.indexed, c.unique,
                        c.expression ? CString(c.expression) : CString());
    // Joined columns follow once the table's own fields are all declared, and only their index and
    // name are passed: type and width are not part of a joined entry. The indices are taken as
    // written, including the gap they leave after the own columns. For a layout defined with {}
    // the list is empty and the loop does nothing.
    for (const CEODHDJoinedColumn& j : joined) schema.AddJoinedColumn(j.index, j.name);
}

namespace eodhd_layouts {
// The last three initializers are the same for each layout and stand for the state of the field id
// lookup: a flag not yet used, a base of 0 and an empty table. Because the flag is a
// std::once_flag, a layout can be neither copied nor moved, so it has to be passed by reference or
// pointer. The preprocessor does not treat braces as grouping, so a joined list with commas cannot
// be written in place; it needs a named array, and only the empty {} can be given directly.
#define JOV_EODHD_LAYOUT(var, name, yearly, count, columns, joined, keyed, offset) \
    const CEODHDLayout var{name, yearly, count, columns, joined, keyed, offset, {}, 0, {}};
// The count must equal the number of rows in the array, without the joined columns. A yearly name
// and an offset of 1000 go together: the three statement layouts have both, and the others have
// neither. When choosing new field ids, remember that these offsets occupy the ids from 71400 on a
// second time, so that 71450 already means the yearly value of 70450. No id is shared between two
// layouts at present, which lets an id identify its table. The keyed flag is not used by the
// methods above.
JOV_EODHD_LAYOUT(kMaster, L"EODHDMaster", nullptr, 4, kMasterColumns, {}, false, 0)
JOV_EODHD_LAYOUT(kSymbols, L"EODHDSymbols", nullptr, 8, kSymbolsColumns, {}, false, 0)
JOV_EODHD_LAYOUT(kEarnings, L"EODHDEarnings", nullptr, 12, kEarningsColumns, kEarningsJoined, true, 0)
JOV_EODHD_LAYOUT(kEarningsY, L"EODHDEarnings_Y", nullptr, 3, kEarningsYColumns, {}, true, 0)
JOV_EODHD_LAYOUT(kEarningsTrend, L"EODHDEarnings_Trend", nullptr, 25, kEarningsTrendColumns, {}, true, 0)
JOV_EODHD_LAYOUT(kBalanceSheet, L"BalanceSheet_Q", L"BalanceSheet_Y", 81, kBalanceSheetColumns, {}, true, 1000)
JOV_EODHD_LAYOUT(kIncomeStatement, L"IncomeStatement_Q", L"IncomeStatement_Y", 53, kIncomeStatementColumns, {}, true, 1000)
JOV_EODHD_LAYOUT(kCashFlow, L"CashFlow_Q", L"CashFlow_Y", 52, kCashFlowColumns, {}, true, 1000)
JOV_EODHD_LAYOUT(kOther, L"EODHDOther", nullptr, 56, kOtherColumns, {}, false, 0)
JOV_EODHD_LAYOUT(kShortInterest, L"ShortInterest", nullptr, 4, kShortInterestColumns, {}, true, 0)
JOV_EODHD_LAYOUT(kMarketCap, L"MarketCap", nullptr, 3, kMarketCapColumns, {}, true, 0)
JOV_EODHD_LAYOUT(kOptionDate, L"OptionDate", nullptr, 16, kOptionDateColumns, {}, true, 0)
JOV_EODHD_LAYOUT(kOptionSymbols, L"OptionSymbols", nullptr, 63, kOptionSymbolsColumns, {}, true, 0)
JOV_EODHD_LAYOUT(kConstituents, L"Constituents", nullptr, 5, kConstituentsColumns, {}, false, 0)
JOV_EODHD_LAYOUT(kConstituentsHistoric, L"Constituents_Historic", nullptr, 7, kConstituentsHistoricColumns, {}, false, 0)
JOV_EODHD_LAYOUT(kBulkHistoric, L"Bulk_Historic", nullptr, 21, kBulkHistoricColumns, kBulkHistoricJoined, true, 0)
JOV_EODHD_LAYOUT(kDividends, L"Dividends", nullptr, 11, kDividendsColumns, kDividendsJoined, true, 0)
JOV_EODHD_LAYOUT(kInsiderTransactions, L"InsiderTransactions", nullptr, 14, kInsiderTransactionsColumns,
                 kInsiderTransactionsJoined, true, 0)
#undef JOV_EODHD_LAYOUT
}  // namespace eodhd_layouts
