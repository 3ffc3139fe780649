#include "engine/brokers/account_list.h"

#include <cstdlib>

#include "common/client/request_array.h"
#include "common/settings/source_ids.h"
#include "engine/brokers/sorted_by_key.h"
#include "engine/core/number_helpers.h"

namespace {

const CString& IdOf(const CAccountInfo& account) { return account.accountId; }

constexpr SHORT kStatusNotAnswered = 3;
constexpr long kAccountByIdFrom = 9999;
// A position selector whose index comes out as this is looked up by symbol.
constexpr long kPositionByKeyIndex = 99999;

enum PortfolioField : LONG {
    kAccount = 400000,
    kSymbol = 400001,
    kQuantity = 400002,
    kPurchasePrice = 400003,
    kFees = 400004,
    kCost = 400005,
    kNoOfAccounts = 400006,
    kNoOfPositions = 400007,
    kAccountCash = 400012,
    kAccountMargin = 400013,
    kAccountType = 400014,
    kSymbolAssetType = 400015,
    kSymbolCusip = 400016,
    kBuyingPower = 400017,
    kBuyingPowerNonMarginable = 400018,
    kDayTradingBuyingPower = 400019,
    kMaintenanceRequirement = 400020,
};

// True when the field was an account field and has been answered.
bool AnswerAccountField(CRequestArray& request, LONG row, LONG field, const CAccountInfo& account) {
    switch (field) {
        case kAccount:
            request.SetAnswerText(row, account.accountId);
            return true;
        case kNoOfPositions:
            request.SetAnswerNumber(row, account.CountPositions());
            return true;
        case kAccountCash:
            request.SetAnswerNumber(row, account.cash);
            return true;
        case kAccountMargin:
            request.SetAnswerNumber(row, account.margin);
            return true;
        case kAccountType:
            request.SetAnswerText(row, account.accountType);
            return true;
        case kBuyingPower:
            request.SetAnswerNumber(row, account.buyingPower);
            return true;
        case kBuyingPowerNonMarginable:
            request.SetAnswerNumber(row, account.buyingPowerNonMarginable);
            return true;
        case kDayTradingBuyingPower:
            request.SetAnswerNumber(row, account.dayTradingBuyingPower);
            return true;
        case kMaintenanceRequirement:
            request.SetAnswerNumber(row, account.maintenanceRequirement);
            return true;
        default:
            return false;
    }
}

bool IsPositionField(LONG field) {
    return (field >= kSymbol && field <= kCost) || field == kSymbolAssetType || field == kSymbolCusip;
}

void AnswerPositionField(CRequestArray& request, LONG row, LONG field, const CPosition& position) {
    switch (field) {
        case kSymbol:
            request.SetAnswerText(row, position.symbol);
            break;
        case kQuantity:
            request.SetAnswerNumber(row, position.quantity.value);
            break;
        case kPurchasePrice:
            request.SetAnswerNumber(row, position.purchasePrice.value);
            break;
        case kFees:
            request.SetAnswerNumber(row, position.fees.value);
            break;
        case kCost:
            request.SetAnswerNumber(row, position.cost.value);
            break;
        case kSymbolAssetType:
            request.SetAnswerText(row, position.assetType.value);
            break;
        case kSymbolCusip:
            request.SetAnswerText(row, position.cusip.value);
            break;
        default:
            request.SetAnswerShort(row, kStatusNotAnswered);
            break;
    }
}

const CPosition* SelectPosition(const CAccountInfo& account, const CString& selector) {
    const int index = SelectorIndex(selector, -1);
    if (index < 0 || index == kPositionByKeyIndex) {
        if (account.CountPositions() == 0) return nullptr;
        return const_cast<CAccountInfo&>(account).FindOrAddPosition(selector, false);
    }
    return account.PositionAt(index);
}

}  // namespace

int SelectorIndex(const CString& selector, long byKeyFrom) {
    if (selector.IsEmpty() || selector == L"0") return 0;
    if (!IsIntegerText(selector)) return -1;
    const long n = std::wcstol(selector.GetString(), nullptr, 10);
    if (n < 0) return static_cast<int>(-n - 1);
    if (n == 0) return 0;
    if (byKeyFrom > 0 && n >= byKeyFrom) return -1;
    return static_cast<int>(n - 1);
}

CAccountList::CAccountList(std::int32_t sourceId)
    : sourceId_(sourceId), sourceName_(::GetSourceName(CSourceList(), sourceId)) {}

CAccountInfo* CAccountList::FindOrAddAccount(const CString& accountId, bool create) {
    if (CAccountInfo* found = jov::brokers::FindByKey(accounts_, accountId, IdOf)) return found;
    if (!create) return nullptr;
    return AddAccount(std::make_unique<CAccountInfo>(accountId));
}

CAccountInfo* CAccountList::AddAccount(std::unique_ptr<CAccountInfo> account) {
    return jov::brokers::InsertOrReplaceByKey(accounts_, std::move(account), IdOf);
}

CPosition* CAccountList::FindPosition(const CString& accountId, const CString& symbol, bool create) {
    CAccountInfo* account = FindOrAddAccount(accountId, create);
    return account ? account->FindOrAddPosition(symbol, create) : nullptr;
}

int CAccountList::CountPositions() const {
    int total = 0;
    for (const auto& account : accounts_) total += account->CountPositions();
    return total;
}

const CAccountInfo* CAccountList::SelectAccount(const CString& selector) const {
    const int index = SelectorIndex(selector, kAccountByIdFrom);
    if (index < 0) return accounts_.empty() ? nullptr : jov::brokers::FindByKey(accounts_, selector, IdOf);
    return AccountAt(index);
}

void CAccountList::AnswerRequest(CRequestArray& request) const {
    for (LONG row = 1;; ++row) {
        const LONG field = request.GetFieldId(row);
        if (field == -1) break;
        if (field == kNoOfAccounts) {
            request.SetAnswerNumber(row, CountAccounts());
            continue;
        }
        const CAccountInfo* account = SelectAccount(request.GetCellText(2, row));
        if (!account) {
            request.SetAnswerShort(row, kStatusNotAnswered);
            continue;
        }
        if (AnswerAccountField(request, row, field, *account)) continue;
        if (!IsPositionField(field)) {
            request.SetAnswerShort(row, kStatusNotAnswered);
            continue;
        }
        const CPosition* position = SelectPosition(*account, request.GetCellText(3, row));
        if (position)
            AnswerPositionField(request, row, field, *position);
        else
            request.SetAnswerShort(row, kStatusNotAnswered);
    }
}
