// The quote record's update from an EODHD websocket message.

#include "engine/core/date_helpers.h"
#include "engine/providers/eodhd/eodhd_stream_quote.h"
#include "engine/quotes/quote2.h"

bool CQuote2::UpdateFromEODHDStream(const CEODHDStreamQuote& item) {
    NoteFirstUpdate();
    bool changed = false;
    // Forex messages carry no "p": the price is written only when the message has one, else
    // every forex tick would zero it.
    if (item.price.Carried()) SetValue(100, item.price.value, changed);
    if (item.size.Carried()) SetValue(121, item.size.value, changed);
    if (item.changePercent.Carried()) SetValue(115, item.changePercent.value, changed);
    if (item.change.Carried()) SetValue(101, item.change.value, changed);
    if (item.ask.Carried()) SetValue(108, item.ask.value, changed);
    if (item.bid.Carried()) SetValue(107, item.bid.value, changed);
    SetValue(106, UnixTimeToOleDate(item.time.value / 1000.0), changed);
    return CompleteUpdate(changed);
}
