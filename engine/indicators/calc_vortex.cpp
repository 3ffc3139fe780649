/*
 * Relates the distance from each bar's high to the previous low, and from its low to the previous
 * high, to the average range kept by an inner ATR calculator. Begin, AddBar and Finish pass each
 * step on to that calculator, so both have seen the same bars when a live value is asked for.
 */
#include "engine/indicators/calc_vortex.h"

#include <cmath>

namespace {
constexpr CCalcOutputIds kIds[] = {{6097, 40063}, {6098, 40064}};
}

CCalcVortex::CCalcVortex(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block), atr_(PeriodBlock(block.p0)) {
    outputCount = 2;
    outputs[0] = &plus_;
    outputs[1] = &minus_;
    plusMoves_.Reset(p0);
    minusMoves_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcVortex::OutputIds() const { return kIds; }

void CCalcVortex::Begin(bool save) {
    CCalcBase::Begin(save);
    atr_.SetLiveSymbol(liveSymbol, liveSource);
    // The inner calculator is only a source of averages, so it is started without saving state.
    atr_.Begin(false);
    plusMoves_.Reset(p0);
    minusMoves_.Reset(p0);
    plus_ = minus_ = 0.0;
}

void CCalcVortex::AddBar(double open, double close, double high, double low, double volume,
                         std::int32_t date) {
    StartBar();
    atr_.AddBar(open, close, high, low, volume, date);
    if (barCount > 1) {
        plusMoves_.Push(std::fabs(high - previousLow_));
        minusMoves_.Push(std::fabs(low - previousHigh_));
        const double average = atr_.SimpleAverage();
        // Without any range the lines keep their last values.
        if (plusMoves_.Full() && average != 0.0) {
            // Moves of 3 and 5 with p0 = 2 average 4; over an average range of 2 the line stands
            // at 2.
            plus_ = plusMoves_.Sum() / p0 / average;
            minus_ = minusMoves_.Sum() / p0 / average;
        }
    }
    previousHigh_ = high;
    previousLow_ = low;
    EndBar(close, date);
}

void CCalcVortex::Finish() {
    CCalcBase::Finish();
    if (liveMode) {
        // Leaves out the value that the live bar replaces in a full window.
        partialPlus_ = plusMoves_.SumExceptOldest();
        partialMinus_ = minusMoves_.SumExceptOldest();
    }
    atr_.Finish();
}

std::int32_t CCalcVortex::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || DailyOutputColumn(field) == 0) return CALC_OK;
    // Stays 0 unless the inner calculator supplies a value, and both lines are then answered as 0.
    double average = 0.0;
    atr_.GetLiveValue(CCalcATR::kLiveSimpleId, average);
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteOpen, kQuoteHigh, kQuoteLow});
    if (quote.status != CALC_OK) return quote.status;
    const double high = quote[2], low = quote[3];
    double plus = 0.0, minus = 0.0;
    if (barCount + 1 >= p0 && average != 0.0) {
        plus = (std::fabs(high - previousLow_) + partialPlus_) / p0 / average;
        minus = (std::fabs(low - previousHigh_) + partialMinus_) / p0 / average;
    }
    return AnswerLive(field, {plus, minus}, value);
}
