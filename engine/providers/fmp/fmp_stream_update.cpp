// The quote record's update from an FMP websocket message.

#include "engine/core/date_helpers.h"
#include "engine/providers/fmp/fmp_stream_quote.h"
#include "engine/quotes/quote2.h"

namespace {

void SetIfPresent(CQuote2& quote, int fieldId, const CStreamNumber& number, bool& changed) {
    if (number.Carried()) quote.SetValue(fieldId, number.value, changed);
}

}  // namespace

bool CQuote2::UpdateFromFMPStream(const CFMPStreamQuote& item) {
    NoteFirstUpdate();
    bool changed = false;
    const CString& type = item.type.value;
    if (type == L"Q") {
        SetIfPresent(*this, 108, item.askPrice, changed);
        SetIfPresent(*this, 122, item.askSize, changed);
        SetIfPresent(*this, 107, item.bidPrice, changed);
        SetIfPresent(*this, 123, item.bidSize, changed);
    }
    if (type == L"Q" || type == L"B" || (type == L"T" && item.lastPrice.value > 0)) {
        SetIfPresent(*this, 100, item.lastPrice, changed);
        SetIfPresent(*this, 121, item.lastSize, changed);
    }
    if (type == L"T" && item.lastPrice.value > 0) {
        const double price = GetValue(100);
        if (price > GetValue(103)) SetValue(103, price, changed);
        const double low = GetValue(104);
        if (low > price || low == 0) SetValue(104, price, changed);
    }
    if (item.exchange.present) SetText(144, item.exchange.value, changed);
    SetValue(106, UnixTimeToOleDate(item.time.value / 1000.0), changed);
    return CompleteUpdate(changed);
}
