#include "engine/providers/schwab/schwab_quote_records.h"

#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/date_helpers.h"
#include "engine/settings/global_options.h"
#include "platform/win/text_convert.h"

namespace {

using jov::brokers::MemberKind;
using jov::brokers::MemberRule;
using jov::brokers::ReadMembers;

// One rule per member: the member's name, how it is read, the field it fills.
#define TXT(name, field) {L##name, MemberKind::Text, &Record::field},
#define NUM(name, field) {L##name, MemberKind::Number, &Record::field},
#define INT(name, field) {L##name, MemberKind::Integer, &Record::field},
#define FLAG(name, field) {L##name, MemberKind::Flag, &Record::field},
// The members every REST quote reader takes alike.
// clang-format off
#define JOV_SCHWAB_QUOTE_PRICES                                                                                  \
    NUM("bidPrice", bidPrice) NUM("askPrice", askPrice) NUM("lastPrice", lastPrice) NUM("bidSize", bidSize)     \
    NUM("askSize", askSize) NUM("totalVolume", totalVolume) NUM("lastSize", lastSize)                          \
    NUM("highPrice", highPrice) NUM("lowPrice", lowPrice) NUM("openPrice", openPrice)                          \
    NUM("closePrice", closePrice) NUM("netChange", netChange)
#define JOV_SCHWAB_QUOTE_TOP \
    TXT("assetMainType", assetMainType) TXT("symbol", symbol) INT("ssid", ssid) FLAG("realtime", realtime)
#define JOV_SCHWAB_REFERENCE_NAMES \
    TXT("exchange", exchange) TXT("exchangeName", exchangeName) TXT("description", description)
// clang-format on
#define NESTED(name, rules) {L##name, MemberKind::Object, {}, rules, std::size(rules)},

constexpr double kEarliestMillis = 1.5e12;  // mid-2017: smaller stamps are not milliseconds

template <typename Record, std::size_t N>
void Read(Record& record, const MemberRule<Record> (&rules)[N], CJsonItem& item) {
    ReadMembers(record, rules, item);
}

// The rules of a streamer element by member name: a busy stream sends many elements of many
// numbered members, so each member finds its rule at once (numbers by position, the few named
// members by a short search) and is read straight from the parsed value, without a cursor.
template <typename Record>
class CRuleIndex {
  public:
    template <std::size_t N>
    explicit CRuleIndex(const MemberRule<Record> (&rules)[N]) {
        for (const MemberRule<Record>& rule : rules) {
            const std::string name = jov::Utf8FromWide(std::wstring_view(rule.name));
            const int number = NumberOf(name);
            if (number >= 0 && number < kNumbered)
                numbered_[number] = &rule;
            else
                named_.emplace_back(name, &rule);
        }
    }
    void Read(Record& record, const CJsonItem& item) const {
        if (!item.value || !item.value->IsObject()) return;
        for (auto member = item.value->MemberBegin(); member != item.value->MemberEnd(); ++member) {
            const std::string_view name(member->name.GetString(), member->name.GetStringLength());
            if (const MemberRule<Record>* rule = Find(name)) Take(record, *rule, member->value);
        }
    }

  private:
    static constexpr int kNumbered = 64;

    // The number a name of one or two digits spells; -1 for any other name.
    static int NumberOf(std::string_view name) {
        if (name.empty() || name.size() > 2) return -1;
        int number = 0;
        for (char c : name) {
            if (c < '0' || c > '9') return -1;
            number = number * 10 + (c - '0');
        }
        return number;
    }
    const MemberRule<Record>* Find(std::string_view name) const {
        const int number = NumberOf(name);
        if (number >= 0) return number < kNumbered ? numbered_[number] : nullptr;
        for (const auto& [text, rule] : named_)
            if (text == name) return rule;
        return nullptr;
    }
    // The first occurrence of a member fills its field, as every Schwab reader does.
    static void Take(Record& record, const MemberRule<Record>& rule, const rapidjson::Value& value) {
        std::visit(
            [&](auto field) {
                using Field = decltype(field);
                if constexpr (std::is_same_v<Field, OptionalBool Record::*>) {
                    OptionalBool& flag = record.*field;
                    if (flag.present) return;
                    flag.value = value.IsTrue() ? 1 : 0;
                    flag.present = 1;
                } else if constexpr (!std::is_same_v<Field, std::monostate>) {
                    auto& target = record.*field;
                    if (target.present) return;
                    bool isNull = false;
                    if constexpr (std::is_same_v<Field, COptionalText Record::*>)
                        target.value = WithoutTabs(JsonValueString(&value, isNull));
                    else if constexpr (std::is_same_v<Field, COptionalDouble Record::*>)
                        target.unreadable = !JsonValueReadNumber(&value, target.value, isNull);
                    else
                        target.value = JsonValueInt(&value, isNull);
                    target.isNull = isNull;
                    target.present = true;
                }
            },
            rule.field);
    }

    const MemberRule<Record>* numbered_[kNumbered] = {};
    std::vector<std::pair<std::string, const MemberRule<Record>*>> named_;
};

// Whether a value's whole number written as text has that many characters (a minus sign
// counts), without writing it.
bool HasWholeTextLength(double value, int length) {
    const double magnitude = std::fabs(std::trunc(value));
    const int digits = value <= -1 ? length - 1 : length;
    static constexpr double kPowers[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
    if (digits < 1 || digits >= static_cast<int>(std::size(kPowers))) return false;
    const double low = digits == 1 ? 0 : kPowers[digits - 1];
    return magnitude >= low && magnitude < kPowers[digits];
}

}  // namespace

double MillisecondsToMarketTime(double milliseconds) {
    if (milliseconds == 0) return 0;
    double date = milliseconds > kEarliestMillis ? milliseconds / 1000.0 / 86400.0 + 25569.0 : 0;
    const CGlobalOptions* options = GetGlobalOptions();
    if (date > 30000 && options && options->GetMarketTime().IsTimeSet())
        date -= options->GetMarketTime().GetLocalMinusMarket() - options->GetMarketTime().GetLocalMinusUtc();
    return date;
}

void CRawQuoteSchwabBase::FinishReading() {
    symbol.value.MakeUpper();
    notFound = description.present && description.value == L"Symbol not found";
}

void CRawQuoteSchwabBase::SetKindWhenTyped(const wchar_t* assetType, std::int32_t kind) {
    if (assetMainType.value == assetType) assetKind = kind;
}

// ---- equity ----

CRawQuoteSchwabEquity::CRawQuoteSchwabEquity(CJsonItem& item, SchwabQuoteSource source) {
    using Record = CRawQuoteSchwabEquity;
    if (source == SchwabQuoteSource::Stream) {
        static const MemberRule<Record> kStream[] = {
            TXT("key", symbol) TXT("assetMainType", assetMainType) TXT("assetSubType", assetSubType)
                TXT("cusip", cusip) FLAG("delayed", delayed) NUM("1", bidPrice) NUM("2", askPrice) NUM(
                    "3", lastPrice) NUM("4", bidSize) NUM("5", askSize) TXT("6", askId) TXT("7", bidId)
                    NUM("8", totalVolume) NUM("9", lastSize) NUM("10", highPrice) NUM("11", lowPrice) NUM(
                        "12", closePrice) TXT("13", exchange) FLAG("14", marginable) TXT("15", description)
                        TXT("16", lastId) NUM("17", openPrice) NUM("18", netChange) NUM("19", high52Week)
                            NUM("20", low52Week) NUM("21", peRatio) NUM("22", divAmount) NUM("23", divYield)
                                NUM("24", nAV) TXT("25", exchangeName) TXT("26", divExDate)
                                    FLAG("27", regularMarketQuote) FLAG("28", regularMarketTrade) NUM(
                                        "29", regularMarketLastPrice) NUM("30", regularMarketLastSize)
                                        NUM("31", regularMarketNetChange) TXT("32", securityStatus) NUM(
                                            "33", mark) NUM("34", quoteTime) NUM("35", tradeTime)
                                            NUM("36", regularMarketTradeTime) NUM("37", bidTime) NUM(
                                                "38", askTime) TXT("39", askMICId) TXT("40", bidMICId)
                                                TXT("41", lastMICId) NUM("42", netPercentChange) NUM(
                                                    "43", regularMarketPercentChange) NUM("44", markChange)
                                                    NUM("45", markPercentChange) NUM("46", htbQuantity)
                                                        NUM("47", htbRate) INT("48", hardToBorrow)
                                                            INT("49", shortable) NUM("50", postMarketChange)
                                                                NUM("51", postMarketPercentChange)};
        static const CRuleIndex<Record> kStreamIndex(kStream);
        kStreamIndex.Read(*this, item);
        CompleteStreamTime(bidTime);
        CompleteStreamTime(askTime);
    } else {
        static const MemberRule<Record> kQuote[] = {
            JOV_SCHWAB_QUOTE_PRICES NUM("netPercentChange", netPercentChange) NUM("tradeTime", tradeTime)
                NUM("quoteTime", quoteTime) NUM("52WeekHigh", high52Week) NUM("52WeekLow", low52Week) NUM(
                    "mark", mark) NUM("markChange", markChange) NUM("markPercentChange", markPercentChange)
                    TXT("securityStatus", securityStatus) NUM("bidTime", bidTime) NUM("askTime", askTime)
                        TXT("bidMICId", bidMICId) TXT("askMICId", askMICId) TXT("lastMICId", lastMICId)
                            NUM("postMarketChange", postMarketChange)
                                NUM("postMarketPercentChange", postMarketPercentChange) NUM("nAV", nAV)};
        static const MemberRule<Record> kReference[] = {
            TXT("cusip", cusip) TXT("exchange", exchange) TXT("exchangeName", exchangeName)
                TXT("description", description) FLAG("isShortable", isShortable)
                    FLAG("isHardToBorrow", isHardToBorrow) NUM("htbQuantity", htbQuantity)
                        NUM("htbRate", htbRate)};
        static const MemberRule<Record> kRegular[] = {
            NUM("regularMarketLastPrice", regularMarketLastPrice)
                NUM("regularMarketLastSize", regularMarketLastSize)
                    NUM("regularMarketNetChange", regularMarketNetChange)
                        NUM("regularMarketTradeTime", regularMarketTradeTime)
                            NUM("regularMarketPercentChange", regularMarketPercentChange)};
        static const MemberRule<Record> kFundamental[] = {
            NUM("peRatio", peRatio) NUM("divAmount", divAmount) NUM("divYield", divYield)
                NUM("divPayAmount", divPayAmount) TXT("divExDate", divExDate) TXT("divPayDate", divPayDate)
                    NUM("avg10DaysVolume", avg10DaysVolume) NUM("avg1YearVolume", avg1YearVolume)
                        TXT("declarationDate", declarationDate) NUM("divFreq", divFreq) NUM("eps", eps)
                            NUM("fundLeverageFactor", fundLeverageFactor)
                                TXT("lastEarningsDate", lastEarningsDate) TXT("nextDivExDate", nextDivExDate)
                                    TXT("nextDivPayDate", nextDivPayDate)
                                        NUM("sharesOutstanding", sharesOutstanding)};
        static const MemberRule<Record> kTop[] = {
            TXT("assetMainType", assetMainType) TXT("symbol", symbol) INT("ssid", ssid)
                TXT("assetSubType", assetSubType) TXT("quoteType", quoteType) FLAG("realtime", realtime)
                    NESTED("quote", kQuote) NESTED("reference", kReference) NESTED("regular", kRegular)
                        NESTED("fundamental", kFundamental)};
        Read(*this, kTop, item);
        SetKindWhenTyped(L"EQUITY", kSchwabEquity);
    }
    FinishReading();
}

void CRawQuoteSchwabEquity::CompleteStreamTime(COptionalDouble& time) const {
    if (!time.present || !quoteTime.present) return;
    if (!HasWholeTextLength(time.value, 8) || !HasWholeTextLength(quoteTime.value, 13)) return;
    // The first five characters of the quote time's text: its digits above the low eight (with
    // the sign, when it has one).
    const double leading = std::trunc(std::fabs(std::trunc(quoteTime.value)) / 100000000.0);
    time.value += (quoteTime.value < 0 ? -leading : leading) * 100000000.0;
}

// ---- option ----

CRawQuoteSchwabOption::CRawQuoteSchwabOption(CJsonItem& item, SchwabQuoteSource source) {
    using Record = CRawQuoteSchwabOption;
    if (source == SchwabQuoteSource::Stream) {
        static const MemberRule<Record> kStream[] = {
            TXT("key", symbol) TXT("0", symbol) TXT("assetMainType", assetMainType) TXT("cusip", cusip)
                FLAG("delayed", delayed) TXT("1", description) NUM("2", bidPrice) NUM("3", askPrice)
                    NUM("4", lastPrice) NUM("5", highPrice) NUM("6", lowPrice) NUM("7", closePrice) NUM(
                        "8", totalVolume) NUM("9", openInterest) NUM("10", volatility)
                        NUM("11", moneyIntrinsicValue) INT("12", expirationYear) NUM("13", multiplier) INT(
                            "14", contractDigits) NUM("15", openPrice) NUM("16", bidSize) NUM("17", askSize)
                            NUM("18", lastSize) NUM("19", netChange) NUM("20", strikePrice) TXT(
                                "21", contractType) TXT("22", underlying) INT("23", expirationMonth)
                                TXT("24", deliverables) NUM("25", timeValue) INT("26", expirationDay) NUM(
                                    "27", daysToExpiration) NUM("28", delta) NUM("29", gamma) NUM("30", theta)
                                    NUM("31", vega) NUM("32", rho) TXT("33", securityStatus)
                                        NUM("34", theoreticalOptionValue) NUM("35", underlyingPrice) TXT(
                                            "36", expirationType) NUM("37", mark) NUM("38", quoteTime)
                                            NUM("39", tradeTime) TXT("40", exchange) TXT("41", exchangeName)
                                                NUM("42", lastTradingDay) TXT("43", settlementType)
                                                    NUM("44", netPercentChange) NUM("45", markChange) NUM(
                                                        "46", markPercentChange) NUM("47", impliedYield)
                                                        FLAG("48", isPennyPilot) TXT("49", optionRoot)
                                                            NUM("50", high52Week) NUM("51", low52Week)
                                                                NUM("52", indAskPrice) NUM("53", indBidPrice)
                                                                    NUM("54", indQuoteTime)
                                                                        TXT("55", exerciseType)};
        static const CRuleIndex<Record> kStreamIndex(kStream);
        kStreamIndex.Read(*this, item);
        assetKind = kSchwabOption;
    } else if (source == SchwabQuoteSource::Chain) {
        static const MemberRule<Record> kChain[] = {
            TXT("putCall", contractType) TXT("symbol", symbol) TXT("description", description) TXT(
                "exchangeName", exchangeName) NUM("bid", bidPrice) NUM("ask", askPrice) NUM("last", lastPrice)
                NUM("mark", mark) NUM("bidSize", bidSize) NUM("askSize", askSize) NUM("lastSize", lastSize)
                    NUM("highPrice", highPrice) NUM("lowPrice", lowPrice) NUM("openPrice", openPrice) NUM(
                        "closePrice", closePrice) NUM("totalVolume", totalVolume)
                        NUM("tradeTimeInLong", tradeTime) NUM("quoteTimeInLong", quoteTime) NUM(
                            "netChange", netChange) NUM("volatility", volatility) NUM("delta", delta)
                            NUM("gamma", gamma) NUM("theta", theta) NUM("vega", vega) NUM("rho", rho) NUM(
                                "openInterest", openInterest) NUM("timeValue", timeValue)
                                NUM("theoreticalOptionValue", theoreticalOptionValue) NUM(
                                    "theoreticalVolatility", theoreticalVolatility)
                                    NUM("strikePrice", strikePrice) TXT("expirationDate", expirationDate) NUM(
                                        "daysToExpiration",
                                        daysToExpiration) TXT("expirationType", expirationType)
                                        NUM("lastTradingDay", lastTradingDay) NUM(
                                            "multiplier", multiplier) TXT("settlementType", settlementType)
                                            TXT("deliverableNote", deliverables) NUM(
                                                "percentChange", netPercentChange) NUM("markChange",
                                                                                       markChange)
                                                NUM("markPercentChange", markPercentChange) NUM(
                                                    "intrinsicValue", moneyIntrinsicValue)
                                                    NUM("extrinsicValue", extrinsicValue) TXT(
                                                        "optionRoot", optionRoot)
                                                        TXT("exerciseType", exerciseType) NUM(
                                                            "high52Week", high52Week) NUM("low52Week",
                                                                                          low52Week)
                                                            FLAG("inTheMoney", inTheMoney) FLAG("mini", mini)
                                                                FLAG("nonStandard", nonStandard)
                                                                    FLAG("pennyPilot", isPennyPilot)
            // The names of Schwab's documentation for the same members.
            NUM("bidPrice", bidPrice) NUM("askPrice", askPrice) NUM("lastPrice", lastPrice)
                NUM("markPrice", mark) FLAG("isInTheMoney", inTheMoney) FLAG("isMini", mini)
                    FLAG("isNonStandard", nonStandard) FLAG("isPennyPilot", isPennyPilot)};
        Read(*this, kChain, item);
        assetKind = kSchwabOption;
        if (expirationDate.present && expirationDate.value.GetLength() > 10)
            expirationDateSerial = static_cast<std::int32_t>(
                std::trunc(ParseDateText(expirationDate.value.Left(10), CString())));
        if (bidPrice.value > 0 && askPrice.value > 0) midPrice = (bidPrice.value + askPrice.value) * 0.5;
    } else {
        static const MemberRule<Record> kQuote[] = {
            JOV_SCHWAB_QUOTE_PRICES NUM("netPercentChange", netPercentChange) NUM("tradeTime", tradeTime)
                NUM("quoteTime", quoteTime) NUM("52WeekHigh", high52Week) NUM("52WeekLow", low52Week) NUM(
                    "mark", mark) NUM("markChange", markChange) NUM("markPercentChange", markPercentChange)
                    NUM("openInterest", openInterest) NUM("volatility", volatility)
                        NUM("moneyIntrinsicValue", moneyIntrinsicValue) NUM("timeValue", timeValue)
                            NUM("delta", delta) NUM("gamma", gamma) NUM("theta", theta) NUM("vega", vega)
                                NUM("rho", rho) TXT("securityStatus", securityStatus)
                                    NUM("theoreticalOptionValue", theoreticalOptionValue) NUM(
                                        "underlyingPrice", underlyingPrice) NUM("indAskPrice", indAskPrice)
                                        NUM("indBidPrice", indBidPrice) NUM("indQuoteTime", indQuoteTime)
                                            NUM("impliedYield", impliedYield)};
        static const MemberRule<Record> kReference[] = {
            JOV_SCHWAB_REFERENCE_NAMES INT("expirationYear", expirationYear) NUM("multiplier", multiplier)
                NUM("strikePrice", strikePrice) TXT("contractType", contractType)
                    TXT("underlying", underlying) INT("expirationMonth", expirationMonth)
                        TXT("deliverables", deliverables) INT("expirationDay", expirationDay)
                            NUM("daysToExpiration", daysToExpiration) TXT("expirationType", expirationType)
                                TXT("settlementType", settlementType) NUM("lastTradingDay", lastTradingDay)
                                    TXT("exerciseType", exerciseType) FLAG("isPennyPilot", isPennyPilot)};
        static const MemberRule<Record> kTop[] = {JOV_SCHWAB_QUOTE_TOP NESTED("quote", kQuote)
                                                      NESTED("reference", kReference)};
        Read(*this, kTop, item);
        SetKindWhenTyped(L"OPTION", kSchwabOption);
    }
    tradeTimeMarket = MillisecondsToMarketTime(tradeTime.value);
    quoteTimeMarket = MillisecondsToMarketTime(quoteTime.value);
    FinishReading();
}

// ---- future ----

CRawQuoteSchwabFuture::CRawQuoteSchwabFuture(CJsonItem& item, SchwabQuoteSource source) {
    using Record = CRawQuoteSchwabFuture;
    if (source == SchwabQuoteSource::Stream) {
        static const MemberRule<Record> kStream[] = {
            TXT("key", symbol) TXT("assetMainType", assetMainType) TXT("assetSubType", assetSubType) TXT(
                "cusip", cusip) FLAG("delayed", delayed) NUM("1", bidPrice) NUM("2", askPrice)
                NUM("3", lastPrice) NUM("4", bidSize) NUM("5", askSize) TXT("6", bidId) TXT("7", askId) NUM(
                    "8", totalVolume) NUM("9", lastSize) NUM("10", quoteTime) NUM("11", tradeTime)
                    NUM("12", highPrice) NUM("13", lowPrice) NUM("14", closePrice) TXT("15", exchange) TXT(
                        "16", description) TXT("17", lastId) NUM("18", openPrice) NUM("19", netChange)
                        NUM("20", futurePercentChange) TXT("21", exchangeName) TXT("22", securityStatus)
                            NUM("23", openInterest) NUM("24", mark) NUM("25", tick) NUM("26", tickAmount)
                                TXT("27", product) TXT("28", futurePriceFormat) TXT("29", futureTradingHours)
                                    FLAG("30", futureIsTradable) NUM("31", futureMultiplier)
                                        FLAG("32", futureIsActive) NUM("33", futureSettlementPrice)
                                            TXT("34", futureActiveSymbol) INT("35", futureExpirationDate) TXT(
                                                "36", expirationStyle) NUM("37", askTime) NUM("38", bidTime)
                                                FLAG("39", quotedInSession) NUM("40", settleTime)};
        static const CRuleIndex<Record> kStreamIndex(kStream);
        kStreamIndex.Read(*this, item);
        assetKind = kSchwabFuture;
    } else {
        static const MemberRule<Record> kQuote[] = {
            JOV_SCHWAB_QUOTE_PRICES NUM("tradeTime", tradeTime) NUM("quoteTime", quoteTime) NUM("mark", mark)
                NUM("futurePercentChange", futurePercentChange) TXT("securityStatus", securityStatus)
                    NUM("openInterest", openInterest) NUM("tick", tick) NUM("tickAmount", tickAmount)
                        NUM("bidTime", bidTime) NUM("askTime", askTime)
                            FLAG("quotedInSession", quotedInSession) NUM("settleTime", settleTime)};
        static const MemberRule<Record> kReference[] = {
            JOV_SCHWAB_REFERENCE_NAMES TXT("product", product) TXT("futurePriceFormat", futurePriceFormat)
                TXT("futureTradingHours", futureTradingHours) NUM("futureMultiplier", futureMultiplier)
                    FLAG("futureIsActive", futureIsActive) NUM("futureSettlementPrice", futureSettlementPrice)
                        INT("futureExpirationDate", futureExpirationDate)};
        static const MemberRule<Record> kTop[] = {JOV_SCHWAB_QUOTE_TOP NESTED("quote", kQuote)
                                                      NESTED("reference", kReference)};
        Read(*this, kTop, item);
        SetKindWhenTyped(L"FUTURE", kSchwabFuture);
    }
    FinishReading();
}

// ---- future option ----

CRawQuoteSchwabFutureOption::CRawQuoteSchwabFutureOption(CJsonItem& item, SchwabQuoteSource source) {
    using Record = CRawQuoteSchwabFutureOption;
    if (source == SchwabQuoteSource::Stream) {
        static const MemberRule<Record> kStream[] = {
            TXT("key", symbol) TXT("assetMainType", assetMainType) FLAG("delayed", delayed) NUM("1", bidPrice)
                NUM("2", askPrice) NUM("3", lastPrice) NUM("4", bidSize) NUM("5", askSize)
                    NUM("8", totalVolume) NUM("9", lastSize) NUM("10", quoteTime) NUM("11", tradeTime)
                        NUM("12", highPrice) NUM("13", lowPrice) NUM("14", closePrice) TXT("16", description)
                            NUM("17", openPrice) NUM("18", openInterest) NUM("19", mark) NUM("20", tick)
                                NUM("21", tickAmount) NUM("22", multiplier) NUM("23", settlementPrice)
                                    TXT("24", underlying) NUM("25", strikePrice) NUM("26", expirationDate)
                                        TXT("27", expirationStyle) TXT("28", contractType)
                                            TXT("29", securityStatus) TXT("30", exchange)
                                                TXT("31", exchangeName)};
        static const CRuleIndex<Record> kStreamIndex(kStream);
        kStreamIndex.Read(*this, item);
        assetKind = kSchwabFutureOption;
    } else {
        static const MemberRule<Record> kQuote[] = {
            JOV_SCHWAB_QUOTE_PRICES NUM("netPercentChange", netPercentChange) NUM("tradeTime", tradeTime)
                NUM("quoteTime", quoteTime) NUM("mark", mark) NUM("markChange", markChange)
                    TXT("securityStatus", securityStatus) NUM("openInterest", openInterest) NUM("tick", tick)
                        NUM("tickAmount", tickAmount) NUM("settlemetPrice", settlementPrice)};
        static const MemberRule<Record> kReference[] = {
            JOV_SCHWAB_REFERENCE_NAMES TXT("contractType", contractType) NUM("expirationDate", expirationDate)
                NUM("multiplier", multiplier) TXT("expirationStyle", expirationStyle)
                    NUM("strikePrice", strikePrice) TXT("underlying", underlying)};
        static const MemberRule<Record> kTop[] = {JOV_SCHWAB_QUOTE_TOP NESTED("quote", kQuote)
                                                      NESTED("reference", kReference)};
        Read(*this, kTop, item);
        SetKindWhenTyped(L"FUTURE_OPTION", kSchwabFutureOption);
    }
    FinishReading();
}

// ---- forex ----

CRawQuoteSchwabForex::CRawQuoteSchwabForex(CJsonItem& item, SchwabQuoteSource source) {
    using Record = CRawQuoteSchwabForex;
    if (source == SchwabQuoteSource::Stream) {
        static const MemberRule<Record> kStream[] = {
            TXT("key", symbol) TXT("assetMainType", assetMainType) FLAG("delayed", delayed) NUM("1", bidPrice)
                NUM("2", askPrice) NUM("3", lastPrice) NUM("4", bidSize) NUM("5", askSize)
                    NUM("6", totalVolume) NUM("7", lastSize) NUM("8", quoteTime) NUM("9", tradeTime)
                        NUM("10", highPrice) NUM("11", lowPrice) NUM("12", closePrice) TXT("13", exchange)
                            TXT("14", description) NUM("15", openPrice) NUM("16", netChange)
                                NUM("17", netPercentChange) TXT("18", exchangeName) INT("19", digits)
                                    TXT("20", securityStatus) NUM("21", tick) NUM("22", tickAmount)
                                        TXT("23", product) TXT("24", tradingHours) FLAG("25", isTradable)
                                            TXT("26", marketMaker) NUM("27", high52Week) NUM("28", low52Week)
                                                NUM("29", mark)};
        static const CRuleIndex<Record> kStreamIndex(kStream);
        kStreamIndex.Read(*this, item);
        assetKind = kSchwabForex;
    } else {
        static const MemberRule<Record> kQuote[] = {
            JOV_SCHWAB_QUOTE_PRICES NUM("netPercentChange", netPercentChange) NUM("tradeTime", tradeTime)
                NUM("quoteTime", quoteTime) NUM("52WeekHigh", high52Week) NUM("52WeekLow", low52Week)
                    NUM("mark", mark) TXT("securityStatus", securityStatus) NUM("tick", tick)
                        NUM("tickAmount", tickAmount)};
        static const MemberRule<Record> kReference[] = {
            JOV_SCHWAB_REFERENCE_NAMES FLAG("isTradable", isTradable)};
        static const MemberRule<Record> kTop[] = {TXT("assetMainType", assetMainType) TXT("symbol", symbol)
                                                      FLAG("realtime", realtime) NESTED("quote", kQuote)
                                                          NESTED("reference", kReference)};
        Read(*this, kTop, item);
        SetKindWhenTyped(L"FOREX", kSchwabForex);
    }
    FinishReading();
}

// ---- fundamentals ----

CRawQuoteSchwabFundamental::CRawQuoteSchwabFundamental(CJsonItem& instrument) {
    using Record = CRawQuoteSchwabFundamental;
    static const MemberRule<Record> kInstrument[] = {TXT("symbol", symbol) TXT("cusip", cusip) TXT(
        "description", description) TXT("exchange", exchangeName) TXT("assetType", assetMainType)};
    while (instrument.hasCurrent) {
        if (instrument.IsNamed(L"fundamental")) {
            if (auto child = instrument.GetChild()) ReadFundamental(*child);
        } else {
            jov::brokers::ReadMember(*this, kInstrument, std::size(kInstrument), instrument);
        }
        instrument.Next();
    }
}

void CRawQuoteSchwabFundamental::ReadFundamental(CJsonItem& item) {
    using Record = CRawQuoteSchwabFundamental;
#define JOV_SCHWAB_FUNDAMENTAL_NUMBER_RULE(name) {L## #name, MemberKind::Number, &Record::name},
#define JOV_SCHWAB_FUNDAMENTAL_TEXT_RULE(name) {L## #name, MemberKind::Text, &Record::name},
    static const MemberRule<Record> kRules[] = {
        TXT("symbol", fundamentalSymbol) NUM("high52", high52Week) NUM("low52", low52Week)
            JOV_SCHWAB_FUNDAMENTAL_NUMBERS(JOV_SCHWAB_FUNDAMENTAL_NUMBER_RULE)
                JOV_SCHWAB_FUNDAMENTAL_TEXTS(JOV_SCHWAB_FUNDAMENTAL_TEXT_RULE)};
    Read(*this, kRules, item);
    FinishReading();
}
