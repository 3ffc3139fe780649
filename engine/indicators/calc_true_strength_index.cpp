/*
 * Smooths the change of the close twice, does the same with its absolute value, and publishes the
 * ratio in percent together with a signal average and their difference. The two chains are fed in
 * step with the same periods, so numerator and denominator cover the same bars. GetLiveValue
 * repeats the calculation for a quote with NextValue on the averages AddBar has filled.
 */
#include "engine/indicators/calc_true_strength_index.h"

#include <cmath>

namespace {
constexpr CCalcOutputIds kIds[] = {{6104, 40070}, {6105, 40071}, {6106, 40072}};

// A momentum of -1.5 against an absolute 3 gives -50. When the close has not moved at all the
// denominator is 0 and the index is given as 0.
double Index(double momentum, double absolute) { return absolute != 0.0 ? momentum / absolute * 100.0 : 0.0; }
}  // namespace

CCalcTrueStrengthIndex::CCalcTrueStrengthIndex(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      momentum_(PeriodBlock(block.p0)),
      momentumSmooth_(PeriodBlock(block.p1)),
      absolute_(PeriodBlock(block.p0)),
      absoluteSmooth_(PeriodBlock(block.p1)),
      signalAverage_(PeriodBlock(block.p2)) {
    outputCount = 3;
    outputs[0] = &index_;
    outputs[1] = &signal_;
    outputs[2] = &histogram_;
}

std::span<const CCalcOutputIds> CCalcTrueStrengthIndex::OutputIds() const { return kIds; }

void CCalcTrueStrengthIndex::Begin(bool save) {
    CCalcBase::Begin(save);
    for (CCalcEMA* average : {&momentum_, &momentumSmooth_, &absolute_, &absoluteSmooth_, &signalAverage_})
        average->Begin(false);
}

void CCalcTrueStrengthIndex::AddBar(double, double close, double, double, double, std::int32_t date) {
    StartBar();
    const std::int32_t r = p0, s = p1, g = p2;
    index_ = signal_ = histogram_ = 0.0;
    // The first bar has no previous close, so changes start at bar 2.
    if (barCount > 1) {
        const double change = close - prevClose;
        momentum_.Feed(change, date);
        absolute_.Feed(std::fabs(change), date);
        // With r = 3, s = 2 and g = 2, the third change arrives at bar 4, where the second
        // smoothing starts. The index follows at bar 5, after s values, and the signal at bar 6,
        // after g index values.
        if (barCount > r) {
            momentumSmooth_.Feed(momentum_.Value(), date);
            absoluteSmooth_.Feed(absolute_.Value(), date);
        }
        if (barCount >= r + s) {
            index_ = Index(momentumSmooth_.Value(), absoluteSmooth_.Value());
            // The signal average is fed from the first index on, before signal_ is published, so
            // that it has g values by the time it is shown.
            signalAverage_.Feed(index_, date);
            if (barCount >= g + r + s - 1) {
                signal_ = signalAverage_.Value();
                histogram_ = index_ - signal_;
            }
        }
    }
    EndBar(close, date);
}

std::int32_t CCalcTrueStrengthIndex::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    const std::int32_t r = p0, s = p1, g = p2;
    double index = 0.0, signal = 0.0, histogram = 0.0;
    if (barCount >= r + s) {
        const double change = quote[0] - prevClose;
        // The inner call gives the first smoothing as it would stand after the live change, and
        // the outer one smooths that result, in the order AddBar feeds the two.
        const double momentum = momentumSmooth_.NextValue(momentum_.NextValue(change));
        const double absolute = absoluteSmooth_.NextValue(absolute_.NextValue(std::fabs(change)));
        index = Index(momentum, absolute);
    }
    // With g of at least 1 this holds only if the condition above did, so index is already the
    // live one.
    if (barCount >= g + s + r - 1) {
        signal = signalAverage_.NextValue(index);
        histogram = index - signal;
    }
    return AnswerLive(field, {index, signal, histogram}, value);
}
