#include "engine/fundamentals/eodhd_fundamentals_sections.h"

#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/rec_eodhd_layout.h"

namespace {

constexpr CEODHDValue::Kind T = CEODHDValue::kText;
constexpr CEODHDValue::Kind D = CEODHDValue::kDouble;

const CEODHDKey kHolderKeys[] = {{L"name", T},        {L"date", T},          {L"totalShares", D},
                                 {L"totalAssets", D}, {L"currentShares", D}, {L"change", D},
                                 {L"change_p", D}};
const CEODHDKey kSharesOutKeys[] = {{L"date", T}, {L"dateFormatted", T}, {L"sharesMln", T}, {L"shares", D}};
// Every fundamentals key is tested before the earnings calendar's second keys.
const CEODHDKey kHistoryKeys[] = {{L"reportDate", T, L"report_date"},
                                  {L"date", T},
                                  {L"epsActual", D, L"actual"},
                                  {L"epsEstimate", D, L"estimate"},
                                  {L"epsDifference", D, L"difference"},
                                  {L"surprisePercent", D, L"percent"},
                                  {L"beforeAfterMarket", T, L"before_after_market"},
                                  {L"currency", T},
                                  {L"code", T}};
const CEODHDKey kInsiderKeys[] = {{L"date", T},
                                  {L"ownerCik", T},
                                  {L"ownerName", T},
                                  {L"transactionDate", T},
                                  {L"transactionCode", T},
                                  {L"transactionAmount", D},
                                  {L"transactionPrice", D},
                                  {L"transactionAcquiredDisposed", T},
                                  {L"postTransactionAmount", D},
                                  {L"secLink", T, L"link"},
                                  {L"code", T},
                                  {L"exchange", T},
                                  {L"reportDate", T},
                                  {L"ownerRelationship", T},
                                  {L"ownerTitle", T}};
const CEODHDKey kBalanceSheetKeys[] = {
    {L"date", T},
    {L"filing_date", T},
    {L"currency_symbol", T},
    {L"totalAssets", D},
    {L"intangibleAssets", D},
    {L"earningAssets", D},
    {L"otherCurrentAssets", D},
    {L"totalLiab", D},
    {L"totalStockholderEquity", D},
    {L"deferredLongTermLiab", D},
    {L"otherCurrentLiab", D},
    {L"commonStock", D},
    {L"retainedEarnings", D},
    {L"otherLiab", D},
    {L"goodWill", D},
    {L"otherAssets", D},
    {L"cash", D},
    {L"totalCurrentLiabilities", D},
    {L"shortTermDebt", D},
    {L"shortLongTermDebt", D},
    {L"shortLongTermDebtTotal", D},
    {L"otherStockholderEquity", D},
    {L"propertyPlantEquipment", D},
    {L"totalCurrentAssets", D},
    {L"longTermInvestments", D},
    {L"netTangibleAssets", D},
    {L"shortTermInvestments", D},
    {L"netReceivables", D},
    {L"longTermDebt", D},
    {L"inventory", D},
    {L"accountsPayable", D},
    {L"totalPermanentEquity", D},
    {L"noncontrollingInterestInConsolidatedEntity", D},
    {L"temporaryEquityRedeemableNoncontrollingInterests", D},
    {L"accumulatedOtherComprehensiveIncome", D},
    {L"additionalPaidInCapital", D},
    {L"commonStockTotalEquity", D},
    {L"preferredStockTotalEquity", D},
    {L"retainedEarningsTotalEquity", D},
    {L"treasuryStock", D},
    {L"accumulatedAmortization", D},
    {L"nonCurrrentAssetsOther", D},
    {L"deferredLongTermAssetCharges", D},
    {L"nonCurrentAssetsTotal", D},
    {L"capitalLeaseObligations", D},
    {L"longTermDebtTotal", D},
    {L"nonCurrentLiabilitiesOther", D},
    {L"nonCurrentLiabilitiesTotal", D},
    {L"negativeGoodwill", D},
    {L"warrants", D},
    {L"preferredStockRedeemable", D},
    {L"capitalSurpluse", D},
    {L"liabilitiesAndStockholdersEquity", D},
    {L"cashAndShortTermInvestments", D},
    {L"propertyPlantAndEquipmentGross", D},
    {L"accumulatedDepreciation", D},
    {L"commonStockSharesOutstanding", D},
    {L"netDebt", D},
    {L"netWorkingCapital", D},
    {L"netInvestedCapital", D},
    {L"propertyPlantAndEquipmentNet", D},
    {L"capitalStock", D},
    {L"cashAndEquivalents", D},
    {L"currentDeferredRevenue", D},
};
const CEODHDKey kCashFlowKeys[] = {
    {L"date", T},
    {L"filing_date", T},
    {L"currency_symbol", T},
    {L"investments", D},
    {L"changeToLiabilities", D},
    {L"totalCashflowsFromInvestingActivities", D},
    {L"netBorrowings", D},
    {L"totalCashFromFinancingActivities", D},
    {L"changeToOperatingActivities", D},
    {L"netIncome", D},
    {L"changeInCash", D},
    {L"totalCashFromOperatingActivities", D},
    {L"depreciation", D},
    {L"otherCashflowsFromInvestingActivities", D},
    {L"dividendsPaid", D},
    {L"changeToInventory", D},
    {L"changeToAccountReceivables", D},
    {L"salePurchaseOfStock", D},
    {L"otherCashflowsFromFinancingActivities", D},
    {L"changeToNetincome", D},
    {L"capitalExpenditures", D},
    {L"changeReceivables", D},
    {L"cashFlowsOtherOperating", D},
    {L"exchangeRateChanges", D},
    {L"cashAndCashEquivalentsChanges", D},
    {L"beginPeriodCashFlow", D},
    {L"endPeriodCashFlow", D},
    {L"changeInWorkingCapital", D},
    {L"otherNonCashItems", D},
    {L"freeCashFlow", D},
    {L"issuanceOfCapitalStock", D},
    {L"stockBasedCompensation", D},
};
const CEODHDKey kIncomeStatementKeys[] = {
    {L"date", T},
    {L"filing_date", T},
    {L"currency_symbol", T},
    {L"researchDevelopment", D},
    {L"effectOfAccountingCharges", D},
    {L"incomeBeforeTax", D},
    {L"minorityInterest", D},
    {L"netIncome", D},
    {L"sellingGeneralAdministrative", D},
    {L"grossProfit", D},
    {L"ebit", D},
    {L"nonOperatingIncomeNetOther", D},
    {L"operatingIncome", D},
    {L"otherOperatingExpenses", D},
    {L"interestExpense", D},
    {L"taxProvision", D},
    {L"interestIncome", D},
    {L"netInterestIncome", D},
    {L"extraordinaryItems", D},
    {L"nonRecurring", D},
    {L"otherItems", D},
    {L"incomeTaxExpense", D},
    {L"totalRevenue", D},
    {L"totalOperatingExpenses", D},
    {L"costOfRevenue", D},
    {L"totalOtherIncomeExpenseNet", D},
    {L"discontinuedOperations", D},
    {L"netIncomeFromContinuingOps", D},
    {L"netIncomeApplicableToCommonShares", D},
    {L"preferredStockAndOtherAdjustments", D},
    {L"sellingAndMarketingExpenses", D},
    {L"reconciledDepreciation", D},
    {L"ebitda", D},
    {L"depreciationAndAmortization", D},
};
const CEODHDKey kTrendKeys[] = {
    {L"date", T},
    {L"period", T},
    {L"growth", D},
    {L"earningsEstimateAvg", D},
    {L"earningsEstimateLow", D},
    {L"earningsEstimateHigh", D},
    {L"earningsEstimateYearAgoEps", D},
    {L"earningsEstimateNumberOfAnalysts", D},
    {L"earningsEstimateGrowth", D},
    {L"revenueEstimateAvg", D},
    {L"revenueEstimateLow", D},
    {L"revenueEstimateHigh", D},
    {L"revenueEstimateYearAgoEps", D},
    {L"revenueEstimateNumberOfAnalysts", D},
    {L"revenueEstimateGrowth", D},
    {L"epsTrendCurrent", D},
    {L"epsTrend7daysAgo", D},
    {L"epsTrend30daysAgo", D},
    {L"epsTrend60daysAgo", D},
    {L"epsTrend90daysAgo", D},
    {L"epsRevisionsUpLast7days", D},
    {L"epsRevisionsUpLast30days", D},
    {L"epsRevisionsDownLast30days", D},
    {L"epsRevisionsDownLast90days", D},
};
}  // namespace

JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_Holder, kHolderKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_SharesOut, kSharesOutKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_Earnings_Trend, kTrendKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_Financials_BalanceSheet, kBalanceSheetKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_Financials_CashFlow, kCashFlowKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_Financials_IncomeStatement, kIncomeStatementKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_InsiderTransactions_Transaction, kInsiderKeys) {}

const std::span<const CEODHDKey> CEODHDData_Fundamentals_Earnings_History::kKeys{kHistoryKeys};

CEODHDData_Fundamentals_Earnings_History::CEODHDData_Fundamentals_Earnings_History(
    std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kKeys) {
    if (!WalkedAnyMember()) return;
    // Without both an actual and an estimate there is no surprise. A reported 0.0 is a real
    // value (a break-even quarter), so only an absent or null figure clears it.
    const auto missing = [this](Field f) { return !At(f).present || At(f).isNull; };
    if (missing(kEpsActual) || missing(kEpsEstimate)) {
        for (Field f : {kEpsDifference, kSurprisePercent}) {
            At(f).number = 0.0;
            At(f).present = true;
        }
    }
}

CEODHDData_Fundamentals_Holders::CEODHDData_Fundamentals_Holders(std::unique_ptr<CJsonItem> item) {
    ForEachEODHDMember(item.get(), [&](CJsonItem& member) {
        if (member.IsNamed(L"Institutions"))
            AppendEODHDEntries(member, institutions);
        else if (member.IsNamed(L"Funds"))
            AppendEODHDEntries(member, funds);
    });
}

CEODHDData_Fundamentals_OutstandingShares::CEODHDData_Fundamentals_OutstandingShares(
    std::unique_ptr<CJsonItem> item) {
    ForEachEODHDMember(item.get(), [&](CJsonItem& member) {
        if (member.IsNamed(L"annual"))
            AppendEODHDEntries(member, annual);
        else if (member.IsNamed(L"quarterly"))
            AppendEODHDEntries(member, quarterly);
    });
}

CEODHDData_Fundamentals_Earnings::CEODHDData_Fundamentals_Earnings(std::unique_ptr<CJsonItem> item) {
    ForEachEODHDMember(item.get(), [&](CJsonItem& member) {
        if (member.IsNamed(L"History"))
            AppendEODHDEntries(member, history);
        else if (member.IsNamed(L"Trend"))
            AppendEODHDEntries(member, trend);
        else if (member.IsNamed(L"Annual"))
            AppendEODHDEntries(member, annual);
    });
}

void CEODHDData_Fundamentals_Earnings::Store(const CString& symbolKey, CVDBTableBase* earnings,
                                             CVDBTableBase* annualTable, CVDBTableBase* trendTable) const {
    StoreEODHDListWithRebuild<CVDBRecEODHDEarnings>(earnings, symbolKey, history);
    StoreEODHDListWithRebuild<CVDBRecEODHDEarnings_Y>(annualTable, symbolKey, annual);
    StoreEODHDListWithRebuild<CVDBRecEODHDEarningsTrend>(trendTable, symbolKey, trend);
}

namespace {

template <class Entry>
void ReadStatement(CJsonItem& parent, CEODHDStatementLists<Entry>& lists) {
    std::unique_ptr<CJsonItem> statement = parent.GetChild();
    ForEachEODHDMember(statement.get(), [&](CJsonItem& member) {
        if (member.IsNamed(L"currency_symbol")) {
            if (!lists.currency.present) ReadEODHDValue(member, lists.currency);
        } else if (member.IsNamed(L"quarterly")) {
            AppendEODHDEntries(member, lists.quarterly);
        } else if (member.IsNamed(L"yearly")) {
            AppendEODHDEntries(member, lists.yearly);
        }
    });
}

template <class Record, class Entry>
void StoreStatement(const CString& symbolKey, const CEODHDStatementLists<Entry>& lists,
                    CVDBTableBase* quarterly, CVDBTableBase* yearly, std::int32_t quarterlyKind,
                    std::int32_t yearlyKind) {
    StoreEODHDListWithRebuild<Record>(quarterly, symbolKey, lists.quarterly, quarterlyKind);
    StoreEODHDListWithRebuild<Record>(yearly, symbolKey, lists.yearly, yearlyKind);
}

}  // namespace

CEODHDData_Fundamentals_Financials::CEODHDData_Fundamentals_Financials(std::unique_ptr<CJsonItem> item) {
    ForEachEODHDMember(item.get(), [&](CJsonItem& member) {
        if (member.IsNamed(L"Balance_Sheet"))
            ReadStatement(member, balanceSheet);
        else if (member.IsNamed(L"Cash_Flow"))
            ReadStatement(member, cashFlow);
        else if (member.IsNamed(L"Income_Statement"))
            ReadStatement(member, incomeStatement);
    });
}

void CEODHDData_Fundamentals_Financials::StoreBalanceSheets(const CString& symbolKey,
                                                            CVDBTableBase* quarterly,
                                                            CVDBTableBase* yearly) const {
    StoreStatement<CVDBRecBalanceSheet>(symbolKey, balanceSheet, quarterly, yearly, 'b', 'B');
}

void CEODHDData_Fundamentals_Financials::StoreCashFlows(const CString& symbolKey, CVDBTableBase* quarterly,
                                                        CVDBTableBase* yearly) const {
    StoreStatement<CVDBRecCashFlow>(symbolKey, cashFlow, quarterly, yearly, 'c', 'C');
}

void CEODHDData_Fundamentals_Financials::StoreIncomeStatements(const CString& symbolKey,
                                                               CVDBTableBase* quarterly,
                                                               CVDBTableBase* yearly) const {
    StoreStatement<CVDBRecIncomeStatement>(symbolKey, incomeStatement, quarterly, yearly, 't', 'T');
}

void ParseInsiderTransactionList(std::unique_ptr<CJsonItem> item,
                                 CEODHDList<CEODHDData_Fundamentals_InsiderTransactions_Transaction>& list) {
    for (; item && item->hasCurrent; item->Next())
        list.push_back(
            std::make_unique<CEODHDData_Fundamentals_InsiderTransactions_Transaction>(item->GetChild()));
}
