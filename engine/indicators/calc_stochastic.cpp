#include "engine/indicators/calc_stochastic.h"

#include <algorithm>

namespace {
constexpr CCalcOutputIds kIds[] = {{6003, 40026}, {6004, 40027}, {6005, 40028},
                                   {6006, 40029}, {6007, 40030}, {6008, 40031}};
constexpr std::int32_t kFastK = 1, kSlowK = 3, kFullK = 5;
}  // namespace

CCalcStochastic::CCalcStochastic(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 6;
    outputs[0] = &fastK_;
    outputs[1] = &fastD_;
    outputs[2] = &slowK_;
    outputs[3] = &slowD_;
    outputs[4] = &fullK_;
    outputs[5] = &fullD_;
    noStore = true;
    range_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcStochastic::OutputIds() const { return kIds; }

void CCalcStochastic::Begin(bool) {
    CCalcBase::Begin(true);
    range_.Reset(p0);
    // The longest run of earlier rows a line averages: k - 1, 2 or d - 1.
    const std::int32_t recent = std::max({p1 - 1, 2, p2 - 1});
    recentFastK_.Reset(recent);
    recentSlowK_.Reset(recent);
    recentFullK_.Reset(recent);
}

double CCalcStochastic::MeanWithRows(double x, std::int32_t column, std::int32_t count) const {
    if (!state || state->RowCount() < count) return 0.0;
    double sum = x;
    for (std::int32_t row = state->RowCount() - count; row < state->RowCount(); ++row)
        sum += state->Value(row, column);
    return sum / (count + 1);
}

double CCalcStochastic::MeanWithRecent(double x, const CCalcWindow& recent, std::int32_t count) const {
    if (!state || state->RowCount() < count) return 0.0;
    double sum = x;
    for (std::int32_t i = recent.Size() - count; i < recent.Size(); ++i) sum += recent[i];
    return sum / (count + 1);
}

void CCalcStochastic::KeepStoredColumns() {
    if (!saveState || !state) return;
    recentFastK_.Push(fastK_);
    recentSlowK_.Push(slowK_);
    recentFullK_.Push(fullK_);
}

void CCalcStochastic::AddBar(double, double close, double high, double low, double, std::int32_t date) {
    StartBar();
    const std::int32_t b = barCount, n = p0, k = p1, d = p2;
    fastK_ = fastD_ = slowK_ = slowD_ = fullK_ = fullD_ = 0.0;
    range_.Push(high, low);
    if (b > 1 && b >= n) {
        fastK_ = range_.Range().PercentFromLow(close);
        if (b >= n + k - 1) fullK_ = fastD_ = MeanWithRecent(fastK_, recentFastK_, k - 1);
        // Slow %K always averages three values, whatever k is.
        if (b >= n + 2) slowK_ = MeanWithRecent(fastK_, recentFastK_, 2);
        if (b >= n + k + 2) slowD_ = MeanWithRecent(slowK_, recentSlowK_, k - 1);
        if (b >= d + n + k - 1) fullD_ = MeanWithRecent(fullK_, recentFullK_, d - 1);
    }
    // Every bar keeps its row (Begin always stores): the averaged lines of the next bars read it.
    EndBar(close, date, fastK_, fastD_, slowK_, slowD_, fullK_, fullD_);
    KeepStoredColumns();
}

std::int32_t CCalcStochastic::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow});
    if (quote.status != CALC_OK) return quote.status;
    const double last = quote[0], high = quote[1], low = quote[2];
    const std::int32_t next = barCount + 1, n = p0, k = p1, d = p2;
    double fastK = 0.0, fastD = 0.0, slowK = 0.0, slowD = 0.0, fullD = 0.0;
    if (last > 0.0 && high > 0.0 && low > 0.0) {
        if (next >= n && range_.Highs().Size() >= n)
            fastK = CPriceRange::Live(range_.Highs(), range_.Lows(), high, low).PercentFromLow(last);
        if (next >= k + n - 1) fastD = MeanWithRows(fastK, kFastK, k - 1);
        if (next >= k + n + 2) {
            slowK = MeanWithRows(fastK, kFastK, 2);
            slowD = MeanWithRows(slowK, kSlowK, k - 1);
        }
        if (next >= d + k + n - 1) fullD = MeanWithRows(fastD, kFullK, d - 1);
    }
    return AnswerLive(field, {fastK, fastD, slowK, slowD, fastD, fullD}, value);
}

// Flattened: the per-bar work of the whole run is compiled into one loop.
[[gnu::flatten]] void CCalcStochastic::AddBars(const CCalcBarSeries& bars) { AddEachBar(*this, bars); }
