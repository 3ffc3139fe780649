// The quote record's updates from Interactive Brokers ticks and contract details.

#include <cmath>
#include <utility>

#include "engine/core/date_helpers.h"
#include "engine/providers/ib/ib_tick_fields.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_settings.h"
#include "engine/settings/global_options.h"

namespace {

constexpr int kShowEasternTimeOption = 72;   // IB_SHOWEASTERNTIME
constexpr int kIgnoreAfterHoursOption = 73;  // IB_IGNOREAFTERHOURS
constexpr int kIgnorePreMarketOption = 186;  // IB_IGNOREPREMARKET
constexpr int kKeepGreeksOption = 188;       // KEEPGREEKS_IB
// Serial dates before this (early 1982) are no clock reading to shift.
constexpr double kEarliestShiftedTime = 30000;
// The workstation's placeholders for a greek it could not compute.
constexpr double kNoGreek = -999;
constexpr double kNoImpliedVolatility = -99900;

std::int32_t LongOption(const IQuoteSettings* settings, int id) {
    return settings ? settings->GetLongOption(id) : 0;
}

// Now at the exchange: local now less the market-time service's offset once it is known.
double ExchangeTime(double now) {
    const CGlobalOptions* options = GetGlobalOptions();
    if (now > kEarliestShiftedTime && options && options->GetMarketTime().IsTimeSet())
        return now - options->GetMarketTime().GetLocalMinusMarket();
    return now;
}

int MinuteOfDay(double dateTime) {
    const double fraction = dateTime - std::floor(dateTime);
    return static_cast<int>(std::floor(fraction * 1440 + 1e-6));
}

}  // namespace

bool CQuote2::UpdateFromIBTick(int fieldId, double value) {
    const IBTickValue tick{fieldId, value};
    return ApplyIBTicks(&tick, 1);
}

bool CQuote2::UpdateFromIBPriceWithSize(int priceFieldId, double price, int sizeFieldId, double size) {
    // The size first: the entry that the price makes in the intraday array then carries it.
    const IBTickValue ticks[] = {{sizeFieldId, size}, {priceFieldId, price}};
    return ApplyIBTicks(ticks, 2);
}

bool CQuote2::ApplyIBTicks(const IBTickValue* ticks, int count) {
    // The message's writes move the quote change sequence once.
    const CQuoteChangeBatch changes;
    NoteFirstUpdate();
    if (count == 1 && ticks[0].fieldId == kIBNotFoundFieldId) return BlockAsNotFound();
    const IQuoteSettings* settings = GetQuoteSettings();
    const bool keepGreeks = LongOption(settings, kKeepGreeksOption) == 1;
    const double now = GetLocalNow();
    // The exchange's clock only matters to these options; ticks come by the thousand a second.
    const bool showEasternTime = LongOption(settings, kShowEasternTimeOption) == 1;
    const bool ignoreAfterHours = LongOption(settings, kIgnoreAfterHoursOption) == 1;
    const bool ignorePreMarket = LongOption(settings, kIgnorePreMarketOption) == 1;
    double tickTime = now;
    if (showEasternTime || ignoreAfterHours || ignorePreMarket) {
        const double exchangeTime = ExchangeTime(now);
        if (showEasternTime) tickTime = exchangeTime;
        const int minute = MinuteOfDay(exchangeTime);
        if (ignoreAfterHours && minute >= 16 * 60) return false;
        if (ignorePreMarket && minute < 9 * 60 + 30) return false;
    }

    bool changed = false;
    bool applied = false;
    bool priceRange = false;
    bool bidOrAsk = false;
    for (int i = 0; i < count; ++i) {
        const int fieldId = ticks[i].fieldId;
        const double value = ticks[i].value;
        if (keepGreeks) {
            // A greek the workstation could not compute keeps the last one it could.
            const bool isGreek = fieldId == 193 || (fieldId >= 204 && fieldId <= 207);
            if (fieldId == 193 && (value == kNoImpliedVolatility || value == 0) && GetValue(193) != 0)
                continue;
            if (isGreek && value == kNoGreek && GetValue(fieldId) != 0) continue;
        }
        applied = true;
        SetValue(fieldId, value, changed);
        int effectiveId = fieldId;
        if (fieldId == 107 && isForex) {
            // Currencies trade without a last price: the bid stands in for it.
            SetValue(100, value, changed);
            effectiveId = 100;
        }
        switch (effectiveId) {
            case 100:
                if (value != 0) {
                    const double previousClose = GetValue(114);
                    if (previousClose != 0) {
                        SetValue(101, value - previousClose, changed);
                        SetValue(115, (value - previousClose) / previousClose * 100, changed);
                    }
                    if (value > GetValue(103)) SetValue(103, value, changed);
                    if (value < GetValue(104) || GetValue(104) == 0) SetValue(104, value, changed);
                }
                break;
            case 114:
                if (value != 0) {
                    if (GetValue(100) == 0) SetValue(100, value, changed);
                    const double price = GetValue(100);
                    SetValue(101, price - value, changed);
                    SetValue(115, (price - value) / value * 100, changed);
                    if (GetValue(102) == 0) SetValue(102, value, changed);
                }
                break;
            case 105: {
                const double average = GetValue(109);
                if (average > 0 && value > 0) SetValue(148, (value - average) / average * 100, changed);
                break;
            }
            case 194:
            case 195:
                // Futures report their open interest themselves.
                if (GetText(166) != L"FUT") SetValue(139, GetValue(194) + GetValue(195), changed);
                break;
            default:
                break;
        }
        // The values made of others are worked out again only by a tick of what they are made
        // of (a tick of any other field leaves them as they are, and most ticks are sizes): the
        // typical price and the day's range of the last price, the high and the low (which a
        // last price or a previous close can move), the spread and the mid price of the bid and
        // the ask.
        priceRange = priceRange || effectiveId == 100 || effectiveId == 103 || effectiveId == 104 ||
                     effectiveId == 114;
        bidOrAsk = bidOrAsk || fieldId == 107 || fieldId == 108;
    }
    if (!applied) return false;
    SetValue(106, tickTime, changed);
    if (priceRange)
        StampUpdate(changed, now);
    else
        MarkUpdatedAt(now);
    if (bidOrAsk) {
        SetDifference(140, GetValue(108), GetValue(107), changed);
        SetValue(312, (GetValue(108) + GetValue(107)) * 0.5, changed);
    }
    if (priceRange) SetDifference(138, GetValue(103), GetValue(104), changed);
    FinishUpdate(changed);
    if (changed) NotifyAttachedViews();
    return changed && IsRequested();
}

bool CQuote2::UpdateFromIBOptionComputation(int tickType, double impliedVolatility, double delta,
                                            double gamma, double vega, double theta) {
    constexpr double kComputed = 100000;  // larger values are the workstation's "not computed"
    bool result = false;
    if (tickType == 53) return UpdateFromIBTick(193, impliedVolatility * 100);
    if (tickType != 13 && tickType != 83) return false;
    const std::pair<int, double> greeks[] = {{204, delta}, {205, gamma}, {207, theta}, {206, vega}};
    for (const auto& [fieldId, value] : greeks) {
        if (value < kComputed) result = UpdateFromIBTick(fieldId, value) || result;
    }
    if (impliedVolatility < kComputed) result = UpdateFromIBTick(193, impliedVolatility * 100) || result;
    return result;
}

bool CQuote2::UpdateFromIBContract(const CIBContractDetails& details) {
    MarkUpdatedNow();
    bool changed = false;
    SetText(112, details.longName, changed);
    const CString securityType = GetText(166);
    if (securityType == L"OPT" || securityType == L"FOP") {
        if (!details.expiry.IsEmpty()) {
            const double expiry = ParseTimestampText(
                details.expiry.Left(4) + L"-" + details.expiry.Mid(4, 2) + L"-" + details.expiry.Mid(6, 2),
                nullptr, 6);
            SetValue(156, std::floor(expiry), changed);
            SetValue(157, std::floor(expiry) - std::floor(GetLocalNow()), changed);
        }
        SetValue(141, details.strike, changed);
        if (details.right == L"C") SetText(112, details.longName + L" - Call", changed);
        if (details.right == L"P") SetText(112, details.longName + L" - Put", changed);
    }
    if (changed) NotifyAttachedViews();
    return changed && IsRequested();
}
