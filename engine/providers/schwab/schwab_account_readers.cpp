// The Schwab readers of the broker account model: an account from a "securitiesAccount" object
// and a position from one element of its "positions".

#include <cmath>

#include "engine/brokers/account_info.h"
#include "engine/providers/schwab/schwab_records.h"

namespace {

using jov::brokers::MemberKind;
using jov::brokers::MemberRule;
using jov::brokers::ReadMember;

}  // namespace

std::unique_ptr<CPosition> CPosition::ReadSchwab(const CString& accountId, CJsonItem& item) {
    using Record = CPosition;
    static const MemberRule<Record> kInstrumentRules[] = {
        {L"cusip", MemberKind::Text, &Record::cusip},
        {L"symbol", MemberKind::Text, &Record::brokerSymbol},
        {L"description", MemberKind::Text, &Record::description},
        {L"instrumentId", MemberKind::Integer, &Record::instrumentId},
        {L"netChange", MemberKind::Number, &Record::netChange},
        {L"assetType", MemberKind::Text, &Record::assetType},
    };
    static const MemberRule<Record> kRules[] = {
        {L"shortQuantity", MemberKind::Number, &Record::shortQuantity},
        {L"averagePrice", MemberKind::Number, &Record::averagePrice},
        {L"currentDayProfitLoss", MemberKind::Number, &Record::dayProfitLoss},
        {L"currentDayProfitLossPercentage", MemberKind::Number, &Record::dayProfitLossPercent},
        {L"longQuantity", MemberKind::Number, &Record::longQuantity},
        {L"settledLongQuantity", MemberKind::Number, &Record::settledLongQuantity},
        {L"settledShortQuantity", MemberKind::Number, &Record::settledShortQuantity},
        {L"agedQuantity", MemberKind::Number, &Record::agedQuantity},
        {L"marketValue", MemberKind::Number, &Record::marketValue},
        {L"maintenanceRequirement", MemberKind::Number, &Record::maintenanceRequirement},
        {L"averageLongPrice", MemberKind::Number, &Record::averageLongPrice},
        {L"averageShortPrice", MemberKind::Number, &Record::averageShortPrice},
        {L"taxLotAverageLongPrice", MemberKind::Number, &Record::taxLotAverageLongPrice},
        {L"taxLotAverageShortPrice", MemberKind::Number, &Record::taxLotAverageShortPrice},
        {L"longOpenProfitLoss", MemberKind::Number, &Record::longOpenProfitLoss},
        {L"shortOpenProfitLoss", MemberKind::Number, &Record::shortOpenProfitLoss},
        {L"previousSessionLongQuantity", MemberKind::Number, &Record::previousSessionLongQuantity},
        {L"previousSessionShortQuantity", MemberKind::Number, &Record::previousSessionShortQuantity},
        {L"currentDayCost", MemberKind::Number, &Record::currentDayCost},
        {L"instrument", MemberKind::Object, {}, kInstrumentRules, std::size(kInstrumentRules)},
    };
    auto position = std::make_unique<CPosition>(accountId);
    jov::brokers::ReadMembers(*position, kRules, item);
    if (position->brokerSymbol.present)
        position->brokerSymbol.value = SchwabSymbolToEngine(position->brokerSymbol.value);
    position->symbol = position->brokerSymbol.value;
    // A short holding reports its size as shortQuantity with longQuantity 0.
    double quantity = position->longQuantity.value;
    if (quantity == 0) quantity = -1 * position->shortQuantity.value;
    position->quantity = {quantity, true, false};
    position->purchasePrice = {position->averagePrice.value, true, false};
    position->cost = {position->averagePrice.value * quantity, true, false};
    return position;
}

void CAccountInfo::ReadSchwabAccount(CJsonItem& item, const CString& memberName) {
    using Record = CAccountInfo;
    static const MemberRule<Record> kRules[] = {
        {L"type", MemberKind::Text, &Record::brokerAccountType},
        {L"accountNumber", MemberKind::Text, &Record::accountNumber},
        {L"roundTrips", MemberKind::Integer, &Record::roundTrips},
        {L"isDayTrader", MemberKind::Flag, &Record::isDayTrader},
        {L"isClosingOnlyRestricted", MemberKind::Flag, &Record::isClosingOnlyRestricted},
        {L"pfcbFlag", MemberKind::Flag, &Record::pfcbFlag},
    };
    accountDescription = {memberName, true, false};
    const CRawQuoteSchwabCurrentBalances* current = nullptr;
    const CRawQuoteSchwabInitialBalances* initial = nullptr;
    for (; item.hasCurrent; item.Next()) {
        if (item.IsNamed(L"positions")) {
            auto elements = item.GetChild();
            for (; elements && elements->hasCurrent; elements->Next())
                if (auto element = elements->GetChild())
                    AddPosition(CPosition::ReadSchwab(accountNumber.value, *element));
        } else if (item.IsNamed(L"initialBalances")) {
            if (auto child = item.GetChild()) {
                auto balances = std::make_unique<CRawQuoteSchwabInitialBalances>(*child);
                initial = balances.get();
                schwabInitialBalances = std::move(balances);
            }
        } else if (item.IsNamed(L"currentBalances")) {
            if (auto child = item.GetChild()) {
                auto balances = std::make_unique<CRawQuoteSchwabCurrentBalances>(*child);
                current = balances.get();
                schwabCurrentBalances = std::move(balances);
            }
        } else if (item.IsNamed(L"projectedBalances")) {
            if (auto child = item.GetChild())
                schwabProjectedBalances = std::make_unique<CRawQuoteSchwabProjectedBalances>(*child);
        } else {
            ReadMember(*this, kRules, std::size(kRules), item);
        }
    }
    accountId = accountNumber.value;
    if (current) {
        // Schwab's documentation gives a margin account's cash balance with its initial balances
        // only; a cash account's current balances carry it.
        cash = current->cashBalance.present || !initial ? current->cashBalance.value
                                                        : initial->cashBalance.value;
        margin = current->marginBalance.value;
        buyingPower = current->buyingPower.value;
        buyingPowerNonMarginable = current->buyingPowerNonMarginableTrade.value;
        dayTradingBuyingPower = current->dayTradingBuyingPower.value;
        maintenanceRequirement = current->maintenanceRequirement.value;
    }
    accountType = brokerAccountType.value;
}
