// The quote record's updates from TD Ameritrade: equity quotes (streamer items and REST quotes)
// and instrument fundamentals.

#include <cmath>

#include "engine/core/date_helpers.h"
#include "engine/core/number_helpers.h"
#include "engine/providers/tda/raw_quote_tda_equity.h"
#include "engine/providers/tda/raw_quote_tda_fundamental.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"

namespace {

constexpr std::int32_t kOptionApplyFilter = 198;  // TDA_APPLYFILTER
constexpr double kEarliestTradeMillis = 1.5e12;   // 14 July 2017: earlier stamps are no trade time

// A trade time in milliseconds since 1970 UTC as a date in US Eastern time (when the time
// service knows its offsets); 0 for stamps before mid-2017.
double MillisToDate(double millis) {
    if (millis <= kEarliestTradeMillis) return 0;
    double date = millis / 1000.0 / 86400.0 + 25569.0;
    const CGlobalOptions* options = GetGlobalOptions();
    if (date > 30000 && options && options->GetMarketTime().IsTimeSet())
        date -= options->GetMarketTime().GetLocalMinusMarket() - options->GetMarketTime().GetLocalMinusUtc();
    return date;
}

// A date text of 8 or 10 characters (after cutting longer ones to 10); 0 for any other.
double DateOfText(const CString& text) {
    const CString cut = text.GetLength() >= 8 ? text.Left(10) : text;
    if (cut.GetLength() != 8 && cut.GetLength() != 10) return 0;
    return ParseDateText(cut, CString());
}

void SetRounded(CQuote2& quote, int fieldId, const CTDANumber& number, int decimals, bool& changed) {
    if (number.present) quote.SetValue(fieldId, RoundToDecimals(number.value, decimals), changed);
}

void SetPlain(CQuote2& quote, int fieldId, const CTDANumber& number, bool& changed) {
    if (number.present) quote.SetValue(fieldId, number.value, changed);
}

// Percent change and change from open after a new price.
void FollowPrice(CQuote2& quote, double price, bool& changed) {
    const double previousClose = quote.GetValue(114);
    if (previousClose != 0) quote.SetValue(115, (price - previousClose) / previousClose * 100.0, changed);
    const double open = quote.GetValue(102);
    if (open != 0) quote.SetValue(149, price - open, changed);
}

// An equity trade outside the trading hours leaves last, size, time and change alone when the
// filter is on and the quote has a last price already.
bool IsFiltered(const CQuote2& quote, const CTDANumber& tradeTime) {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options || options->GetLongOption(kOptionApplyFilter) != 1 || !tradeTime.present) return false;
    return options->IsOutsideTradingHours(MillisToDate(tradeTime.value)) && quote.GetValue(100) != 0;
}

// The fundamentals' numbers in the order they are written, with their fields.
struct FundamentalField {
    const wchar_t* key;
    int fieldId;
};
constexpr FundamentalField kFundamentalFields[] = {
    {L"high52", 111},
    {L"low52", 110},
    {L"dividendAmount", 168},
    {L"dividendPayAmount", 167},
    {L"dividendYield", 117},
    {L"dividendDate", 170},
    {L"dividendPayDate", 169},
    {L"peRatio", 124},
    {L"marketCap", 228},
    {L"beta", 174},
    {L"vol1DayAvg", 109},
    {L"assetType", 166},
    {L"sharesOutstanding", 120},
    {L"pbRatio", 129},
    {L"pegRatio", 134},
    {L"returnOnEquity", 240},
    {L"returnOnAssets", 254},
    {L"epsTTM", 249},
    {L"vol10DayAvg", 271},
    {L"vol3MonthAvg", 272},
    {L"cusip", 270},
    {L"prRatio", 273},
    {L"pcfRatio", 274},
    {L"quickRatio", 275},
    {L"currentRatio", 276},
    {L"grossMarginTTM", 277},
    {L"grossMarginMRQ", 278},
    {L"netProfitMarginTTM", 279},
    {L"netProfitMarginMRQ", 280},
    {L"operatingMarginTTM", 281},
    {L"operatingMarginMRQ", 282},
    {L"returnOnInvestment", 283},
    {L"interestCoverage", 284},
    {L"totalDebtToCapital", 285},
    {L"ltDebtToEquity", 286},
    {L"totalDebtToEquity", 287},
    {L"epsChangePercentTTM", 288},
    {L"epsChangeYear", 289},
    {L"epsChange", 290},
    {L"revChangeYear", 291},
    {L"revChangeTTM", 292},
    {L"revChangeIn", 293},
    {L"marketCapFloat", 294},
    {L"bookValuePerShare", 295},
    {L"shortIntToFloat", 296},
    {L"shortIntDayToCover", 297},
    {L"divGrowthRate3Year", 298},
};

// The expiry of an option symbol such as AAPL_011924C150 (month, day, two-digit year after the
// first underscore); 0 when the symbol holds none.
double OptionExpiry(const CString& symbol) {
    const int underscore = symbol.Find(L'_');
    if (underscore < 1) return 0;
    auto number = [&](int at) {
        int value = 0;
        for (int i = at; i < at + 2 && i < symbol.GetLength() && symbol[i] >= L'0' && symbol[i] <= L'9'; ++i)
            value = value * 10 + (symbol[i] - L'0');
        return value;
    };
    const int month = number(underscore + 1), day = number(underscore + 3), year = number(underscore + 5);
    const double date = OleDateFromParts(year < 30 ? 2000 + year : 1900 + year, month, day, 0, 0, 0);
    return date > 0 ? std::floor(date) : 0;
}

// Local now in US Eastern time when the time service knows the offset.
double EasternNow() {
    double now = GetLocalNow();
    const CGlobalOptions* options = GetGlobalOptions();
    if (now > 30000 && options && options->GetMarketTime().IsTimeSet())
        now -= options->GetMarketTime().GetLocalMinusMarket();
    return now;
}

// A price that moves the change fields: the rounded last price, or after a net change the
// quote's current last price.
void SetLastPrice(CQuote2& quote, const CTDANumber& last, bool& changed) {
    if (!last.present) return;
    const double price = RoundToDecimals(last.value, 4);
    quote.SetValue(100, price, changed);
    FollowPrice(quote, price, changed);
}

void SetNetChange(CQuote2& quote, const CTDANumber& change, bool& changed) {
    if (!change.present) return;
    quote.SetValue(101, RoundToDecimals(change.value, 4), changed);
    FollowPrice(quote, quote.GetValue(100), changed);
}

}  // namespace

bool CQuote2::UpdateFromTDAFundamental(const CRawQuoteTDAFundamental& item) {
    NoteFirstUpdate();
    if (item.notFound) return BlockAsNotFound();
    bool changed = false;
    if (item.description.present) SetText(112, item.description.text, changed);
    if (item.exchange.present) SetText(113, item.exchange.text, changed);
    for (const FundamentalField& field : kFundamentalFields) {
        const CString key = field.key;
        if (key == L"assetType") {
            if (item.assetType.present) SetText(field.fieldId, item.assetType.text, changed);
        } else if (key == L"cusip") {
            if (item.cusip.present) SetText(field.fieldId, item.cusip.text, changed);
        } else if (const CRawQuoteCString* date = item.DateText(field.key)) {
            if (date->present) SetValue(field.fieldId, DateOfText(date->text), changed);
        } else if (const CTDANumber* number = item.Number(field.key)) {
            SetPlain(*this, field.fieldId, *number, changed);
        }
    }
    if (changed) NotifyAttachedViews();
    return changed && IsRequested();
}

bool CQuote2::UpdateFromTDAEquity(const CRawQuoteTDAEquity& item) {
    NoteFirstUpdate();
    if (item.notFound) return BlockAsNotFound();
    const bool filtered = IsFiltered(*this, item.tradeTimeMillis);
    bool changed = false;
    SetRounded(*this, 107, item.bidPrice, 4, changed);
    SetRounded(*this, 108, item.askPrice, 4, changed);
    if (!filtered) SetLastPrice(*this, item.lastPrice, changed);
    SetPlain(*this, 123, item.bidSize, changed);
    SetPlain(*this, 122, item.askSize, changed);
    SetRounded(*this, 105, item.totalVolume, 0, changed);
    if (!filtered) SetPlain(*this, 121, item.lastSize, changed);
    if (item.tradeTimeMillis.present && !filtered)
        SetValue(106, MillisToDate(item.tradeTimeMillis.value), changed);
    SetRounded(*this, 103, item.highPrice, 4, changed);
    SetRounded(*this, 104, item.lowPrice, 4, changed);
    SetRounded(*this, 114, item.closePrice, 4, changed);
    if (item.exchangeCode.present) SetText(113, item.GetExchangeName(), changed);
    if (item.shortable.present) SetValue(210, item.shortable.value ? 1.0 : 0.0, changed);
    SetRounded(*this, 152, item.volatility, 4, changed);
    if (item.description.present) SetText(112, item.description.text, changed);
    SetRounded(*this, 102, item.openPrice, 4, changed);
    if (!filtered) SetNetChange(*this, item.netChange, changed);
    SetRounded(*this, 111, item.high52, 4, changed);
    SetRounded(*this, 110, item.low52, 4, changed);
    SetRounded(*this, 124, item.peRatio, 4, changed);
    SetRounded(*this, 168, item.dividendAmount, 4, changed);
    SetRounded(*this, 117, item.dividendYield, 4, changed);
    SetRounded(*this, 145, item.netAssetValue, 4, changed);
    if (item.dividendDate.present) SetValue(170, DateOfText(item.dividendDate.text), changed);
    return FinishTDAQuoteUpdate(changed);
}

bool CQuote2::FinishTDAQuoteUpdate(bool changed) {
    StampUpdate(changed);
    const double ask = GetValue(108), bid = GetValue(107), high = GetValue(103), low = GetValue(104);
    SetDifference(140, ask, bid, changed);
    SetDifference(138, high, low, changed);
    SetValue(312, (ask + bid) / 2.0, changed);
    FinishUpdate(changed);
    if (changed) NotifyAttachedViews();
    return changed && IsRequested();
}

bool CQuote2::UpdateFromTDAOption(const CRawQuoteTDAOption& item) {
    NoteFirstUpdate();
    if (item.notFound) return BlockAsNotFound();
    const bool filtered = IsFiltered(*this, item.tradeTimeMillis);
    bool changed = false;
    if (item.description.present) {
        SetText(112, item.description.text, changed);
        SetText(166, L"OPTION", changed);
        if (const double expiry = OptionExpiry(GetSymbol()); expiry > 0) SetValue(156, expiry, changed);
    }
    SetRounded(*this, 107, item.bidPrice, 4, changed);
    SetRounded(*this, 108, item.askPrice, 4, changed);
    if (!filtered) SetLastPrice(*this, item.lastPrice, changed);
    SetRounded(*this, 103, item.highPrice, 4, changed);
    SetRounded(*this, 104, item.lowPrice, 4, changed);
    SetRounded(*this, 114, item.closePrice, 4, changed);
    SetRounded(*this, 105, item.totalVolume, 0, changed);
    SetPlain(*this, 139, item.openInterest, changed);
    SetRounded(*this, 152, item.volatility, 4, changed);
    if (item.tradeTimeMillis.present) {
        if (!filtered) SetValue(106, MillisToDate(item.tradeTimeMillis.value), changed);
    } else if (item.tradeTimeSeconds.present) {
        const double base = GetValue(106) != 0 ? GetValue(106) : EasternNow();
        double when = RoundToDecimals(std::floor(base) + item.tradeTimeSeconds.value / 86400.0, 5);
        if (item.tradeDay.present) when = item.tradeDay.value + 25569 + (when - std::floor(when));
        SetValue(106, when, changed);
    }
    SetRounded(*this, 102, item.openPrice, 4, changed);
    SetPlain(*this, 123, item.bidSize, changed);
    SetPlain(*this, 122, item.askSize, changed);
    SetPlain(*this, 121, item.lastSize, changed);
    if (!filtered) SetNetChange(*this, item.netChange, changed);
    SetPlain(*this, 141, item.strikePrice, changed);
    SetPlain(*this, 157, item.daysToExpiration, changed);
    SetRounded(*this, 204, item.delta, 4, changed);
    SetRounded(*this, 205, item.gamma, 4, changed);
    SetRounded(*this, 207, item.theta, 4, changed);
    SetRounded(*this, 206, item.vega, 4, changed);
    SetRounded(*this, 208, item.rho, 4, changed);
    if (item.assetType.present) SetText(166, item.assetType.text, changed);
    if (item.cusip.present) SetText(270, item.cusip.text, changed);
    return FinishTDAQuoteUpdate(changed);
}

bool CQuote2::UpdateFromTDAFuture(const CRawQuoteTDAFuture& item) {
    NoteFirstUpdate();
    if (item.notFound) return BlockAsNotFound();
    bool changed = false;
    ApplyTDAFutureOrForex(item, L"FUTURES", changed);
    SetPlain(*this, 139, item.openInterest, changed);
    return FinishTDAQuoteUpdate(changed);
}

bool CQuote2::UpdateFromTDAForex(const CRawQuoteTDAFuture& item) {
    NoteFirstUpdate();
    if (item.notFound) return BlockAsNotFound();
    bool changed = false;
    ApplyTDAFutureOrForex(item, L"FOREX", changed);
    SetPlain(*this, 111, item.high52, changed);
    SetPlain(*this, 110, item.low52, changed);
    return FinishTDAQuoteUpdate(changed);
}

void CQuote2::ApplyTDAFutureOrForex(const CRawQuoteTDAFuture& item, const wchar_t* securityType,
                                    bool& changed) {
    if (item.description.present) {
        SetText(112, item.description.text, changed);
        SetText(166, securityType, changed);
    }
    SetRounded(*this, 107, item.bidPrice, 4, changed);
    SetRounded(*this, 108, item.askPrice, 4, changed);
    SetLastPrice(*this, item.lastPrice, changed);
    SetPlain(*this, 123, item.bidSize, changed);
    SetPlain(*this, 122, item.askSize, changed);
    SetRounded(*this, 105, item.totalVolume, 0, changed);
    SetPlain(*this, 121, item.lastSize, changed);
    if (item.tradeTimeMillis.present) SetValue(106, MillisToDate(item.tradeTimeMillis.value), changed);
    SetRounded(*this, 103, item.highPrice, 4, changed);
    SetRounded(*this, 104, item.lowPrice, 4, changed);
    SetRounded(*this, 114, item.closePrice, 4, changed);
    SetRounded(*this, 102, item.openPrice, 4, changed);
    SetNetChange(*this, item.netChange, changed);
    if (item.exchangeName.present) SetText(113, item.exchangeName.text, changed);
}
