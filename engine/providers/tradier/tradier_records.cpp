/*
 * Reads Tradier quotes, balances and account history events from JSON by table. A rule names a
 * JSON member, its kind and the field that receives it; an Object rule points to a further table
 * for a nested object, whose values land in the same flat record. The quote and event constructors
 * then derive times, the mid, the days to expiration and the event label from the fields, so that
 * step has to follow the reading.
 */
#include "engine/providers/tradier/tradier_records.h"

#include "engine/core/date_helpers.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/market_time.h"
#include "platform/win/clock.h"

namespace {

using jov::brokers::MemberKind;
using QuoteRule = jov::brokers::MemberRule<CRawQuoteTradier>;
using Q = CRawQuoteTradier;

// Declared before kQuote, whose "greeks" row takes this table's address and size. The rows write
// into the quote record itself, so a greek is a plain field beside the prices.
const QuoteRule kGreeks[] = {
    {L"delta", MemberKind::Number, &Q::delta},
    {L"gamma", MemberKind::Number, &Q::gamma},
    {L"theta", MemberKind::Number, &Q::theta},
    {L"vega", MemberKind::Number, &Q::vega},
    {L"rho", MemberKind::Number, &Q::rho},
    {L"phi", MemberKind::Number, &Q::phi},
    {L"bid_iv", MemberKind::Number, &Q::bidIv},
    {L"mid_iv", MemberKind::Number, &Q::midIv},
    {L"ask_iv", MemberKind::Number, &Q::askIv},
    {L"smv_vol", MemberKind::Number, &Q::smvVol},
    {L"updated_at", MemberKind::Text, &Q::updatedAt},
};

// A new member needs a row here and a field of the matching type: Number goes with
// COptionalDouble, Text with COptionalText and Integer with COptionalInt. "root_symbols" and
// "root_symbol" share one field, so either spelling fills it. The "greeks" row has no field of its
// own and passes the nested object on to kGreeks.
const QuoteRule kQuote[] = {
    {L"symbol", MemberKind::Text, &Q::symbol},
    {L"description", MemberKind::Text, &Q::description},
    {L"exch", MemberKind::Text, &Q::exch},
    {L"type", MemberKind::Text, &Q::type},
    {L"last", MemberKind::Number, &Q::last},
    {L"change", MemberKind::Number, &Q::change},
    {L"volume", MemberKind::Number, &Q::volume},
    {L"open", MemberKind::Number, &Q::open},
    {L"high", MemberKind::Number, &Q::high},
    {L"low", MemberKind::Number, &Q::low},
    {L"close", MemberKind::Number, &Q::close},
    {L"bid", MemberKind::Number, &Q::bid},
    {L"ask", MemberKind::Number, &Q::ask},
    {L"change_percentage", MemberKind::Number, &Q::changePercentage},
    {L"average_volume", MemberKind::Number, &Q::averageVolume},
    {L"last_volume", MemberKind::Number, &Q::lastVolume},
    {L"trade_date", MemberKind::Number, &Q::tradeDate},
    {L"prevclose", MemberKind::Number, &Q::prevClose},
    {L"week_52_high", MemberKind::Number, &Q::week52High},
    {L"week_52_low", MemberKind::Number, &Q::week52Low},
    {L"bidsize", MemberKind::Number, &Q::bidSize},
    {L"bidexch", MemberKind::Text, &Q::bidExch},
    {L"bid_date", MemberKind::Number, &Q::bidDate},
    {L"asksize", MemberKind::Number, &Q::askSize},
    {L"askexch", MemberKind::Text, &Q::askExch},
    {L"ask_date", MemberKind::Number, &Q::askDate},
    {L"root_symbols", MemberKind::Text, &Q::rootSymbols},
    {L"root_symbol", MemberKind::Text, &Q::rootSymbols},
    {L"underlying", MemberKind::Text, &Q::underlying},
    {L"strike", MemberKind::Number, &Q::strike},
    {L"greeks", MemberKind::Object, {}, kGreeks, std::size(kGreeks)},
    {L"open_interest", MemberKind::Number, &Q::openInterest},
    {L"contract_size", MemberKind::Integer, &Q::contractSize},
    {L"expiration_date", MemberKind::Text, &Q::expirationDate},
    {L"expiration_type", MemberKind::Text, &Q::expirationType},
    {L"option_type", MemberKind::Text, &Q::optionType},
};

using BalanceRule = jov::brokers::MemberRule<CRawQuoteTradierBalances>;
using B = CRawQuoteTradierBalances;

// One table serves "margin", "cash" and "pdt", so a value is found whichever of them carries it.
// As the first value stays, a stock_buying_power of 5000 in "margin" is not replaced by 20000 in a
// "pdt" object that follows.
const BalanceRule kBalanceParts[] = {
    {L"fed_call", MemberKind::Number, &B::fedCall},
    {L"maintenance_call", MemberKind::Number, &B::maintenanceCall},
    {L"option_buying_power", MemberKind::Number, &B::optionBuyingPower},
    {L"stock_buying_power", MemberKind::Number, &B::stockBuyingPower},
    {L"stock_short_value", MemberKind::Number, &B::stockShortValue},
    {L"sweep", MemberKind::Number, &B::sweep},
    {L"cash_available", MemberKind::Number, &B::cashAvailable},
    {L"unsettled_funds", MemberKind::Number, &B::unsettledFunds},
};

// The top-level members, then the nested objects. "option_short_value" is looked for at this
// level, while "stock_short_value" is looked for in the nested ones.
const BalanceRule kBalances[] = {
    {L"option_short_value", MemberKind::Number, &B::optionShortValue},
    {L"total_equity", MemberKind::Number, &B::totalEquity},
    {L"account_number", MemberKind::Text, &B::accountNumber},
    {L"account_type", MemberKind::Text, &B::accountType},
    {L"close_pl", MemberKind::Number, &B::closePl},
    {L"current_requirement", MemberKind::Number, &B::currentRequirement},
    {L"equity", MemberKind::Number, &B::equity},
    {L"long_market_value", MemberKind::Number, &B::longMarketValue},
    {L"market_value", MemberKind::Number, &B::marketValue},
    {L"open_pl", MemberKind::Number, &B::openPl},
    {L"option_long_value", MemberKind::Number, &B::optionLongValue},
    {L"option_requirement", MemberKind::Number, &B::optionRequirement},
    {L"pending_orders_count", MemberKind::Number, &B::pendingOrdersCount},
    {L"short_market_value", MemberKind::Number, &B::shortMarketValue},
    {L"stock_long_value", MemberKind::Number, &B::stockLongValue},
    {L"total_cash", MemberKind::Number, &B::totalCash},
    {L"uncleared_funds", MemberKind::Number, &B::unclearedFunds},
    {L"pending_cash", MemberKind::Number, &B::pendingCash},
    {L"margin", MemberKind::Object, {}, kBalanceParts, std::size(kBalanceParts)},
    {L"cash", MemberKind::Object, {}, kBalanceParts, std::size(kBalanceParts)},
    {L"pdt", MemberKind::Object, {}, kBalanceParts, std::size(kBalanceParts)},
};

using EventRule = jov::brokers::MemberRule<CRawQuoteTradierHistoryEvent>;
using E = CRawQuoteTradierHistoryEvent;

// The fields are the same whichever detail object is read, so the record does not show which one a
// value came from; the event's type tells that.
const EventRule kEventDetail[] = {
    {L"commission", MemberKind::Number, &E::commission}, {L"description", MemberKind::Text, &E::description},
    {L"price", MemberKind::Number, &E::price},           {L"quantity", MemberKind::Number, &E::quantity},
    {L"symbol", MemberKind::Text, &E::symbol},           {L"trade_type", MemberKind::Text, &E::tradeType},
};
// With this shorter table the commission, price, symbol and trade type of an event keep their
// defaults.
const EventRule kEventNote[] = {
    {L"description", MemberKind::Text, &E::description},
    {L"quantity", MemberKind::Number, &E::quantity},
};
const EventRule kEvent[] = {
    {L"amount", MemberKind::Number, &E::amount},
    {L"date", MemberKind::Text, &E::date},
    {L"type", MemberKind::Text, &E::type},
    {L"trade", MemberKind::Object, {}, kEventDetail, std::size(kEventDetail)},
    {L"dividend", MemberKind::Object, {}, kEventDetail, std::size(kEventDetail)},
    {L"option", MemberKind::Object, {}, kEventDetail, std::size(kEventDetail)},
    {L"journal", MemberKind::Object, {}, kEventNote, std::size(kEventNote)},
    {L"ach", MemberKind::Object, {}, kEventNote, std::size(kEventNote)},
    {L"transfer", MemberKind::Object, {}, kEventNote, std::size(kEventNote)},
    {L"adjustment", MemberKind::Object, {}, kEventNote, std::size(kEventNote)},
    {L"interest", MemberKind::Object, {}, kEventNote, std::size(kEventNote)},
};

// An epoch count as exchange time; 0 stays 0.
double MarketTimeOf(double epoch) {
    const double utc = EpochToOleDate(epoch);
    // A zero is kept out of the time zone conversion, so that consumers can go on testing for 0 as
    // an unknown time.
    return utc != 0 ? jov::options::ConvertUtcToMarketTime(utc) : 0.0;
}

}  // namespace

// Walks the members itself instead of calling ReadMembers, because it also has to note whether
// "greeks" was there. The walk uses the item up: it stands at its end afterwards.
CRawQuoteTradier::CRawQuoteTradier(CJsonItem& item) {
    if (!item.hasCurrent) return;
    for (; item.hasCurrent; item.Next()) {
        // The name alone counts, so a "greeks" member with a null value sets the flag too.
        if (item.IsNamed(L"greeks")) greeksSeen = true;
        jov::brokers::ReadMember(*this, kQuote, std::size(kQuote), item);
    }
    // The raw epoch counts stay in their own fields; the converted values go into separate ones.
    tradeTime = MarketTimeOf(tradeDate.value);
    bidTime = MarketTimeOf(bidDate.value);
    askTime = MarketTimeOf(askDate.value);
    // A bid of 1.20 and an ask of 1.30 give 1.25.
    mid = (bid.value + ask.value) * 0.5;
    // Without greeks the constructor ends here, and greeksTime, expiration and daysToExpiration
    // stay 0 even if an expiration date was read.
    if (!greeksSeen) return;
    const CString& updated = updatedAt.value;
    if (updated.GetLength() >= 10) {
        // The date is the first ten characters and the time the last eight: YYYY-MM-DD HH:MM:SS
        // has 19, and the separator between them is left out. The result is treated as UTC.
        const double utc = ParseDateText(updated.Left(10), updated.Right(8));
        greeksTime = utc != 0 ? jov::options::ConvertUtcToMarketTime(utc) : 0.0;
    }
    expiration = ParseDateText(expirationDate.value, CString());
    // Both dates are cut to whole days before the subtraction, so the time of day does not matter:
    // 45010 and 45002.7 give 45010 - 45002 = 8, where subtracting first would give 7. An
    // expiration in the past comes out negative.
    daysToExpiration = static_cast<std::int32_t>(static_cast<long long>(expiration) -
                                                 static_cast<long long>(jov::Clock::OleNow()));
}

CRawQuoteTradierBalances::CRawQuoteTradierBalances(CJsonItem& item) {
    jov::brokers::ReadMembers(*this, kBalances, item);
}

// In the initializer the accountId in parentheses is the parameter, which hides the member of the
// same name.
CRawQuoteTradierHistoryEvent::CRawQuoteTradierHistoryEvent(const CString& accountId, CJsonItem& item)
    : accountId(accountId) {
    // Has to come first: the date, type and amount used below are filled here, and so is the
    // description, which comes from the nested detail object.
    jov::brokers::ReadMembers(*this, kEvent, item);
    const CString& text = date.value;
    // Index 10, the separator, is skipped, and the length of 8 stops before a trailing zone mark:
    // YYYY-MM-DDTHH:MM:SSZ gives HH:MM:SS. A text shorter than ten characters gives 0.
    dateTime = text.GetLength() >= 10 ? ParseDateText(text.Left(10), text.Mid(11, 8)) : 0;
    const CString& eventType = type.value;
    // The sign of the amount tells the side: -500 is money paid and so a "Buy", 500 is a "Sell",
    // and 0 falls to "Sell" as well. Types without a branch here, such as "journal", leave kind
    // empty.
    if (eventType == L"trade")
        kind = amount.value < 0 ? L"Buy" : L"Sell";
    else if (eventType == L"transfer")
        kind = description.value.Find(L"Subscription") >= 0 ? L"Fees" : L"Transfer";
    else if (eventType == L"dividend")
        kind = L"Dividend";
    else if (eventType == L"interest")
        kind = L"Interest";
}

// Passes on the date as Tradier's own text, not as dateTime. The type is likewise the raw word,
// and the derived kind travels beside it as eventLabel.
CTransactionRowValues CRawQuoteTradierHistoryEvent::RowValues() const {
    CTransactionRowValues values;
    values.timeText = date.value;
    values.tradeType = tradeType.value;
    values.netAmount = amount.value;
    values.type = type.value;
    values.commission = commission.value;
    values.description = description.value;
    values.price = price.value;
    values.quantity = quantity.value;
    values.symbol = symbol.value;
    values.eventLabel = kind;
    return values;
}
