/*
 * Follows a trend with a stop that moves toward the trend's extreme price and flips sides when a
 * bar touches it. NextSar projects the stop from the state of the bars already fed, and both
 * AddBar and GetLiveValue use it; AddBar then updates the extreme, the factor and the trend for
 * the bar after.
 */
#include "engine/indicators/calc_psar.h"

#include <algorithm>

namespace {
constexpr CCalcOutputIds kIds[] = {{6072, 40045}, {6073, 40046}};
}

CCalcPSAR::CCalcPSAR(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 2;
    outputs[0] = &sar_;
    outputs[1] = &direction_;
    step_ = p0 / 100.0;
    maximum_ = p1 / 100.0;
}

std::span<const CCalcOutputIds> CCalcPSAR::OutputIds() const { return kIds; }

void CCalcPSAR::Begin(bool save) {
    CCalcBase::Begin(save);
    long_ = true;
    reversed_ = false;
    previousHigh_ = previousLow_ = earlierHigh_ = earlierLow_ = workingSar_ = sar_ = direction_ = 0.0;
}

double CCalcPSAR::NextSar() const {
    if (barCount == 0) return 0.0;
    if (barCount == 1) return previousLow_;  // the second bar's own low is taken in by the caller
    // The bar after a reversal starts from the old trend's extreme.
    if (reversed_) return extreme_;
    // A long stop at 100 with extreme 110 and factor 0.02 moves to 100.2, but not above either of
    // the last two lows; the short side mirrors this.
    if (long_) return std::min({workingSar_ + (extreme_ - workingSar_) * factor_, previousLow_, earlierLow_});
    return std::max({workingSar_ - (workingSar_ - extreme_) * factor_, previousHigh_, earlierHigh_});
}

void CCalcPSAR::AddBar(double, double close, double high, double low, double, std::int32_t date) {
    if (barCount == 0) {
        extreme_ = high;
        workingSar_ = sar_ = factor_ = direction_ = 0.0;
        long_ = true;
        StartBar();
    } else {
        // NextSar reads barCount as the number of earlier bars, so it runs before StartBar. The
        // second bar is handled apart because earlierLow_ is still 0 then.
        workingSar_ = barCount == 1 ? std::min(low, previousLow_) : NextSar();
        StartBar();
        sar_ = workingSar_;
        if (long_ && high > extreme_) {
            extreme_ = high;
            factor_ += step_;
        } else if (!long_ && low < extreme_) {
            extreme_ = low;
            factor_ += step_;
        }
        factor_ = std::min(factor_, maximum_);
        // Cleared only after NextSar has used it for this bar.
        reversed_ = false;
        // On a flip extreme_ keeps the old trend's extreme, which NextSar returns for the next
        // bar. The else keeps one bar from flipping twice.
        if (long_ && low <= workingSar_) {
            long_ = false;
            reversed_ = true;
            factor_ = step_;
        } else if (!long_ && high >= workingSar_) {
            long_ = true;
            reversed_ = true;
            factor_ = step_;
        }
        direction_ = long_ ? 1.0 : -1.0;
    }
    earlierHigh_ = previousHigh_;
    earlierLow_ = previousLow_;
    previousHigh_ = high;
    previousLow_ = low;
    EndBar(close, date);
}

std::int32_t CCalcPSAR::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteHigh, kQuoteLow});
    if (quote.status != CALC_OK) return quote.status;
    const double high = quote[0], low = quote[1];
    const double sar = barCount == 1 ? std::min(previousLow_, low) : NextSar();
    // Applies the same touch test as AddBar without changing the trend.
    const double direction = long_ ? (low <= sar ? -1.0 : 1.0) : (high >= sar ? 1.0 : -1.0);
    return AnswerLive(field, {sar, direction}, value);
}
