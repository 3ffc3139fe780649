#include "engine/providers/schwab/schwab_records.h"

#include "engine/core/date_helpers.h"

namespace {

using jov::brokers::MemberKind;
using jov::brokers::MemberRule;
using jov::brokers::ReadMember;
using jov::brokers::ReadMembers;

#define JOV_SCHWAB_NUMBER_RULE(name) {L## #name, MemberKind::Number, &Record::name},
#define JOV_SCHWAB_FLAG_RULE(name) {L## #name, MemberKind::Flag, &Record::name},

template <typename Record>
struct BalanceRules;

template <>
struct BalanceRules<CRawQuoteSchwabInitialBalances> {
    using Record = CRawQuoteSchwabInitialBalances;
    static constexpr MemberRule<Record> kRules[] = {
        JOV_SCHWAB_INITIAL_BALANCES(JOV_SCHWAB_NUMBER_RULE, JOV_SCHWAB_FLAG_RULE)};
};
template <>
struct BalanceRules<CRawQuoteSchwabCurrentBalances> {
    using Record = CRawQuoteSchwabCurrentBalances;
    static constexpr MemberRule<Record> kRules[] = {
        JOV_SCHWAB_CURRENT_BALANCES(JOV_SCHWAB_NUMBER_RULE, JOV_SCHWAB_FLAG_RULE)};
};
template <>
struct BalanceRules<CRawQuoteSchwabProjectedBalances> {
    using Record = CRawQuoteSchwabProjectedBalances;
    static constexpr MemberRule<Record> kRules[] = {
        JOV_SCHWAB_PROJECTED_BALANCES(JOV_SCHWAB_NUMBER_RULE, JOV_SCHWAB_FLAG_RULE)};
};

bool IsFeeType(const CString& feeType) {
    return feeType == L"COMMISSION" || feeType == L"SEC_FEE" || feeType == L"OPT_REG_FEE" ||
           feeType == L"TAF_FEE" || feeType == L"LOW_PROCEEDS_COMMISSION";
}

// What an item's instrument names; empty for an item without one.
CString InstrumentSymbol(const CRawQuoteSchwabTransferItems& item) {
    return item.instrument ? item.instrument->symbol.value : CString();
}
CString InstrumentType(const CRawQuoteSchwabTransferItems& item) {
    return item.instrument ? item.instrument->type.value : CString();
}

}  // namespace

CRawQuoteSchwabAccountInfo::CRawQuoteSchwabAccountInfo(CJsonItem& item) {
    using Record = CRawQuoteSchwabAccountInfo;
    static const MemberRule<Record> kRules[] = {
        {L"accountNumber", MemberKind::Text, &Record::accountNumber},
        {L"primaryAccount", MemberKind::Flag, &Record::primaryAccount},
        {L"type", MemberKind::Text, &Record::type},
        {L"nickName", MemberKind::Text, &Record::nickName},
        {L"displayAcctId", MemberKind::Text, &Record::displayAcctId},
        {L"autoPositionEffect", MemberKind::Flag, &Record::autoPositionEffect},
        {L"accountColor", MemberKind::Text, &Record::accountColor},
        {L"lotSelectionMethod", MemberKind::Text, &Record::lotSelectionMethod},
    };
    ReadMembers(*this, kRules, item);
}

CRawQuoteSchwabStreamerInfo::CRawQuoteSchwabStreamerInfo(CJsonItem& item) {
    using Record = CRawQuoteSchwabStreamerInfo;
    static const MemberRule<Record> kRules[] = {
        {L"streamerSocketUrl", MemberKind::Text, &Record::streamerSocketUrl},
        {L"schwabClientCustomerId", MemberKind::Text, &Record::schwabClientCustomerId},
        {L"schwabClientCorrelId", MemberKind::Text, &Record::schwabClientCorrelId},
        {L"schwabClientChannel", MemberKind::Text, &Record::schwabClientChannel},
        {L"schwabClientFunctionId", MemberKind::Text, &Record::schwabClientFunctionId},
    };
    ReadMembers(*this, kRules, item);
}

CRawQuoteSchwabOffers::CRawQuoteSchwabOffers(CJsonItem& item) {
    using Record = CRawQuoteSchwabOffers;
    static const MemberRule<Record> kRules[] = {
        {L"level2Permissions", MemberKind::Flag, &Record::level2Permissions},
        {L"mktDataPermission", MemberKind::Text, &Record::mktDataPermission},
    };
    ReadMembers(*this, kRules, item);
}

CRawQuoteSchwabAccountNumber::CRawQuoteSchwabAccountNumber(CJsonItem& item) {
    using Record = CRawQuoteSchwabAccountNumber;
    static const MemberRule<Record> kRules[] = {
        {L"accountNumber", MemberKind::Text, &Record::accountNumber},
        {L"hashValue", MemberKind::Text, &Record::hashValue},
    };
    ReadMembers(*this, kRules, item);
}

CRawQuoteSchwabInitialBalances::CRawQuoteSchwabInitialBalances(CJsonItem& item) {
    ReadMembers(*this, BalanceRules<CRawQuoteSchwabInitialBalances>::kRules, item);
}

CRawQuoteSchwabCurrentBalances::CRawQuoteSchwabCurrentBalances(CJsonItem& item) {
    ReadMembers(*this, BalanceRules<CRawQuoteSchwabCurrentBalances>::kRules, item);
}

CRawQuoteSchwabProjectedBalances::CRawQuoteSchwabProjectedBalances(CJsonItem& item) {
    ReadMembers(*this, BalanceRules<CRawQuoteSchwabProjectedBalances>::kRules, item);
}

CString SchwabSymbolToEngine(CString symbol) {
    const int length = symbol.GetLength();
    if (length <= 3) return symbol;
    if (symbol.Find(L'.') == length - 2) symbol.Replace(L".", L"/");
    if (symbol.Find(L'-') == length - 2) symbol = symbol.Left(length - 2) + L"/PR" + symbol.Right(1);
    return symbol;
}

CRawQuoteSchwabInstrument::CRawQuoteSchwabInstrument(CJsonItem& item) {
    using Record = CRawQuoteSchwabInstrument;
    static const MemberRule<Record> kRules[] = {
        {L"assetType", MemberKind::Text, &Record::assetType},
        {L"status", MemberKind::Text, &Record::status},
        {L"symbol", MemberKind::Text, &Record::symbol},
        {L"description", MemberKind::Text, &Record::description},
        {L"currency", MemberKind::Text, &Record::currency},
        {L"instrumentId", MemberKind::Integer, &Record::instrumentId},
        {L"closingPrice", MemberKind::Number, &Record::closingPrice},
        {L"type", MemberKind::Text, &Record::type},
    };
    ReadMembers(*this, kRules, item);
    if (symbol.present) symbol.value = SchwabSymbolToEngine(symbol.value);
}

CRawQuoteSchwabTransferItems::CRawQuoteSchwabTransferItems(CJsonItem& item) {
    using Record = CRawQuoteSchwabTransferItems;
    static const MemberRule<Record> kRules[] = {
        {L"amount", MemberKind::Number, &Record::amount},
        {L"cost", MemberKind::Number, &Record::cost},
        {L"price", MemberKind::Number, &Record::price},
        {L"feeType", MemberKind::Text, &Record::feeType},
        {L"positionEffect", MemberKind::Text, &Record::positionEffect},
    };
    for (; item.hasCurrent; item.Next()) {
        if (item.IsNamed(L"instrument")) {
            if (instrument) continue;
            if (auto child = item.GetChild())
                instrument = std::make_unique<CRawQuoteSchwabInstrument>(*child);
            continue;
        }
        ReadMember(*this, kRules, std::size(kRules), item);
    }
}

CRawQuoteSchwabTransaction::CRawQuoteSchwabTransaction(CJsonItem& item) {
    using Record = CRawQuoteSchwabTransaction;
    static const MemberRule<Record> kRules[] = {
        {L"activityId", MemberKind::Integer, &Record::activityId},
        {L"time", MemberKind::Text, &Record::time},
        {L"accountNumber", MemberKind::Text, &Record::accountNumber},
        {L"type", MemberKind::Text, &Record::type},
        {L"status", MemberKind::Text, &Record::status},
        {L"subAccount", MemberKind::Text, &Record::subAccount},
        {L"tradeDate", MemberKind::Text, &Record::tradeDate},
        {L"positionId", MemberKind::Integer, &Record::positionId},
        {L"orderId", MemberKind::Integer, &Record::orderId},
        {L"netAmount", MemberKind::Number, &Record::netAmount},
        {L"description", MemberKind::Text, &Record::description},
        {L"settlementDate", MemberKind::Text, &Record::settlementDate},
        {L"qualifiedDividend", MemberKind::Flag, &Record::qualifiedDividend},
    };
    for (; item.hasCurrent; item.Next()) {
        if (item.IsNamed(L"transferItems")) {
            // A repeated array appends its elements too.
            auto elements = item.GetChild();
            for (; elements && elements->hasCurrent; elements->Next()) {
                auto element = elements->GetChild();
                if (element)
                    transferItems.push_back(std::make_unique<CRawQuoteSchwabTransferItems>(*element));
            }
            continue;
        }
        ReadMember(*this, kRules, std::size(kRules), item);
    }
    // "2024-03-01T14:30:00+0000": the date, then the eight characters of the time of day.
    if (time.value.GetLength() >= 8) dateTime = ParseDateText(time.value.Left(10), time.value.Mid(11, 8));
    DeriveSummary();
}

void CRawQuoteSchwabTransaction::DeriveSummary() {
    commission = price = quantity = 0;
    symbol.Empty();
    const CRawQuoteSchwabTransferItems* single =
        transferItems.size() == 1 ? transferItems.front().get() : nullptr;
    const CString& kind = type.value;
    if (kind == L"DIVIDEND_OR_INTEREST") {
        if (!single) return;
        eventText = L"Dividend/Interest";
        price = single->amount.value;
        if (single->instrument && single->instrument->assetType.value == L"CURRENCY") return;
        symbol = InstrumentSymbol(*single);
        instrumentType = InstrumentType(*single);
    } else if (kind == L"JOURNAL") {
        eventText = L"Journal";
    } else if (kind == L"TRADE") {
        for (const auto& item : transferItems) {
            if (IsFeeType(item->feeType.value)) {
                commission += item->amount.value;
            } else if (item->positionEffect.value == L"OPENING" || item->positionEffect.value == L"CLOSING") {
                eventText = item->positionEffect.value == L"OPENING" ? L"Open" : L"Close";
                symbol = InstrumentSymbol(*item);
                price = item->price.value;
                quantity = item->amount.value;
                instrumentType = InstrumentType(*item);
            }
        }
    } else if (kind == L"RECEIVE_AND_DELIVER") {
        if (!single) return;
        eventText = L"Receive and Deliver";
        symbol = InstrumentSymbol(*single);
        price = single->price.value;
        quantity = single->amount.value;
        instrumentType = InstrumentType(*single);
    }
}

CTransactionRowValues CRawQuoteSchwabTransaction::RowValues() const {
    CTransactionRowValues values;
    values.timeText = time.value;
    values.tradeType = type.value;
    values.netAmount = netAmount.value;
    values.type = instrumentType;
    values.commission = commission;
    values.description = description.value;
    values.price = price;
    values.quantity = quantity;
    values.symbol = symbol;
    values.eventLabel = eventText;
    CTransactionRowValues::SchwabColumns schwab;
    schwab.activityId = activityId.value;
    schwab.status = status.value;
    schwab.subAccount = subAccount.value;
    schwab.tradeDate = tradeDate.value;
    schwab.positionId.Format(L"%d", positionId.value);
    schwab.orderId.Format(L"%d", orderId.value);
    values.schwab = schwab;
    return values;
}
