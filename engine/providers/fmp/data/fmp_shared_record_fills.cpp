// FMP's earnings and insider trades into the records the EODHD and FMP databases share
// (EODHDEarnings, InsiderTransactions). The row's columns follow the EODHD rows' meaning: FMP's
// report date is the earnings row's report date, its fiscal period end the row's key; an insider
// trade's transaction date is the row's date and its filing date the report date.

#include "engine/fundamentals/profile_column_fill.h"
#include "engine/fundamentals/rec_eodhd_layout.h"
#include "engine/providers/fmp/data/fmp_event_items.h"
#include "engine/providers/fmp/data/fmp_item_fields.h"

namespace {

// clang-format off
const CColumnFill kInsiderFromFMP[] = {
    {L"reportingCik", 2}, {L"reportingName", 3}, {L"transactionType", 5}, {L"securitiesTransacted", 6},
    {L"price", 7}, {L"acquistionOrDisposition", 8}, {L"link", 10}, {L"typeOfOwner", 12}};
const CColumnFill kEarningsFromFMP[] = {
    {L"eps", 3}, {L"epsEstimated", 4}, {L"time", 7}, {L"revenue", 9}, {L"revenueEstimated", 10}};
// clang-format on

constexpr std::int32_t kReportDate = 2, kSurprise = 5, kSurprisePercent = 6, kUpdatedFrom = 11;
constexpr std::int32_t kTransactionDate = 4, kPostAmount = 9, kFilingDate = 11, kOwnerTitle = 13;

}  // namespace

void CVDBRecEODHDEarnings::SetFMPValues(const CFMPData_Earnings& item) {
    CVDBFieldValArray& values = Values();
    SetColumnNumber(values, kReportDate, item.dateDay);
    FillColumns(values, item, kEarningsFromFMP);
    SetColumnNumber(values, kSurprise, item.surprise);
    SetColumnNumber(values, kSurprisePercent, item.surprisePercent);
    SetColumnNumber(values, kUpdatedFrom, item.updatedFromDateDay);
}

void CVDBRecEODHDEarnings::FillFromFMP(const CString& symbol, const CFMPData_Earnings& item) {
    StartNewRow(item.KeyDay());
    Values().KeyText().SetIfDifferent(symbol);
    SetFMPValues(item);
}

bool CVDBRecEODHDEarnings::UpdateFromFMP(const CFMPData_Earnings& item) {
    SetFMPValues(item);
    return HasChanges();
}

bool CVDBRecEODHDEarnings::StoreFMPEntry(const CString& symbol, const CFMPData_Earnings& item, bool& added) {
    added = !FindByKeyAndNumber(symbol, item.KeyDay());
    if (added)
        FillFromFMP(symbol, item);
    else
        UpdateFromFMP(item);
    const bool changed = HasChanges();
    StoreWhenChanged();
    return changed;
}

bool CVDBRecInsiderTransactions::FindFMPRow(const CFMPData_InsiderTrading& item) {
    const std::int32_t day = FMPDayOf(item.transactionDateShort);
    return FindRow({day, item.At(CFMPData_InsiderTrading::kReportingName).text,
                    item.At(CFMPData_InsiderTrading::kSecuritiesTransacted).number,
                    item.At(CFMPData_InsiderTrading::kPrice).number, item.postTransactionAmount, day,
                    item.At(CFMPData_InsiderTrading::kAcquistionOrDisposition).text,
                    item.At(CFMPData_InsiderTrading::kTransactionType).text});
}

bool CVDBRecInsiderTransactions::FillFromFMP(const CFMPData_InsiderTrading& item, bool newRow) {
    if (newRow) StartNewRow(FMPDayOf(item.transactionDateShort));
    CVDBFieldValArray& values = Values();
    FillColumns(values, item, kInsiderFromFMP);
    SetColumnNumber(values, kTransactionDate, FMPDayOf(item.transactionDateShort));
    SetColumnNumber(values, kPostAmount, item.postTransactionAmount);
    SetColumnNumber(values, kFilingDate, FMPDayOf(item.filingDateShort));
    SetColumnText(values, kOwnerTitle, item.ownerTitle);
    return HasChanges();
}

bool CVDBRecInsiderTransactions::StoreFMPItem(const CFMPData_InsiderTrading& item, bool& added) {
    added = !FindFMPRow(item);
    const bool changed = FillFromFMP(item, added);
    StoreWhenChanged();
    return changed;
}
