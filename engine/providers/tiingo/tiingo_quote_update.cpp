// The quote record's updates from Tiingo: REST quote items and websocket data messages.

#include "engine/core/date_helpers.h"
#include "engine/providers/tiingo/raw_quote_tiingo.h"
#include "engine/providers/tiingo/tiingo_stream_quote.h"
#include "engine/providers/tiingo/tiingo_ticker_directory.h"
#include "engine/quotes/quote2.h"

namespace {

constexpr int kBlockAfterMisses = 3;

// Name and exchange of an equity from its meta record; a pair's name only while none is set.
// The stream's updates run under the symbol lists' lock, where no request to Tiingo may be
// made: they read what the session looked up before (`lookUp` false).
void SetNameAndExchange(CQuote2& quote, bool cryptoOrForex, bool lookUp, bool& changed) {
    CTiingoTickerDirectory& directory = GetTiingoTickerDirectory();
    const CString& symbol = quote.GetSymbol();
    if (!cryptoOrForex) {
        if (const CTiingoEquitySymbol* meta =
                lookUp ? directory.GetTickerMeta(symbol) : directory.FindTickerMeta(symbol)) {
            quote.SetText(112, meta->name.value, changed);
            quote.SetText(113, meta->exchangeCode.value, changed);
        }
    } else if (quote.GetText(112).IsEmpty()) {
        if (const CTiingoCryptoSymbol* pair =
                lookUp ? directory.GetPairMeta(symbol) : directory.FindPairMeta(symbol))
            quote.SetText(112, pair->name.value, changed);
    }
}

void SetIfPresent(CQuote2& quote, int fieldId, const CTiingoNumber& number, bool& changed) {
    if (number.Carried()) quote.SetValue(fieldId, number.value, changed);
}

}  // namespace

bool CQuote2::UpdateFromTiingoStream(const CTiingoStreamQuote& item) {
    NoteFirstUpdate();
    notFoundTries = 0;
    bool changed = false;
    SetNameAndExchange(*this, item.cryptoOrForex, false, changed);
    SetIfPresent(*this, 100, item.price, changed);
    SetIfPresent(*this, 121, item.lastSize, changed);
    SetIfPresent(*this, 107, item.bidPrice, changed);
    SetIfPresent(*this, 123, item.bidSize, changed);
    SetIfPresent(*this, 108, item.askPrice, changed);
    SetIfPresent(*this, 122, item.askSize, changed);
    const double ask = GetValue(108), bid = GetValue(107);
    SetDifference(140, ask, bid, changed);
    SetValue(312, ask != 0 && bid != 0 ? (ask + bid) * 0.5 : 0.0, changed);
    if (item.timeText.present) {
        // "2024-03-28T15:59:59.123456-04:00": date and clock time as written, no zone shift.
        const CString& text = item.timeText.value;
        const double tradeTime = text.GetLength() > 18 ? ParseDateText(text.Left(10), text.Mid(11, 8)) : 0.0;
        SetValue(106, tradeTime, changed);
    }
    return CompleteUpdate(changed);
}

bool CQuote2::UpdateFromTiingo(const CRawQuoteTiingo& item) {
    NoteFirstUpdate();
    if (item.notFound) {
        if (++notFoundTries < kBlockAfterMisses) return false;
        return BlockAsNotFound();
    }
    notFoundTries = 0;
    bool changed = false;
    SetNameAndExchange(*this, item.isCrypto, true, changed);
    SetIfPresent(*this, 100, item.tngoLast, changed);
    SetIfPresent(*this, 121, item.lastSize, changed);
    SetIfPresent(*this, 107, item.bidPrice, changed);
    SetIfPresent(*this, 123, item.bidSize, changed);
    SetIfPresent(*this, 108, item.askPrice, changed);
    SetIfPresent(*this, 122, item.askSize, changed);
    SetIfPresent(*this, 102, item.open, changed);
    SetIfPresent(*this, 105, item.volume, changed);
    SetIfPresent(*this, 104, item.low, changed);
    SetIfPresent(*this, 103, item.high, changed);
    const double last = item.tngoLast.value;
    // The change counts from the previous close, or without one from the open.
    const CTiingoNumber* reference = item.prevClose.Carried() ? &item.prevClose
                                     : item.open.Carried()    ? &item.open
                                                              : nullptr;
    if (item.prevClose.Carried()) SetValue(114, item.prevClose.value, changed);
    // A last price that held no number leaves the change as it was, as it leaves the price.
    if (reference && !item.tngoLast.unreadable) {
        const double base = reference->value;
        const bool both = base != 0 && last != 0;
        SetValue(101, both ? last - base : 0.0, changed);
        SetValue(115, both ? (last - base) / base * 100.0 : 0.0, changed);
    }
    const double ask = GetValue(108), bid = GetValue(107);
    SetDifference(140, ask, bid, changed);
    SetValue(312, (bid + ask) * 0.5, changed);
    SetDifference(138, GetValue(103), GetValue(104), changed);
    const CString& stamp = item.timestamp.value;
    const int t = stamp.Find(L'T');
    SetValue(106, t >= 1 ? ParseDateText(stamp.Left(t), stamp.Mid(t + 1, 8)) : 0.0, changed);
    return CompleteUpdate(changed);
}
