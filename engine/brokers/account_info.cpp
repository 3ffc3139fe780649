#include "engine/brokers/account_info.h"

#include <cmath>
#include <cstdlib>

#include "engine/brokers/sorted_by_key.h"

using jov::brokers::MemberKind;

namespace {

const CString& SymbolOf(const CPosition& position) { return position.symbol; }

using Rule = jov::brokers::MemberRule<CAccountInfo>;
const Rule kETradeAccountRules[] = {
    {L"accountId", MemberKind::Text, &CAccountInfo::accountNumber},
    {L"accountIdKey", MemberKind::Text, &CAccountInfo::accountKey},
    {L"accountMode", MemberKind::Text, &CAccountInfo::accountMode},
    {L"accountDesc", MemberKind::Text, &CAccountInfo::accountDescription},
    {L"accountName", MemberKind::Text, &CAccountInfo::accountName},
    {L"accountType", MemberKind::Text, &CAccountInfo::brokerAccountType},
    {L"institutionType", MemberKind::Text, &CAccountInfo::institutionType},
    {L"accountStatus", MemberKind::Text, &CAccountInfo::accountStatus},
    {L"closedDate", MemberKind::Text, &CAccountInfo::closedDate},
    {L"shareWorksAccount", MemberKind::Flag, &CAccountInfo::shareWorksAccount},
    {L"fcManagedMssbClosedAccount", MemberKind::Flag, &CAccountInfo::fcManagedClosedAccount},
};

const Rule kTradierProfileRules[] = {
    {L"account_number", MemberKind::Text, &CAccountInfo::accountNumber},
    {L"classification", MemberKind::Text, &CAccountInfo::accountMode},
    {L"date_created", MemberKind::Text, &CAccountInfo::dateCreated},
    {L"day_trader", MemberKind::Flag, &CAccountInfo::dayTrader},
    {L"option_level", MemberKind::Integer, &CAccountInfo::optionLevel},
    {L"status", MemberKind::Text, &CAccountInfo::accountStatus},
    {L"type", MemberKind::Text, &CAccountInfo::institutionType},
    {L"last_update_date", MemberKind::Text, &CAccountInfo::lastUpdateDate},
};

const wchar_t* const kIBTextTags[] = {L"BuyingPower",
                                      L"EquityWithLoanValue",
                                      L"PreviousEquityWithLoanValue",
                                      L"GrossPositionValue",
                                      L"ReqTEquity",
                                      L"ReqTMargin",
                                      L"SMA",
                                      L"MaintMarginReq",
                                      L"AvailableFunds",
                                      L"ExcessLiquidity",
                                      L"Cushion",
                                      L"FullInitMarginReq",
                                      L"FullMaintMarginReq",
                                      L"FullAvailableFunds",
                                      L"FullExcessLiquidity",
                                      L"LookAheadNextChange",
                                      L"LookAheadInitMarginReq",
                                      L"LookAheadMaintMarginReq",
                                      L"LookAheadAvailableFunds",
                                      L"LookAheadExcessLiquidity",
                                      L"HighestSeverity",
                                      L"DayTradesRemaining",
                                      L"Leverage"};
static_assert(std::size(kIBTextTags) == 23);

// A number from an account-summary value; stored only when it moved by more than 1e-4.
bool StoreIBNumber(COptionalDouble& field, const CString& valueText) {
    return StoreIBValue(field, std::wcstod(valueText.GetString(), nullptr));
}

}  // namespace

bool StoreIBValue(COptionalDouble& field, double value) {
    if (field.present && std::fabs(value - field.value) <= 1e-4) return false;
    field.value = value;
    field.present = true;
    return true;
}

CString IBAccountSummaryTags() {
    CString tags = L"AccountType,NetLiquidation,TotalCashValue,SettledCash,AccruedCash,InitMarginReq";
    for (const wchar_t* tag : kIBTextTags) tags += CString(L",") + tag;
    return tags;
}

int IBTextTagIndex(const CString& tag) {
    for (int i = 0; i < static_cast<int>(std::size(kIBTextTags)); ++i)
        if (tag == kIBTextTags[i]) return i;
    return -1;
}

CPosition* CAccountInfo::FindOrAddPosition(const CString& symbol, bool create) {
    if (CPosition* found = jov::brokers::FindByKey(positions, symbol, SymbolOf)) return found;
    if (!create) return nullptr;
    return AddPosition(std::make_unique<CPosition>(accountId, symbol));
}

CPosition* CAccountInfo::AddPosition(std::unique_ptr<CPosition> position) {
    return jov::brokers::InsertOrReplaceByKey(positions, std::move(position), SymbolOf);
}

void CAccountInfo::ReadETradeAccount(CJsonItem& item) {
    jov::brokers::ReadMembers(*this, kETradeAccountRules, item);
    accountId = accountNumber.value;
    accountType = brokerAccountType.value;
}

void CAccountInfo::ReadTradierProfile(CJsonItem& item) {
    jov::brokers::ReadMembers(*this, kTradierProfileRules, item);
    accountId = accountNumber.value;
}

void CAccountInfo::SetIBAccountValue(const CString& tag, const CString& valueText) {
    if (tag == L"AccountType") {
        if (!brokerAccountType.present || brokerAccountType.value != valueText) {
            brokerAccountType.value = valueText;
            brokerAccountType.present = true;
            accountType = valueText;
        }
    } else if (tag == L"NetLiquidation") {
        StoreIBNumber(netLiquidation, valueText);
    } else if (tag == L"TotalCashValue") {
        if (StoreIBNumber(totalCashValue, valueText)) cash = totalCashValue.value;
    } else if (tag == L"SettledCash") {
        StoreIBNumber(settledCash, valueText);
    } else if (tag == L"AccruedCash") {
        StoreIBNumber(accruedCash, valueText);
    } else if (tag == L"InitMarginReq") {
        if (StoreIBNumber(initialMarginRequirement, valueText)) margin = initialMarginRequirement.value;
    } else if (const int index = IBTextTagIndex(tag); index >= 0) {
        ibTexts[index].value = valueText;
        ibTexts[index].present = true;
    }
}
