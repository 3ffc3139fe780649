#include "engine/indicators/calc_stochastic.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {
constexpr CCalcOutputIds kIds[] = {{6003, 40026}, {6004, 40027}, {6005, 40028},
                                   {6006, 40029}, {6007, 40030}, {6008, 40031}};
constexpr std::int32_t kFastK = 1, kSlowK = 3, kFullK = 5;
}  // namespace

CCalcStochastic::CCalcStochastic(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 6;
    outputs[0] = &lines_.fastK;
    outputs[1] = &lines_.fastD;
    outputs[2] = &lines_.slowK;
    outputs[3] = &lines_.slowD;
    outputs[4] = &lines_.fullK;
    outputs[5] = &lines_.fullD;
    noStore = true;
    running_.range.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcStochastic::OutputIds() const { return kIds; }

void CCalcStochastic::Begin(bool) {
    CCalcBase::Begin(true);
    running_.range.Reset(p0);
    // The longest run of earlier rows a line averages: k - 1, 2 or d - 1.
    const std::int32_t recent = std::max({p1 - 1, 2, p2 - 1});
    running_.recentFastK.Reset(recent);
    running_.recentSlowK.Reset(recent);
    running_.recentFullK.Reset(recent);
}

double CCalcStochastic::MeanWithRows(double x, std::int32_t column, std::int32_t count) const {
    if (!state || state->RowCount() < count) return 0.0;
    double sum = x;
    for (std::int32_t row = state->RowCount() - count; row < state->RowCount(); ++row)
        sum += state->Value(row, column);
    return sum / (count + 1);
}

double CCalcStochastic::MeanWithRecent(double x, const CCalcWindow& recent, std::int32_t count,
                                       std::int32_t storedRows) {
    if (storedRows < 0 || storedRows < count) return 0.0;
    double sum = x;
    for (std::int32_t i = recent.Size() - count; i < recent.Size(); ++i) sum += recent[i];
    return sum / (count + 1);
}

CCalcStochastic::Lines CCalcStochastic::Advance(Running& running, std::int32_t b, double close, double high,
                                                double low, std::int32_t storedRows, bool keepRows) const {
    const std::int32_t n = p0, k = p1, d = p2;
    Lines lines;
    running.range.Push(high, low);
    if (b > 1 && b >= n) {
        lines.fastK = running.range.Range().PercentFromLow(close);
        if (b >= n + k - 1)
            lines.fullK = lines.fastD = MeanWithRecent(lines.fastK, running.recentFastK, k - 1, storedRows);
        // Slow %K always averages three values, whatever k is.
        if (b >= n + 2) lines.slowK = MeanWithRecent(lines.fastK, running.recentFastK, 2, storedRows);
        if (b >= n + k + 2) lines.slowD = MeanWithRecent(lines.slowK, running.recentSlowK, k - 1, storedRows);
        if (b >= d + n + k - 1)
            lines.fullD = MeanWithRecent(lines.fullK, running.recentFullK, d - 1, storedRows);
    }
    if (keepRows) {
        running.recentFastK.Push(lines.fastK);
        running.recentSlowK.Push(lines.slowK);
        running.recentFullK.Push(lines.fullK);
    }
    return lines;
}

void CCalcStochastic::AddBar(double, double close, double high, double low, double, std::int32_t date) {
    StartBar();
    const bool keepRows = saveState && state;
    lines_ = Advance(running_, barCount, close, high, low, state ? state->RowCount() : -1, keepRows);
    // Every bar keeps its row (Begin always stores): the averaged lines of the next bars read it.
    EndBar(close, date, lines_.fastK, lines_.fastD, lines_.slowK, lines_.slowD, lines_.fullK, lines_.fullD);
}

// A run works on the running values taken over for the run (their storage stays where it is),
// so that the range's places stay at hand, and writes the run's rows itself. Flattened: the
// per-bar work is compiled into the loop.
[[gnu::flatten]] void CCalcStochastic::AddBars(const CCalcBarSeries& bars) {
    if (!RowsAreOfWidth(6)) {
        AddEachBar(*this, bars);
        return;
    }
    const CCalcBarSeries run = bars;
    const std::int32_t storedBefore = state ? state->RowCount() : -1;
    Running running = std::move(running_);
    Lines lines = lines_;
    double* rows = OpenRun(run.count);
    for (std::int32_t i = 0; i < run.count; ++i) {
        lines = Advance(running, barCount + i + 1, run.close[i], run.high[i], run.low[i],
                        storedBefore < 0 ? -1 : storedBefore + i, rows != nullptr);
        if (!rows) continue;
        double* row = rows + 6 * static_cast<std::ptrdiff_t>(i);
        row[0] = lines.fastK;
        row[1] = lines.fastD;
        row[2] = lines.slowK;
        row[3] = lines.slowD;
        row[4] = lines.fullK;
        row[5] = lines.fullD;
    }
    running_ = std::move(running);
    lines_ = lines;
    CloseRun(run);
}

std::int32_t CCalcStochastic::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow});
    if (quote.status != CALC_OK) return quote.status;
    const double last = quote[0], high = quote[1], low = quote[2];
    const std::int32_t next = barCount + 1, n = p0, k = p1, d = p2;
    double fastK = 0.0, fastD = 0.0, slowK = 0.0, slowD = 0.0, fullD = 0.0;
    if (last > 0.0 && high > 0.0 && low > 0.0) {
        if (next >= n && running_.range.Highs().Size() >= n)
            fastK = CPriceRange::Live(running_.range.Highs(), running_.range.Lows(), high, low)
                        .PercentFromLow(last);
        if (next >= k + n - 1) fastD = MeanWithRows(fastK, kFastK, k - 1);
        if (next >= k + n + 2) {
            slowK = MeanWithRows(fastK, kFastK, 2);
            slowD = MeanWithRows(slowK, kSlowK, k - 1);
        }
        if (next >= d + k + n - 1) fullD = MeanWithRows(fastD, kFullK, d - 1);
    }
    return AnswerLive(field, {fastK, fastD, slowK, slowD, fastD, fullD}, value);
}
