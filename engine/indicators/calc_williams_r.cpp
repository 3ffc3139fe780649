#include "engine/indicators/calc_williams_r.h"

#include "engine/indicators/calc_price_range.h"

namespace {
constexpr CCalcOutputIds kIds[] = {{6009, 40032}};

// %R is the distance from the highest high: 100 - the distance from the lowest low, negated.
double PercentR(const CPriceRange& range, double close) {
    return range.highest != range.lowest ? (range.highest - close) / (range.highest - range.lowest) * -100.0
                                         : 0.0;
}
}  // namespace

CCalcWilliamsR::CCalcWilliamsR(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &percentR_;
    range_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcWilliamsR::OutputIds() const { return kIds; }

void CCalcWilliamsR::Begin(bool save) {
    CCalcBase::Begin(save);
    range_.Reset(p0);
}

void CCalcWilliamsR::AddBar(double, double close, double high, double low, double, std::int32_t date) {
    StartBar();
    percentR_ = 0.0;
    range_.Push(high, low);
    if (barCount > 1 && barCount >= p0) percentR_ = PercentR(range_.Range(), close);
    EndBar(close, date, percentR_);
}

std::int32_t CCalcWilliamsR::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow});
    if (quote.status != CALC_OK) return quote.status;
    const double last = quote[0], high = quote[1], low = quote[2];
    double percentR = 0.0;
    if (last > 0.0 && high > 0.0 && low > 0.0 && barCount + 1 >= p0 && range_.Highs().Size() >= p0)
        percentR = PercentR(CPriceRange::Live(range_.Highs(), range_.Lows(), high, low), last);
    return AnswerLive(field, {percentR}, value);
}

// Flattened: the per-bar work of the whole run is compiled into one loop.
[[gnu::flatten]] void CCalcWilliamsR::AddBars(const CCalcBarSeries& bars) { AddEachBar(*this, bars); }
