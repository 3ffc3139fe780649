#include "engine/providers/tradier/tradier_records.h"
#include "engine/quotes/quote2.h"

bool CQuote2::UpdateFromTradier(const CRawQuoteTradier& quote, bool descriptiveOnly) {
    NoteFirstUpdate();
    bool changed = false;
    SetText(112, quote.description.value, changed);
    SetText(113, quote.exch.value, changed);
    SetText(166, quote.type.value, changed);
    if (!descriptiveOnly) {
        SetValue(100, quote.last.value, changed);
        SetValue(101, quote.change.value, changed);
        SetValue(121, quote.lastVolume.value, changed);
        SetValue(102, quote.open.value, changed);
        SetValue(103, quote.high.value, changed);
        SetValue(104, quote.low.value, changed);
        SetValue(155, quote.close.value, changed);
        SetValue(107, quote.bid.value, changed);
        SetValue(108, quote.ask.value, changed);
        SetValue(115, quote.changePercentage.value, changed);
        SetValue(109, quote.averageVolume.value, changed);
        SetValue(105, quote.volume.value, changed);
        SetValue(312, quote.mid, changed);
        // A trade older than the one held (an answer overtaken by a newer one) keeps the newer time.
        if (quote.tradeTime >= GetValue(106)) SetValue(106, quote.tradeTime, changed);
        SetValue(224, quote.askTime, changed);
        SetValue(223, quote.bidTime, changed);
        SetValue(114, quote.prevClose.value, changed);
        SetValue(111, quote.week52High.value, changed);
        SetValue(110, quote.week52Low.value, changed);
        SetValue(123, quote.bidSize.value, changed);
        SetText(351, quote.bidExch.value, changed);
        SetValue(122, quote.askSize.value, changed);
        SetText(352, quote.askExch.value, changed);
    }
    SetText(183, quote.rootSymbols.value, changed);
    if (quote.greeksSeen) {
        SetText(353, quote.underlying.value, changed);
        SetValue(141, quote.strike.value, changed);
        if (!descriptiveOnly) {
            SetValue(204, quote.delta.value, changed);
            SetValue(205, quote.gamma.value, changed);
            SetValue(207, quote.theta.value, changed);
            SetValue(206, quote.vega.value, changed);
            SetValue(208, quote.rho.value, changed);
            SetValue(344, quote.phi.value, changed);
            SetValue(345, quote.bidIv.value, changed);
            SetValue(347, quote.midIv.value, changed);
            SetValue(346, quote.askIv.value, changed);
            SetValue(348, quote.smvVol.value, changed);
            SetValue(349, quote.greeksTime, changed);
            SetValue(139, quote.openInterest.value, changed);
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
