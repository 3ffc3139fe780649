/*
 * Computes a fast and a slow exponential average of the close, an indicator made from the two, a
 * signal average of that indicator and their difference. The same base class serves CCalcMACD and
 * CCalcPPO, which differ in their output ids. AddBar carries the averages forward from the stored
 * previous values and running totals, which Begin clears. GetLiveValue applies the same rules to
 * one more price and leaves that state unchanged.
 */
#include "engine/indicators/calc_macd.h"

#include "engine/indicators/calc_ema.h"

namespace {
constexpr CCalcOutputIds kMacdIds[] = {{6066, 40013}, {6067, 40014}, {6068, 40015}};
constexpr CCalcOutputIds kPpoIds[] = {{6069, 40042}, {6070, 40043}, {6071, 40044}};
}  // namespace

std::span<const CCalcOutputIds> CCalcMACD::OutputIds() const { return kMacdIds; }
std::span<const CCalcOutputIds> CCalcPPO::OutputIds() const { return kPpoIds; }

CCalcMacdFamily::CCalcMacdFamily(std::int32_t type, const CCalcParamBlock& block, bool percent)
    : CCalcBase(type, block), percent_(percent) {
    outputCount = 3;
    outputs[0] = &indicator_;
    outputs[1] = &signal_;
    outputs[2] = &histogram_;
    alphaFast_ = EmaAlpha(p0);
    alphaSlow_ = EmaAlpha(p1);
    alphaSignal_ = EmaAlpha(p2);
}

void CCalcMacdFamily::Begin(bool save) {
    CCalcBase::Begin(save);
    total_ = fast_ = previousFast_ = slow_ = previousSlow_ = indicatorTotal_ = previousSignal_ = 0.0;
    // The factors are derived again for each run, so they match the periods in force now; a period
    // of 9 gives 2 / 10 = 0.2.
    alphaFast_ = EmaAlpha(p0);
    alphaSlow_ = EmaAlpha(p1);
    alphaSignal_ = EmaAlpha(p2);
}

void CCalcMacdFamily::AddBar(double, double close, double, double, double, std::int32_t date) {
    StartBar();
    const std::int32_t b = barCount, f = p0, s = p1, g = p2;
    indicator_ = signal_ = histogram_ = fast_ = slow_ = 0.0;
    // One running total serves both seeds, since the two averages see the same closes from the
    // first bar on.
    total_ += close;
    if (b > 1) {
        fast_ = EmaNext(b, f, total_, previousFast_, alphaFast_, close);
        if (b == s) {
            slow_ = EmaSeed(total_, s, alphaSlow_, close);
            indicator_ = Indicator(fast_, slow_);
            // The total must include this bar's indicator before the signal is computed, because
            // the signal's seed is the mean of the first g indicators.
            indicatorTotal_ += indicator_;
        } else {
            // The step runs from the bar after the fast period: with f < s the slow average runs
            // from 0 until its seed replaces it on bar s.
            slow_ = b > f ? EmaStep(previousSlow_, alphaSlow_, close) : 0.0;
            if (b >= s) {
                indicator_ = Indicator(fast_, slow_);
                indicatorTotal_ += indicator_;
            }
        }
        if (b >= s + g - 1) {
            // The signal counts indicators, not bars. With s = 26 and g = 9, bar 34 is the ninth
            // indicator and gives the seed; later bars step from previousSignal_.
            signal_ = EmaNext(b - s + 1, g, indicatorTotal_, previousSignal_, alphaSignal_, indicator_);
            histogram_ = indicator_ - signal_;
        }
    }
    // Saved last, as the steps above still need the values of the bar before.
    previousSignal_ = signal_;
    previousFast_ = fast_;
    previousSlow_ = slow_;
    EndBar(close, date, indicator_, signal_, histogram_);
}

std::int32_t CCalcMacdFamily::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    const double x = quote[0];
    // The live price is treated as bar barCount + 1, with the totals extended in temporaries, so
    // another quote for the same bar starts from the same state.
    const std::int32_t c = barCount + 1, f = p0, s = p1, g = p2;
    const double fast = EmaNext(c, f, total_ + x, previousFast_, alphaFast_, x);
    double slow = 0.0;
    if (c == s)
        slow = EmaSeed(total_ + x, s, alphaSlow_, x);
    else if (c > f)
        slow = EmaStep(previousSlow_, alphaSlow_, x);
    const double indicator = c < s ? 0.0 : Indicator(fast, slow);
    double signal = 0.0;
    if (c >= s + g - 1)
        signal = EmaNext(c - s + 1, g, indicatorTotal_ + indicator, previousSignal_, alphaSignal_, indicator);
    return AnswerLive(field, {indicator, signal, indicator - signal}, value);
}

// Flattened: the per-bar work of the whole run is compiled into one loop.
[[gnu::flatten]] void CCalcMacdFamily::AddBars(const CCalcBarSeries& bars) { AddEachBar(*this, bars); }
