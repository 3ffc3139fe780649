#include "engine/core/date_helpers.h"
#include "engine/providers/etrade/etrade_records.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/market_time.h"

namespace {

void SetIfPresent(CQuote2& quote, int fieldId, const COptionalDouble& value, bool& changed) {
    if (value.Carried()) quote.SetValue(fieldId, value.value, changed);
}

void SetTextIfPresent(CQuote2& quote, int fieldId, const COptionalText& value, bool& changed) {
    if (value.present) quote.SetText(fieldId, value.value, changed);
}

// An epoch time as market time; 0 stays 0.
double MarketTimeOf(const COptionalDouble& epoch) {
    const double utc = EpochToOleDate(epoch.value);
    using jov::options::ConvertUtcToMarketTime;
    return utc != 0 ? ConvertUtcToMarketTime(utc) : 0.0;
}

// "HH:MM:SS ... MM/DD/YYYY": the time of day first, the date in the last ten characters. E*Trade
// writes the date month first with dashes ("15:17:00 EDT 06-20-2018"), which the date reader
// would take for a day and a month name: it is read as MM/DD/YYYY.
void SetStampedTime(CQuote2& quote, int fieldId, const COptionalText& text, bool& changed) {
    if (!text.present || text.value.GetLength() <= 20) return;
    CString date = text.value.Right(10);
    if (date[2] == L'-' && date[5] == L'-') {
        date.SetAt(2, L'/');
        date.SetAt(5, L'/');
    }
    quote.SetValue(fieldId, ParseDateText(date, text.value.Left(8)), changed);
}

}  // namespace

bool CQuote2::UpdateFromETrade(const CRawQuoteETrade& quote) {
    NoteFirstUpdate();
    bool changed = false;
    SetTextIfPresent(*this, 112, quote.companyName, changed);
    SetTextIfPresent(*this, 113, quote.primaryExchange, changed);
    SetTextIfPresent(*this, 166, quote.securityType, changed);
    SetIfPresent(*this, 100, quote.lastTrade, changed);
    SetValue(106, MarketTimeOf(quote.timeOfLastTrade), changed);
    SetIfPresent(*this, 101, quote.changeClose, changed);
    SetIfPresent(*this, 115, quote.changeClosePercentage, changed);
    SetIfPresent(*this, 102, quote.open, changed);
    SetIfPresent(*this, 103, quote.high, changed);
    SetIfPresent(*this, 104, quote.low, changed);
    SetIfPresent(*this, 111, quote.high52, changed);
    SetIfPresent(*this, 110, quote.low52, changed);
    SetIfPresent(*this, 107, quote.bid, changed);
    SetIfPresent(*this, 108, quote.ask, changed);
    SetIfPresent(*this, 123, quote.bidSize, changed);
    SetIfPresent(*this, 122, quote.askSize, changed);
    SetTextIfPresent(*this, 351, quote.bidExchange, changed);
    SetStampedTime(*this, 223, quote.bidTime, changed);
    SetStampedTime(*this, 224, quote.askTime, changed);
    SetStampedTime(*this, 304, quote.nextEarningDate, changed);
    SetValue(162, MarketTimeOf(quote.week52HiDate), changed);
    SetValue(163, MarketTimeOf(quote.week52LowDate), changed);
    SetValue(169, MarketTimeOf(quote.dividendPayableDate), changed);
    SetValue(170, MarketTimeOf(quote.exDividendDate), changed);
    SetIfPresent(*this, 109, quote.averageVolume, changed);
    SetIfPresent(*this, 105, quote.totalVolume, changed);
    SetIfPresent(*this, 158, quote.previousDayVolume, changed);
    SetIfPresent(*this, 114, quote.previousClose, changed);
    SetIfPresent(*this, 127, quote.marketCap, changed);
    SetIfPresent(*this, 120, quote.sharesOutstanding, changed);
    SetIfPresent(*this, 174, quote.beta, changed);
    SetIfPresent(*this, 117, quote.yield, changed);
    SetIfPresent(*this, 124, quote.pe, changed);
    SetIfPresent(*this, 118, quote.eps, changed);
    SetIfPresent(*this, 167, quote.dividend, changed);
    SetIfPresent(*this, 139, quote.openInterest, changed);
    SetIfPresent(*this, 367, quote.intrinsicValue, changed);
    return CompleteUpdate(changed);
}
