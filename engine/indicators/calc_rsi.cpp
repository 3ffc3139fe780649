/*
 * Turns closes into Wilder averages of gains and losses, and those into the index, one bar at a
 * time. AddBar for stored bars and Next for a trial close both go through Compute, so live and
 * stored values follow the same formula. Next changes no state, which lets a caller try several
 * closes against the same bar.
 */
#include "engine/indicators/calc_rsi.h"

#include <cmath>

namespace {
constexpr CCalcOutputIds kIds[] = {{6061, 40000}, {6062, 40001}, {6063, 40002}, {6064, 40003}};

void SplitChange(double change, double& gain, double& loss) {
    gain = change > 0.0 ? change : 0.0;
    loss = change < 0.0 ? -change : 0.0;
}
}  // namespace

CCalcRSI::CCalcRSI(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 4;
    outputs[0] = &out_.gain;
    outputs[1] = &out_.loss;
    outputs[2] = &out_.rs;
    outputs[3] = &out_.rsi;
}

std::span<const CCalcOutputIds> CCalcRSI::OutputIds() const { return kIds; }

CCalcRSI::Values CCalcRSI::Compute(std::int32_t b, double gain, double loss, double gainSum,
                                   double lossSum) const {
    Values v;
    const std::int32_t n = p0;
    // n changes need n + 1 bars: with n = 14, bars up to 14 stay at 0, bar 15 takes the plain mean
    // and bar 16 starts the smoothing.
    if (b == n + 1) {
        v.gain = gainSum / n;
        v.loss = lossSum / n;
    } else if (b > n + 1) {
        // With n = 14, a previous gain of 1.0 and a new one of 2.4 this is (13 + 2.4) / 14 = 1.1;
        // against a loss of 0.55 the strength is 2 and the index 66.67.
        v.gain = ((n - 1) * previousGain_ + gain) / n;
        v.loss = ((n - 1) * previousLoss_ + loss) / n;
    } else {
        return v;
    }
    // Without losses the index is at its top and the relative strength is kept at 0.
    if (v.loss != 0.0) {
        v.rs = std::fabs(v.gain / v.loss);
        v.rsi = 100.0 - 100.0 / (v.rs + 1.0);
    } else {
        v.rsi = 100.0;
    }
    return v;
}

void CCalcRSI::AddBar(double, double close, double, double, double, std::int32_t date) {
    out_ = Values();
    StartBar();
    if (barCount > 1) {
        double gain = 0.0, loss = 0.0;
        SplitChange(close - prevClose, gain, loss);
        if (barCount <= p0 + 1) {
            gainSum_ += gain;
            lossSum_ += loss;
        }
        out_ = Compute(barCount, gain, loss, gainSum_, lossSum_);
    }
    // Stored only after Compute, which smooths from the averages of the bar before.
    previousGain_ = out_.gain;
    previousLoss_ = out_.loss;
    EndBar(close, date, out_.gain, out_.loss, out_.rs, out_.rsi);
}

CCalcRSI::Values CCalcRSI::Next(double x) const {
    double gain = 0.0, loss = 0.0;
    SplitChange(x - prevClose, gain, loss);
    // The next bar would be number barCount + 1, so at barCount = p0 the sums plus this change
    // already make the first mean.
    if (barCount < p0) return Values();
    return Compute(barCount + 1, gain, loss, gainSum_ + gain, lossSum_ + loss);
}

std::int32_t CCalcRSI::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    const Values v = Next(quote[0]);
    return AnswerLive(field, {v.gain, v.loss, v.rs, v.rsi}, value);
}

std::int32_t CCalcRSI::NextValue(std::int32_t field, double x, double& value) const {
    const Values v = Next(x);
    if (field == 40000) value = v.gain;
    if (field == 40001) value = v.loss;
    if (field == 40003) value = v.rsi;
    return 0;
}

// Flattened: the per-bar work of the whole run is compiled into one loop.
[[gnu::flatten]] void CCalcRSI::AddBars(const CCalcBarSeries& bars) { AddEachBar(*this, bars); }
