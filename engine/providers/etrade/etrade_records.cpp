#include "engine/providers/etrade/etrade_records.h"

using jov::brokers::MemberKind;

namespace {

using BalanceRule = jov::brokers::MemberRule<CRawQuoteETradeBalances>;
using B = CRawQuoteETradeBalances;
const BalanceRule kOpenCalls[] = {
    {L"minEquityCall", MemberKind::Number, &B::minEquityCall},
    {L"fedCall", MemberKind::Number, &B::fedCall},
    {L"cashCall", MemberKind::Number, &B::cashCall},
    {L"houseCall", MemberKind::Number, &B::houseCall},
};
const BalanceRule kRealTimeValues[] = {
    {L"totalAccountValue", MemberKind::Number, &B::totalAccountValue},
    {L"netMv", MemberKind::Number, &B::netMv},
    {L"netMvLong", MemberKind::Number, &B::netMvLong},
    {L"netMvShort", MemberKind::Number, &B::netMvShort},
};
const BalanceRule kCash[] = {
    {L"fundsForOpenOrdersCash", MemberKind::Number, &B::fundsForOpenOrdersCash},
    {L"moneyMktBalance", MemberKind::Number, &B::moneyMktBalance},
};
const BalanceRule kComputed[] = {
    {L"cashAvailableForInvestment", MemberKind::Number, &B::cashAvailableForInvestment},
    {L"cashAvailableForWithdrawal", MemberKind::Number, &B::cashAvailableForWithdrawal},
    {L"totalAvailableForWithdrawal", MemberKind::Number, &B::totalAvailableForWithdrawal},
    {L"netCash", MemberKind::Number, &B::netCash},
    {L"cashBalance", MemberKind::Number, &B::cashBalance},
    {L"settledCashForInvestment", MemberKind::Number, &B::settledCashForInvestment},
    {L"unSettledCashForInvestment", MemberKind::Number, &B::unSettledCashForInvestment},
    {L"fundsWithheldFromPurchasePower", MemberKind::Number, &B::fundsWithheldFromPurchasePower},
    {L"fundsWithheldFromWithdrawal", MemberKind::Number, &B::fundsWithheldFromWithdrawal},
    {L"marginBuyingPower", MemberKind::Number, &B::marginBuyingPower},
    {L"cashBuyingPower", MemberKind::Number, &B::cashBuyingPower},
    {L"dtMarginBuyingPower", MemberKind::Number, &B::dtMarginBuyingPower},
    {L"dtCashBuyingPower", MemberKind::Number, &B::dtCashBuyingPower},
    {L"shortAdjustBalance", MemberKind::Number, &B::shortAdjustBalance},
    {L"accountBalance", MemberKind::Number, &B::accountBalance},
    {L"OpenCalls", MemberKind::Object, {}, kOpenCalls, std::size(kOpenCalls)},
    {L"RealTimeValues", MemberKind::Object, {}, kRealTimeValues, std::size(kRealTimeValues)},
};
const BalanceRule kBalance[] = {
    {L"accountId", MemberKind::Text, &B::accountId},
    {L"accountType", MemberKind::Text, &B::accountType},
    {L"optionLevel", MemberKind::Text, &B::optionLevel},
    {L"accountDescription", MemberKind::Text, &B::accountDescription},
    {L"quoteMode", MemberKind::Integer, &B::quoteMode},
    {L"dayTraderStatus", MemberKind::Text, &B::dayTraderStatus},
    {L"accountMode", MemberKind::Text, &B::accountMode},
    {L"Cash", MemberKind::Object, {}, kCash, std::size(kCash)},
    {L"Computed", MemberKind::Object, {}, kComputed, std::size(kComputed)},
};

using TransactionRule = jov::brokers::MemberRule<CRawQuoteETradeTransaction>;
using T = CRawQuoteETradeTransaction;
const TransactionRule kProduct[] = {
    {L"symbol", MemberKind::Text, &T::symbol},
    {L"securityType", MemberKind::Text, &T::securityType},
};
const TransactionRule kBrokerage[] = {
    {L"product", MemberKind::Object, {}, kProduct, std::size(kProduct)},
    {L"quantity", MemberKind::Number, &T::quantity},
    {L"price", MemberKind::Number, &T::price},
    {L"settlementCurrency", MemberKind::Text, &T::settlementCurrency},
    {L"paymentCurrency", MemberKind::Text, &T::paymentCurrency},
    {L"fee", MemberKind::Number, &T::fee},
    {L"displaySymbol", MemberKind::Text, &T::displaySymbol},
    {L"settlementDate", MemberKind::Number, &T::settlementDate},
    {L"detailsURI", MemberKind::Text, &T::detailsUri},
};
const TransactionRule kTransaction[] = {
    {L"transactionId", MemberKind::NumberText, &T::transactionId},
    {L"accountId", MemberKind::Text, &T::accountIdText},
    {L"transactionDate", MemberKind::Number, &T::transactionDate},
    {L"postDate", MemberKind::Number, &T::postDate},
    {L"amount", MemberKind::Number, &T::amount},
    {L"description", MemberKind::Text, &T::description},
    {L"transactionType", MemberKind::Text, &T::transactionType},
    {L"memo", MemberKind::Text, &T::memo},
    {L"imageFlag", MemberKind::Flag, &T::imageFlag},
    {L"instType", MemberKind::Text, &T::instType},
    {L"storeId", MemberKind::Integer, &T::storeId},
    {L"brokerage", MemberKind::Object, {}, kBrokerage, std::size(kBrokerage)},
};

using QuoteRule = jov::brokers::MemberRule<CRawQuoteETrade>;
using Q = CRawQuoteETrade;
const QuoteRule kExtended[] = {
    {L"lastPrice", MemberKind::Number, &Q::extLastPrice},
    {L"change", MemberKind::Number, &Q::extChange},
    {L"percentChange", MemberKind::Number, &Q::extPercentChange},
    {L"bid", MemberKind::Number, &Q::extBid},
    {L"bidSize", MemberKind::Number, &Q::extBidSize},
    {L"ask", MemberKind::Number, &Q::extAsk},
    {L"askSize", MemberKind::Number, &Q::extAskSize},
    {L"volume", MemberKind::Number, &Q::extVolume},
    {L"timeOfLastTrade", MemberKind::Number, &Q::extTimeOfLastTrade},
    {L"timeZone", MemberKind::Text, &Q::extTimeZone},
    {L"quoteStatus", MemberKind::Text, &Q::extQuoteStatus},
};
const QuoteRule kAll[] = {
    {L"adjustedFlag", MemberKind::Flag, &Q::adjustedFlag},
    {L"ask", MemberKind::Number, &Q::ask},
    {L"askSize", MemberKind::Number, &Q::askSize},
    {L"askTime", MemberKind::Text, &Q::askTime},
    {L"bid", MemberKind::Number, &Q::bid},
    {L"bidSize", MemberKind::Number, &Q::bidSize},
    {L"bidTime", MemberKind::Text, &Q::bidTime},
    {L"bidExchange", MemberKind::Text, &Q::bidExchange},
    {L"changeClose", MemberKind::Number, &Q::changeClose},
    {L"changeClosePercentage", MemberKind::Number, &Q::changeClosePercentage},
    {L"companyName", MemberKind::Text, &Q::companyName},
    {L"daysToExpiration", MemberKind::Integer, &Q::daysToExpiration},
    {L"dirLast", MemberKind::Integer, &Q::dirLast},
    {L"dividend", MemberKind::Number, &Q::dividend},
    {L"eps", MemberKind::Number, &Q::eps},
    {L"estEarnings", MemberKind::Number, &Q::estEarnings},
    {L"exDividendDate", MemberKind::Number, &Q::exDividendDate},
    {L"high", MemberKind::Number, &Q::high},
    {L"high52", MemberKind::Number, &Q::high52},
    {L"lastTrade", MemberKind::Number, &Q::lastTrade},
    {L"low", MemberKind::Number, &Q::low},
    {L"low52", MemberKind::Number, &Q::low52},
    {L"open", MemberKind::Number, &Q::open},
    {L"openInterest", MemberKind::Number, &Q::openInterest},
    {L"optionStyle", MemberKind::Text, &Q::optionStyle},
    {L"optionUnderlier", MemberKind::Text, &Q::optionUnderlier},
    {L"previousClose", MemberKind::Number, &Q::previousClose},
    {L"previousDayVolume", MemberKind::Number, &Q::previousDayVolume},
    {L"primaryExchange", MemberKind::Text, &Q::primaryExchange},
    {L"symbolDescription", MemberKind::Text, &Q::symbolDescription},
    {L"totalVolume", MemberKind::Number, &Q::totalVolume},
    {L"upc", MemberKind::Number, &Q::upc},
    {L"cashDeliverable", MemberKind::Number, &Q::cashDeliverable},
    {L"marketCap", MemberKind::Number, &Q::marketCap},
    {L"sharesOutstanding", MemberKind::Number, &Q::sharesOutstanding},
    {L"nextEarningDate", MemberKind::Text, &Q::nextEarningDate},
    {L"beta", MemberKind::Number, &Q::beta},
    {L"yield", MemberKind::Number, &Q::yield},
    {L"declaredDividend", MemberKind::Number, &Q::declaredDividend},
    {L"dividendPayableDate", MemberKind::Number, &Q::dividendPayableDate},
    {L"pe", MemberKind::Number, &Q::pe},
    {L"week52LowDate", MemberKind::Number, &Q::week52LowDate},
    {L"week52HiDate", MemberKind::Number, &Q::week52HiDate},
    {L"intrinsicValue", MemberKind::Number, &Q::intrinsicValue},
    {L"timePremium", MemberKind::Number, &Q::timePremium},
    {L"optionMultiplier", MemberKind::Number, &Q::optionMultiplier},
    {L"contractSize", MemberKind::Number, &Q::contractSize},
    {L"expirationDate", MemberKind::Number, &Q::expirationDate},
    {L"timeOfLastTrade", MemberKind::Number, &Q::timeOfLastTrade},
    {L"averageVolume", MemberKind::Number, &Q::averageVolume},
    {L"ExtendedHourQuoteDetail", MemberKind::Object, {}, kExtended, std::size(kExtended)},
};
const QuoteRule kQuoteProduct[] = {
    {L"symbol", MemberKind::Text, &Q::symbol},
    {L"securityType", MemberKind::Text, &Q::securityType},
};
const QuoteRule kQuote[] = {
    {L"dateTime", MemberKind::Text, &Q::dateTime},
    {L"dateTimeUTC", MemberKind::Number, &Q::dateTimeUtc},
    {L"quoteStatus", MemberKind::Text, &Q::quoteStatus},
    {L"ahFlag", MemberKind::Text, &Q::ahFlag},
    {L"hasMiniOptions", MemberKind::Flag, &Q::hasMiniOptions},
    {L"All", MemberKind::Object, {}, kAll, std::size(kAll)},
    {L"Product", MemberKind::Object, {}, kQuoteProduct, std::size(kQuoteProduct)},
};

}  // namespace

CRawQuoteETradeBalances::CRawQuoteETradeBalances(CJsonItem& item) {
    jov::brokers::ReadMembers(*this, kBalance, item);
}

double ETradeEpochToOleDate(double value) {
    if (!(value > 15000)) return 0;
    double seconds = value;
    if (value > 1.5e18)
        seconds = value / 1e9;
    else if (value > 1.5e15)
        seconds = value / 1e6;
    else if (value > 1.5e12)
        seconds = value / 1e3;
    return seconds / 86400.0 + 25569.0;
}

CRawQuoteETradeTransaction::CRawQuoteETradeTransaction(const CString& accountId, CJsonItem& item)
    : accountId(accountId) {
    jov::brokers::ReadMembers(*this, kTransaction, item);
    transactionTime = ETradeEpochToOleDate(transactionDate.value);
    const CString& type = transactionType.value;
    if (type == L"Tax Withholding")
        kindText = L"Tax";
    else if (type == L"Dividend")
        kindText = L"Dividend / Interest";
    else if (type == L"Qualified Dividend")
        kindText = L"Dividend";
}

CTransactionRowValues CRawQuoteETradeTransaction::RowValues() const {
    CTransactionRowValues values;
    values.netAmount = amount.value;
    values.type = transactionType.value;
    values.commission = fee.value;
    values.description = description.value;
    values.price = price.value;
    values.quantity = quantity.value;
    values.symbol = symbol.value;
    values.eventLabel = kindText;
    return values;
}

CRawQuoteETrade::CRawQuoteETrade(CJsonItem& item) { jov::brokers::ReadMembers(*this, kQuote, item); }
