#include "engine/indicators/calc_ema.h"

namespace {
constexpr CCalcOutputIds kIds[] = {{6053, 40004}};
}

CCalcEMA::CCalcEMA(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &ema_;
    alpha_ = EmaAlpha(p0);
}

std::span<const CCalcOutputIds> CCalcEMA::OutputIds() const { return kIds; }

void CCalcEMA::Begin(bool save) {
    CCalcBase::Begin(save);
    total_ = 0.0;
    previous_ = 0.0;
    alpha_ = EmaAlpha(p0);
}

void CCalcEMA::AddBar(double, double close, double, double, double, std::int32_t date) {
    ema_ = 0.0;
    StartBar();
    total_ += close;
    // The first bar only counts (with n = 1 the average starts on the second bar).
    if (barCount > 1) {
        ema_ = EmaNext(barCount, p0, total_, previous_, alpha_, close);
        previous_ = ema_;
    }
    EndBar(close, date, ema_);
}

std::int32_t CCalcEMA::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    const double price = quote[0];
    if (price == 0.0) return CALC_OK;
    return AnswerLive(field, {NextValue(price)}, value);
}

// Flattened: the per-bar work of the whole run is compiled into one loop.
[[gnu::flatten]] void CCalcEMA::AddBars(const CCalcBarSeries& bars) { AddEachBar(*this, bars); }
