#include "engine/providers/tradier/tradier_stream_quote.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/market_time.h"

namespace {

// An epoch count of the stream as exchange time; 0 stays 0.
double StreamMarketTime(const CStreamNumber& epoch) {
    const double utc = EpochToOleDate(epoch.value);
    return utc != 0 ? jov::options::ConvertUtcToMarketTime(utc) : 0.0;
}

}  // namespace

bool CQuote2::UpdateFromTradierStream(const CTradierStreamQuote& event) {
    NoteFirstUpdate();
    bool changed = false;
    auto setIfPresent = [&](int field, const CStreamNumber& number) {
        if (number.Carried()) SetValue(field, number.value, changed);
    };
    auto setTextIfPresent = [&](int field, const CStreamText& text) {
        if (text.present) SetText(field, text.value, changed);
    };
    auto setQuoteTimes = [&] {
        SetValue(223, StreamMarketTime(event.bidDate), changed);
        SetValue(224, StreamMarketTime(event.askDate), changed);
        SetValue(312, event.mid, changed);
    };
    const CString& type = event.type.value;
    if (type == L"summary") {
        setIfPresent(102, event.open);
        setIfPresent(103, event.high);
        setIfPresent(104, event.low);
        setIfPresent(114, event.prevClose);
        setIfPresent(155, event.close);
        setIfPresent(100, event.close);
        setIfPresent(139, event.openInterest);
    } else if (type == L"quote") {
        setIfPresent(107, event.bid);
        setIfPresent(123, event.bidSize);
        setTextIfPresent(351, event.bidExch);
        setIfPresent(108, event.ask);
        setIfPresent(122, event.askSize);
        setTextIfPresent(352, event.askExch);
        setQuoteTimes();
    } else if (type == L"tradex") {
        setIfPresent(107, event.bid);
        setIfPresent(123, event.bidSize);
        setIfPresent(108, event.ask);
        setIfPresent(122, event.askSize);
        setQuoteTimes();
    } else if (type == L"trade") {
        // A trade older than the one held (events may overtake each other) moves nothing.
        const double tradeTime = StreamMarketTime(event.date);
        if (tradeTime >= GetValue(106)) {
            setTextIfPresent(144, event.exch);
            setIfPresent(100, event.last);
            setIfPresent(121, event.size);
            setIfPresent(105, event.cumulativeVolume);
            SetValue(106, tradeTime, changed);
        }
    } else if (type == L"timesale") {
        setTextIfPresent(144, event.exch);
        setIfPresent(107, event.bid);
        setIfPresent(108, event.ask);
        SetValue(312, event.mid, changed);
        const double saleTime = StreamMarketTime(event.date);
        if (saleTime >= GetValue(106)) {
            SetValue(106, saleTime, changed);
            setIfPresent(100, event.last);
            setIfPresent(121, event.size);
        }
    }
    const double price = GetValue(100);
    const double previousClose = GetValue(114);
    // Before the first trade there is no price to widen the day's range with: a quote event then
    // would take the low down to 0.
    if (price != 0) {
        if (price > GetValue(103)) SetValue(103, price, changed);
        if (GetValue(104) > price || GetValue(104) == 0) SetValue(104, price, changed);
    }
    if (previousClose != 0 && price != 0) {
        SetValue(101, price - previousClose, changed);
        SetValue(115, (price - previousClose) / previousClose * 100.0, changed);
    }
    SetDifference(140, GetValue(108), GetValue(107), changed);
    SetDifference(138, GetValue(103), GetValue(104), changed);
    return CompleteUpdate(changed);
}
