#include "engine/indicators/calc_williams_r.h"

#include <utility>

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

double CCalcWilliamsR::PercentRAt(CMovingPriceRange& range, std::int32_t bar, double close) const {
    return bar > 1 && bar >= p0 ? PercentR(range.Range(), close) : 0.0;
}

void CCalcWilliamsR::AddBar(double, double close, double high, double low, double, std::int32_t date) {
    StartBar();
    range_.Push(high, low);
    percentR_ = PercentRAt(range_, barCount, close);
    EndBar(close, date, percentR_);
}

// A run works on the range taken over for the run (its storage stays where it is), so that its
// places stay at hand, and writes the run's rows itself. Flattened: the per-bar work is compiled
// into the loop.
[[gnu::flatten]] void CCalcWilliamsR::AddBars(const CCalcBarSeries& bars) {
    if (!RowsAreOfWidth(1)) {
        AddEachBar(*this, bars);
        return;
    }
    const CCalcBarSeries run = bars;
    CMovingPriceRange range = std::move(range_);
    double percentR = percentR_;
    double* rows = OpenRun(run.count);
    for (std::int32_t i = 0; i < run.count; ++i) {
        range.Push(run.high[i], run.low[i]);
        percentR = PercentRAt(range, barCount + i + 1, run.close[i]);
        if (rows) rows[i] = percentR;
    }
    range_ = std::move(range);
    percentR_ = percentR;
    CloseRun(run);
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
