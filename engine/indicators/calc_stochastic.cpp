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

double CCalcStochastic::FastK(CMovingPriceRange& range, std::int32_t b, double close, double high,
                              double low) const {
    range.Push(high, low);
    return b > 1 && b >= p0 ? range.Range().PercentFromLow(close) : 0.0;
}

void CCalcStochastic::KeepColumns(Running& running, const Lines& lines) {
    running.recentFastK.Push(lines.fastK);
    running.recentSlowK.Push(lines.slowK);
    running.recentFullK.Push(lines.fullK);
}

void CCalcStochastic::AddBar(double, double close, double high, double low, double, std::int32_t date) {
    StartBar();
    const double fastK = FastK(running_.range, barCount, close, high, low);
    lines_ = LinesOf(fastK, barCount, state ? state->RowCount() : -1,
                     [this](std::int32_t column, std::int32_t back) {
                         const CCalcWindow& recent = column == kFastKColumn   ? running_.recentFastK
                                                     : column == kSlowKColumn ? running_.recentSlowK
                                                                              : running_.recentFullK;
                         return recent[recent.Size() - back];
                     });
    // Every bar keeps its row (Begin always stores): the averaged lines of the next bars read it.
    if (saveState && state) KeepColumns(running_, lines_);
    EndBar(close, date, lines_.fastK, lines_.fastD, lines_.slowK, lines_.slowD, lines_.fullK, lines_.fullD);
}

// A run takes two walks over its bars, each short enough for the processor to work on many bars
// at once: the fast %K of every bar with the range taken over for the run (its storage stays
// where it is), then the averaged lines from the rows stored before, as they are written. The
// columns kept aside for the bars after the run follow its rows. Flattened: the per-bar work is
// compiled into the loops.
[[gnu::flatten]] void CCalcStochastic::AddBars(const CCalcBarSeries& bars) {
    double* rows = RowsAreOfWidth(6) ? OpenRun(bars.count) : nullptr;
    if (!rows) {
        AddEachBar(*this, bars);
        return;
    }
    const CCalcBarSeries run = bars;
    const std::int32_t storedBefore = state->RowCount() - run.count;
    constexpr std::ptrdiff_t kWidth = 6;
    CMovingPriceRange range = std::move(running_.range);
    for (std::int32_t i = 0; i < run.count; ++i)
        rows[kWidth * i] = FastK(range, barCount + i + 1, run.close[i], run.high[i], run.low[i]);
    running_.range = std::move(range);
    Lines lines = lines_;
    for (std::int32_t i = 0; i < run.count; ++i) {
        double* row = rows + kWidth * i;
        lines = LinesOf(
            row[0], barCount + i + 1, storedBefore + i,
            [row](std::int32_t column, std::int32_t back) { return row[column - 1 - kWidth * back]; });
        row[1] = lines.fastD;
        row[2] = lines.slowK;
        row[3] = lines.slowD;
        row[4] = lines.fullK;
        row[5] = lines.fullD;
    }
    // Only the newest rows stay in the columns kept aside.
    const std::int32_t kept = running_.recentFastK.Length();
    for (std::int32_t i = run.count > kept ? run.count - kept : 0; i < run.count; ++i) {
        const double* row = rows + kWidth * i;
        KeepColumns(running_, Lines{row[0], row[1], row[2], row[3], row[4], row[5]});
    }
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
