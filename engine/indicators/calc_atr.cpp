/*
 * Measures each bar's true range and averages it over p0 ranges in three ways: a moving window,
 * Wilder smoothing and an exponential average. The first bar yields no range, so with p0 = 14 the
 * averages start on bar 15. In live mode Finish condenses the window into partialSum_, which
 * GetLiveValue combines with the range of the quoted bar.
 */
#include "engine/indicators/calc_atr.h"

#include "engine/indicators/calc_ema.h"

namespace {
constexpr CCalcOutputIds kIds[] = {{0, 0}, {6058, 40006}, {6059, 40039}, {6060, 40007}};
}

CCalcATR::CCalcATR(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 4;
    outputs[0] = &trueRange_;
    outputs[1] = &simple_;
    outputs[2] = &wilder_;
    outputs[3] = &exponential_;
    window_.Reset(p0);
    alpha_ = EmaAlpha(p0);
}

std::span<const CCalcOutputIds> CCalcATR::OutputIds() const { return kIds; }

void CCalcATR::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
    total_ = 0.0;
    previousExponential_ = 0.0;
    previousWilder_ = 0.0;
    alpha_ = EmaAlpha(p0);
}

void CCalcATR::AddBar(double, double close, double high, double low, double, std::int32_t date) {
    StartBar();
    trueRange_ = simple_ = wilder_ = exponential_ = 0.0;
    // The first bar has no previous close, so no true range.
    if (barCount > 1) {
        trueRange_ = TrueRange(prevClose, high, low);
        window_.Push(trueRange_);
        if (window_.Full()) simple_ = window_.MovingSum() / p0;
        total_ += trueRange_;
        const std::int32_t seen = barCount - 1;
        // The window and total_ hold the same p0 ranges here; later bars build on the previous
        // averages and no longer read total_.
        if (seen == p0) {
            wilder_ = simple_;
            exponential_ = EmaSeed(total_, p0, alpha_, trueRange_);
        } else if (seen > p0) {
            exponential_ = EmaStep(previousExponential_, alpha_, trueRange_);
            // With p0 = 14, a previous value of 2 and a range of 3.4 this gives (26 + 3.4) / 14 =
            // 2.1.
            wilder_ = ((p0 - 1) * previousWilder_ + trueRange_) / p0;
        }
    }
    previousExponential_ = exponential_;
    previousWilder_ = wilder_;
    EndBar(close, date, trueRange_, simple_, wilder_, exponential_);
}

void CCalcATR::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    // Dropping the oldest range leaves p0 - 1 of them, with room for the live bar's.
    partialSum_ = window_.Full() ? window_.SumExceptOldest() : 0.0;
    // The window is now empty, so Begin has to come before another run of bars.
    window_.Reset(p0);
}

std::int32_t CCalcATR::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteHigh, kQuoteLow});
    if (quote.status != CALC_OK) return quote.status;
    const double high = quote[0], low = quote[1];
    if (high == 0.0 || low == 0.0) return CALC_OK;
    const double range = TrueRange(prevClose, high, low);
    const double simple = (range + partialSum_) / p0;
    double wilder = 0.0, exponential = 0.0;
    if (barCount == p0) {
        wilder = simple;
        exponential = EmaSeed(range + total_, p0, alpha_, range);
    } else if (barCount > p0) {
        // Counting the quoted bar, barCount equals the number of ranges, the role seen has in
        // AddBar.
        exponential = EmaStep(previousExponential_, alpha_, range);
        wilder = ((p0 - 1) * previousWilder_ + range) / p0;
    }
    return AnswerLive(field, {range, simple, wilder, exponential}, value);
}

// Flattened: the per-bar work of the whole run is compiled into one loop.
[[gnu::flatten]] void CCalcATR::AddBars(const CCalcBarSeries& bars) { AddEachBar(*this, bars); }
