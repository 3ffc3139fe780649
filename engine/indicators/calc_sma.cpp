#include "engine/indicators/calc_sma.h"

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
    sma_ = 0.0;
    if (barCount > 1 && window_.Full()) sma_ = window_.MovingSum() / p0;
    EndBar(close, date, sma_);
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

// Flattened: the per-bar work of the whole run is compiled into one loop.
[[gnu::flatten]] void CCalcSMA::AddBars(const CCalcBarSeries& bars) { AddEachBar(*this, bars); }
