#include "engine/indicators/calc_sma.h"

#include <utility>

namespace {
constexpr CCalcOutputIds kIds[] = {{6052, 40005}};
}

CCalcSMA::CCalcSMA(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &sma_;
    window_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcSMA::OutputIds() const { return kIds; }

void CCalcSMA::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
}

void CCalcSMA::AddBar(double, double close, double, double, double, std::int32_t date) {
    StartBar();
    window_.Push(close);
    sma_ = Average(window_, barCount);
    EndBar(close, date, sma_);
}

// A run works on the window taken over for the run (its storage stays where it is), so that its
// running sum and places stay at hand, and takes two walks over its rows: the sums first, then
// the division of each by the period, which the processor then works on for many bars at once
// (a row without an average holds 0, which the division keeps). Flattened: the per-bar work is
// compiled into the loops.
[[gnu::flatten]] void CCalcSMA::AddBars(const CCalcBarSeries& bars) {
    double* rows = RowsAreOfWidth(1) ? OpenRun(bars.count) : nullptr;
    if (!rows) {
        AddEachBar(*this, bars);
        return;
    }
    const CCalcBarSeries run = bars;
    CCalcSumWindow window = std::move(window_);
    for (std::int32_t i = 0; i < run.count; ++i) {
        window.Push(run.close[i]);
        rows[i] = barCount + i + 1 > 1 && window.Full() ? window.MovingSum() : 0.0;
    }
    window_ = std::move(window);
    for (std::int32_t i = 0; i < run.count; ++i) rows[i] /= p0;
    if (run.count > 0) sma_ = rows[run.count - 1];
    CloseRun(run);
}

void CCalcSMA::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    partialSum_ = window_.Full() ? window_.SumExceptOldest() : 0.0;
}

std::int32_t CCalcSMA::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    return AnswerLive(field, {(quote[0] + partialSum_) / p0}, value);
}
