#include "engine/providers/fmp/data/fmp_event_items.h"

#include "engine/providers/fmp/data/fmp_item_fields.h"

namespace {

constexpr CEODHDKey kEarningsKeys[] = {
    {L"symbol", CEODHDValue::kText},
    {L"date", CEODHDValue::kText},
    {L"eps", CEODHDValue::kDouble},
    {L"epsEstimated", CEODHDValue::kDouble},
    {L"revenue", CEODHDValue::kDouble},
    {L"revenueEstimated", CEODHDValue::kDouble},
    {L"time", CEODHDValue::kText},
    {L"fiscalDateEnding", CEODHDValue::kText},
    {L"updatedFromDate", CEODHDValue::kText},
};

constexpr CEODHDKey kInsiderKeys[] = {
    {L"reportingCik", CEODHDValue::kText},
    {L"reportingName", CEODHDValue::kText},
    {L"transactionType", CEODHDValue::kText},
    {L"securitiesTransacted", CEODHDValue::kDouble},
    {L"price", CEODHDValue::kDouble},
    {L"acquistionOrDisposition", CEODHDValue::kText},
    {L"link", CEODHDValue::kText},
    {L"symbol", CEODHDValue::kText},
    {L"typeOfOwner", CEODHDValue::kText},
    {L"securitiesOwned", CEODHDValue::kDouble},
    {L"companyCik", CEODHDValue::kText},
    {L"formType", CEODHDValue::kText},
    {L"securityName", CEODHDValue::kText},
    {L"transactionDate", CEODHDValue::kText},
    {L"filingDate", CEODHDValue::kText},
};

}  // namespace

CFMPData_Earnings::CFMPData_Earnings(std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kEarningsKeys) {
    if (!WalkedAnyMember()) return;
    dateDay = FMPDayOf(At(kDate).text);
    updatedFromDateDay = FMPDayUnlessNull(At(kUpdatedFromDate));
    fiscalDateEndingDay = FMPDayUnlessNull(At(kFiscalDateEnding));
    const double eps = At(kEps).number;
    const double estimate = At(kEpsEstimated).number;
    if (eps != 0 && estimate != 0) {
        surprise = eps - estimate;
        surprisePercent = surprise / estimate * 100.0;
        surprisePresent = surprisePercentPresent = true;
    }
}

CFMPData_InsiderTrading::CFMPData_InsiderTrading(std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kInsiderKeys) {
    postTransactionAmount = At(kSecuritiesOwned).number;
    filingDateShort = FMPShortDate(At(kFilingDate).text);
    transactionDateShort = FMPShortDate(At(kTransactionDate).text);
}
