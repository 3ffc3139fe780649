#include "engine/indicators/calc_atr_percent.h"

namespace {
constexpr CCalcOutputIds kIds[] = {{6101, 40067}};
}

CCalcATRPercent::CCalcATRPercent(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block), atr_(PeriodBlock(block.p0)) {
    outputCount = 1;
    outputs[0] = &percent_;
}

std::span<const CCalcOutputIds> CCalcATRPercent::OutputIds() const { return kIds; }

void CCalcATRPercent::Begin(bool save) {
    CCalcBase::Begin(save);
    atr_.SetLiveSymbol(liveSymbol, liveSource);
    atr_.Begin(false);
}

void CCalcATRPercent::AddBar(double open, double close, double high, double low, double volume,
                             std::int32_t date) {
    percent_ = 0.0;
    StartBar();
    atr_.AddBar(open, close, high, low, volume, date);
    // A zero close gives no number; it is stored as such and answered as no value.
    if (barCount - 1 >= p0) percent_ = atr_.SimpleAverage() / close * 100.0;
    EndBar(close, date);
}

void CCalcATRPercent::Finish() {
    CCalcBase::Finish();
    atr_.Finish();
}

std::int32_t CCalcATRPercent::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    double average = 0.0;
    atr_.GetLiveValue(CCalcATR::kLiveSimpleId, average);
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    return AnswerLive(field, {barCount - 1 < p0 ? 0.0 : average / quote[0] * 100.0}, value);
}
