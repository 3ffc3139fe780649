/*
 * Turns broker JSON into CPosition objects and derives gains from their totals. The rule tables
 * pair a JSON member name with the field that receives it, and ReadMembers applies them.
 * ReadTradier and ReadETrade then fill in what the broker does not send under the common names, so
 * that code working on symbol, cost, fees and purchasePrice need not know the broker. SetTotals
 * stands apart from reading and serves the summary positions.
 */
#include "engine/brokers/position.h"

#include <cmath>

using jov::brokers::MemberKind;
using Rule = jov::brokers::MemberRule<CPosition>;

namespace {

// Shared by the nested objects of Product and Quick, which both write productIdSymbol. The outer
// names differ in case, "productId" in one and "ProductId" in the other.
const Rule kProductIdRules[] = {{L"symbol", MemberKind::Text, &CPosition::productIdSymbol}};

// An Object rule has no target field; it carries a nested table and its length. The nested table
// must therefore be defined above the one that uses it.
const Rule kProductRules[] = {
    {L"symbol", MemberKind::Text, &CPosition::productSymbol},
    {L"securityType", MemberKind::Text, &CPosition::securityType},
    {L"expiryYear", MemberKind::Integer, &CPosition::expiryYear},
    {L"expiryMonth", MemberKind::Integer, &CPosition::expiryMonth},
    {L"expiryDay", MemberKind::Integer, &CPosition::expiryDay},
    {L"strikePrice", MemberKind::Number, &CPosition::strikePrice},
    {L"productId", MemberKind::Object, {}, kProductIdRules, 1},
};

const Rule kQuickRules[] = {
    {L"lastTrade", MemberKind::Number, &CPosition::lastTrade},
    {L"lastTradeTime", MemberKind::NumberText, &CPosition::lastTradeTime},
    {L"change", MemberKind::Number, &CPosition::change},
    {L"changePct", MemberKind::Number, &CPosition::changePercent},
    {L"volume", MemberKind::Number, &CPosition::volume},
    {L"quoteStatus", MemberKind::Text, &CPosition::quoteStatus},
    {L"ProductId", MemberKind::Object, {}, kProductIdRules, 1},
};

// The broker's totalCost and its two fee members land in fields of their own; ReadETrade builds
// the common cost and fees from them afterwards.
const Rule kETradePositionRules[] = {
    {L"positionId", MemberKind::NumberText, &CPosition::positionId},
    {L"symbolDescription", MemberKind::Text, &CPosition::brokerSymbol},
    {L"dateAcquired", MemberKind::NumberText, &CPosition::dateAcquired},
    {L"pricePaid", MemberKind::Number, &CPosition::purchasePrice},
    {L"commissions", MemberKind::Number, &CPosition::commissions},
    {L"otherFees", MemberKind::Number, &CPosition::otherFees},
    {L"quantity", MemberKind::Number, &CPosition::quantity},
    {L"positionIndicator", MemberKind::Text, &CPosition::positionIndicator},
    {L"positionType", MemberKind::Text, &CPosition::positionType},
    {L"daysGain", MemberKind::Number, &CPosition::dayProfitLoss},
    {L"daysGainPct", MemberKind::Number, &CPosition::dayProfitLossPercent},
    {L"marketValue", MemberKind::Number, &CPosition::marketValue},
    {L"totalCost", MemberKind::Number, &CPosition::totalCost},
    {L"totalGain", MemberKind::Number, &CPosition::totalGain},
    {L"totalGainPct", MemberKind::Number, &CPosition::totalGainPercent},
    {L"pctOfPortfolio", MemberKind::Number, &CPosition::percentOfPortfolio},
    {L"costPerShare", MemberKind::Number, &CPosition::costPerShare},
    {L"todayCommissions", MemberKind::Number, &CPosition::todayCommissions},
    {L"todayFees", MemberKind::Number, &CPosition::todayFees},
    {L"todayPricePaid", MemberKind::Number, &CPosition::todayPricePaid},
    {L"todayQuantity", MemberKind::Number, &CPosition::todayQuantity},
    {L"adjPrevClose", MemberKind::Number, &CPosition::adjustedPreviousClose},
    {L"lotsDetails", MemberKind::Text, &CPosition::lotsDetails},
    {L"quoteDetails", MemberKind::Text, &CPosition::quoteDetails},
    {L"Product", MemberKind::Object, {}, kProductRules, std::size(kProductRules)},
    {L"Quick", MemberKind::Object, {}, kQuickRules, std::size(kQuickRules)},
};

// Here cost_basis goes straight into the common cost field, so no copying step is needed as with
// totalCost.
const Rule kTradierPositionRules[] = {
    {L"cost_basis", MemberKind::Number, &CPosition::cost},
    {L"date_acquired", MemberKind::Text, &CPosition::dateAcquired},
    {L"id", MemberKind::NumberText, &CPosition::positionId},
    {L"quantity", MemberKind::Number, &CPosition::quantity},
    {L"symbol", MemberKind::Text, &CPosition::brokerSymbol},
};

// A comparison with 0 that takes NaN as non-zero.
bool IsZero(double value) { return value == 0; }

}  // namespace

// The result is never null. An item without a value yields a position that carries just its
// account id.
std::unique_ptr<CPosition> CPosition::ReadTradier(const CString& accountId, CJsonItem& item) {
    auto position = std::make_unique<CPosition>(accountId);
    if (!item.value) return position;
    jov::brokers::ReadMembers(*position, kTradierPositionRules, item);
    // The common symbol is what the table rows, quote requests and lookups use, so it must be set
    // from the broker's text.
    position->symbol = position->brokerSymbol.value;
    // Tradier's rules supply a total cost and no unit price, so the price is derived: cost 1500
    // over quantity 10 gives 150. Only the quantity loses its sign, so a negative cost gives a
    // negative price. A zero quantity leaves the price unset and avoids the division.
    if (!IsZero(position->quantity.value)) {
        position->purchasePrice.value = position->cost.value / std::fabs(position->quantity.value);
        position->purchasePrice.present = true;
    }
    return position;
}

// Fees are the sum of otherFees and commissions, so 1.50 and 4.95 give 6.45; the members for
// today's fees are not included. Both fees and cost are marked present even when the broker sent
// none of their parts.
void CPosition::ReadETrade(CJsonItem& item) {
    jov::brokers::ReadMembers(*this, kETradePositionRules, item);
    symbol = brokerSymbol.value;
    fees.value = otherFees.value + commissions.value;
    fees.present = true;
    cost.value = totalCost.value;
    cost.present = true;
}

// Gains are worked out again from the summed amounts, since percentages cannot be added. Holding
// cost 1000, value 1200 and previous value 1100, then accumulating 500, 450 and 460, gives 1500,
// 1650 and 1560: a gain of 150 or 10 percent, and a day gain of 90 or about 5.77 percent.
void CPosition::SetTotals(double newCost, double newValue, double newPreviousCloseValue, bool accumulate) {
    cost.present = true;
    if (accumulate) {
        newCost += cost.value;
        newValue += value;
        newPreviousCloseValue += previousCloseValue;
    }
    // The new totals must be stored before the gains, because the tests and differences below read
    // the members.
    cost.value = newCost;
    value = newValue;
    previousCloseValue = newPreviousCloseValue;
    // A value of 0 is taken as "not priced", so the gain is 0 and not a loss of the whole cost.
    gain = IsZero(value) ? 0 : value - cost.value;
    // The day gain needs both values; with one missing, the whole value would pass for a gain or
    // loss of the day.
    const bool bothValues = !IsZero(value) && !IsZero(previousCloseValue);
    dayGain = bothValues ? value - previousCloseValue : 0;
    if (!IsZero(cost.value)) {
        gainPercent = gain / std::fabs(cost.value) * 100;
        dayGainPercent = bothValues ? dayGain / std::fabs(previousCloseValue) * 100 : 0;
    } else {
        gainPercent = 0;
        dayGainPercent = 0;
    }
}
