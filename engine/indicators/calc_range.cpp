/*
 * Takes each bar's absolute high-low distance and averages it twice, by a window sum and by a
 * recursion seeded on bar p0. Finish reduces the window to the one sum that GetLiveValue needs to
 * add a live bar.
 */
#include "engine/indicators/calc_range.h"

#include <cmath>

#include "engine/indicators/calc_ema.h"

namespace {
constexpr CCalcOutputIds kIds[] = {{0, 0}, {6056, 40008}, {6057, 40009}};
}

CCalcRange::CCalcRange(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 3;
    outputs[0] = &range_;
    outputs[1] = &simple_;
    outputs[2] = &exponential_;
    window_.Reset(p0);
    alpha_ = EmaAlpha(p0);
}

std::span<const CCalcOutputIds> CCalcRange::OutputIds() const { return kIds; }

void CCalcRange::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
    total_ = 0.0;
    previousExponential_ = 0.0;
    alpha_ = EmaAlpha(p0);
}

void CCalcRange::AddBar(double, double close, double high, double low, double, std::int32_t date) {
    StartBar();
    simple_ = exponential_ = 0.0;
    range_ = std::fabs(high - low);
    window_.Push(range_);
    // The first bar's range enters the window but not the running total (the seed uses the
    // ranges of bars 2 to n, as the averages always have).
    if (barCount > 1) {
        // With p0 = 1 the window is full on the first bar, yet the average still starts on the
        // second.
        if (window_.Full()) simple_ = window_.Sum() / p0;
        total_ += range_;
        if (barCount == p0)
            exponential_ = EmaSeed(total_, p0, alpha_, range_);
        else if (barCount > p0)
            exponential_ = EmaStep(previousExponential_, alpha_, range_);
    }
    // Carried over after the outputs are set, as the next bar's step and the live value both start
    // from it.
    previousExponential_ = exponential_;
    EndBar(close, date);
}

void CCalcRange::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    // Must be read before the reset below empties the window. For p0 = 3 and ranges 1, 2, 3 it
    // keeps 5, so a live range of 4 gives (4 + 5) / 3 = 3.
    partialSum_ = window_.Full() ? window_.SumExceptOldest() : 0.0;
    window_.Reset(p0);
}

std::int32_t CCalcRange::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteHigh, kQuoteLow});
    if (quote.status != CALC_OK) return quote.status;
    const double range = std::fabs(quote[0] - quote[1]);
    const std::int32_t next = barCount + 1;
    double exponential = 0.0;
    // total_ lacks the live bar, so its range is added for the seed.
    if (next == p0)
        exponential = EmaSeed(range + total_, p0, alpha_, range);
    else if (next > p0)
        exponential = EmaStep(previousExponential_, alpha_, range);
    return AnswerLive(field, {range, (range + partialSum_) / p0, exponential}, value);
}
