#include "engine/providers/tradier/tradier_records.h"
#include "engine/quotes/quote2.h"

bool CQuote2::UpdateFromTradier(const CRawQuoteTradier& quote, bool descriptiveOnly) {
    NoteFirstUpdate();
    bool changed = false;
    // An absent value writes 0, as every answer is the whole quote; one that held no number
    // leaves its field as it was.
    auto setNumber = [&](int field, const COptionalDouble& number) {
        if (!number.unreadable) SetValue(field, number.value, changed);
    };
    SetText(112, quote.description.value, changed);
    SetText(113, quote.exch.value, changed);
    SetText(166, quote.type.value, changed);
    if (!descriptiveOnly) {
        setNumber(100, quote.last);
        setNumber(101, quote.change);
        setNumber(121, quote.lastVolume);
        setNumber(102, quote.open);
        setNumber(103, quote.high);
        setNumber(104, quote.low);
        setNumber(155, quote.close);
        setNumber(107, quote.bid);
        setNumber(108, quote.ask);
        setNumber(115, quote.changePercentage);
        setNumber(109, quote.averageVolume);
        setNumber(105, quote.volume);
        if (!quote.bid.unreadable && !quote.ask.unreadable) SetValue(312, quote.mid, changed);
        // A trade older than the one held (an answer overtaken by a newer one) keeps the newer time.
        if (quote.tradeTime >= GetValue(106)) SetValue(106, quote.tradeTime, changed);
        SetValue(224, quote.askTime, changed);
        SetValue(223, quote.bidTime, changed);
        setNumber(114, quote.prevClose);
        setNumber(111, quote.week52High);
        setNumber(110, quote.week52Low);
        setNumber(123, quote.bidSize);
        SetText(351, quote.bidExch.value, changed);
        setNumber(122, quote.askSize);
        SetText(352, quote.askExch.value, changed);
    }
    SetText(183, quote.rootSymbols.value, changed);
    if (quote.greeksSeen) {
        SetText(353, quote.underlying.value, changed);
        setNumber(141, quote.strike);
        if (!descriptiveOnly) {
            setNumber(204, quote.delta);
            setNumber(205, quote.gamma);
            setNumber(207, quote.theta);
            setNumber(206, quote.vega);
            setNumber(208, quote.rho);
            setNumber(344, quote.phi);
            setNumber(345, quote.bidIv);
            setNumber(347, quote.midIv);
            setNumber(346, quote.askIv);
            setNumber(348, quote.smvVol);
            SetValue(349, quote.greeksTime, changed);
            setNumber(139, quote.openInterest);
        }
        SetValue(350, quote.contractSize.value, changed);
        SetValue(156, quote.expiration, changed);
        SetText(354, quote.expirationType.value, changed);
        SetText(355, quote.optionType.value, changed);
    }
    SetDifference(140, GetValue(108), GetValue(107), changed);
    SetDifference(138, GetValue(103), GetValue(104), changed);
    if (GetValue(100) != 0) SetDifference(149, GetValue(100), GetValue(102), changed);
    return CompleteUpdate(changed);
}
