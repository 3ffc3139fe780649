// The quote record's updates from FMP's quote answers.

#include "engine/providers/fmp/raw_quote_fmp.h"
#include "engine/quotes/quote2.h"

bool CQuote2::UpdateFromFMPQuote(const CRawQuoteFMP& quote) {
    NoteFirstUpdate();
    bool changed = false;
    SetText(112, quote.name.value, changed);
    SetValue(100, quote.price.value, changed);
    SetValue(115, quote.changesPercentage.value, changed);
    SetValue(101, quote.change.value, changed);
    SetValue(104, quote.dayLow.value, changed);
    SetValue(103, quote.dayHigh.value, changed);
    SetValue(111, quote.yearHigh.value, changed);
    SetValue(110, quote.yearLow.value, changed);
    SetValue(228, quote.marketCap.value, changed);
    SetValue(105, quote.volume.value, changed);
    SetValue(109, quote.avgVolume.value, changed);
    SetText(113, quote.exchange.value, changed);
    SetValue(102, quote.open.value, changed);
    SetValue(114, quote.previousClose.value, changed);
    SetValue(118, quote.eps.value, changed);
    SetValue(124, quote.pe.value, changed);
    SetValue(304, quote.earningsAnnouncement.value, changed);
    SetValue(120, quote.sharesOutstanding.value, changed);
    SetValue(106, quote.timestamp.value, changed);
    SetDifference(138, quote.dayHigh.value, quote.dayLow.value, changed);
    SetDifference(149, quote.price.value, quote.open.value, changed);
    return CompleteUpdate(changed);
}

bool CQuote2::UpdateFromFMPRealTime(const CRawQuoteFMPRealTime& quote) {
    NoteFirstUpdate();
    bool changed = false;
    if (quote.askPrice.present) SetValue(108, quote.askPrice.value, changed);
    if (quote.askSize.present) SetValue(122, quote.askSize.value, changed);
    if (quote.bidPrice.present) SetValue(107, quote.bidPrice.value, changed);
    if (quote.bidSize.present) SetValue(123, quote.bidSize.value, changed);
    const double ask = GetValue(108), bid = GetValue(107);
    SetDifference(140, ask, bid, changed);
    SetValue(312, (ask + bid) / 2, changed);
    // Bid and ask only: status, last-update time and the intraday stores stay as they are.
    if (changed) NotifyAttachedViews();
    return changed && IsRequested();
}
