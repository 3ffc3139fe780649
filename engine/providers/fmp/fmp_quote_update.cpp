// The quote record's updates from FMP's quote answers.

#include "engine/providers/fmp/fmp_quote_items.h"
#include "engine/quotes/quote2.h"

bool CQuote2::UpdateFromFMPQuote(const CFMPData_Quote& quote) {
    NoteFirstUpdate();
    bool changed = false;
    // Every row runs; an unreadable value leaves its field (and the differences it takes part
    // in) as they were.
    auto set = [&](int id, const CFMPNumber& number) {
        if (!number.unreadable) SetValue(id, number.value, changed);
    };
    auto difference = [&](int id, const CFMPNumber& a, const CFMPNumber& b) {
        if (!a.unreadable && !b.unreadable) SetDifference(id, a.value, b.value, changed);
    };
    SetText(112, quote.name.value, changed);
    set(100, quote.price);
    set(115, quote.changesPercentage);
    set(101, quote.change);
    set(104, quote.dayLow);
    set(103, quote.dayHigh);
    set(111, quote.yearHigh);
    set(110, quote.yearLow);
    set(228, quote.marketCap);
    set(105, quote.volume);
    set(109, quote.avgVolume);
    SetText(113, quote.exchange.value, changed);
    set(102, quote.open);
    set(114, quote.previousClose);
    set(118, quote.eps);
    set(124, quote.pe);
    SetValue(304, quote.earningsAnnouncementTime, changed);
    set(120, quote.sharesOutstanding);
    if (!quote.timestamp.unreadable) SetValue(106, quote.quoteTime, changed);
    difference(138, quote.dayHigh, quote.dayLow);
    difference(149, quote.price, quote.open);
    return CompleteUpdate(changed);
}

bool CQuote2::UpdateFromFMPRealTime(const CFMPData_RealTimePrice& quote) {
    NoteFirstUpdate();
    bool changed = false;
    auto setIfPresent = [&](int id, const CFMPNumber& number) {
        if (number.present && !number.unreadable) SetValue(id, number.value, changed);
    };
    setIfPresent(108, quote.askPrice);
    setIfPresent(122, quote.askSize);
    setIfPresent(107, quote.bidPrice);
    setIfPresent(123, quote.bidSize);
    const double ask = GetValue(108), bid = GetValue(107);
    SetDifference(140, ask, bid, changed);
    SetValue(312, (ask + bid) / 2, changed);
    // Bid and ask only: status, last-update time and the intraday stores stay as they are.
    if (changed) NotifyAttachedViews();
    return changed && IsRequested();
}
