/*
 * Feeds price bars through three trend measures that share one cycle: Begin clears the state,
 * AddBar works out a bar's outputs between StartBar and EndBar, and Finish settles what a live
 * answer needs. GetLiveValue then treats a quote as the bar after the last one and works in
 * locals, so repeated quotes do not build on each other. Aroon and the Choppiness Index look
 * through windows of the newest p0 bars, while SuperTrend carries its bands and trend from bar to
 * bar and leaves the true range to a nested calculator. Outputs stay 0 until enough bars are in.
 */
#include "engine/indicators/calc_trend.h"

#include <algorithm>
#include <cmath>

#include "engine/indicators/calc_band_multiplier.h"

namespace {
constexpr CCalcOutputIds kAroonIds[] = {{6113, 40079}, {6114, 40080}, {6115, 40081}};
constexpr CCalcOutputIds kSuperTrendIds[] = {{6117, 40083}};
constexpr CCalcOutputIds kChopIds[] = {{6126, 40092}};

struct Extreme {
    double value;
    std::int32_t position;  // 1 the oldest
};

// The extreme of values[first..count) by better (earliest on a tie), positions counted from first.
template <typename Better>
Extreme ExtremeOf(const CCalcWindow& window, std::int32_t first, Better better, double none) {
    // Position 0 marks that no value has been taken yet, so the first one is accepted whatever it
    // is, and none comes back only when first is at or past the end of the window.
    Extreme e{none, 0};
    for (std::int32_t i = first; i < window.Size(); ++i)
        if (e.position == 0 || better(window[i], e.value)) e = {window[i], i - first + 1};
    return e;
}

Extreme Highest(const CCalcWindow& window, std::int32_t first) {
    return ExtremeOf(
        window, first, [](double a, double b) { return a > b; }, 0.0);
}
Extreme Lowest(const CCalcWindow& window, std::int32_t first) {
    return ExtremeOf(
        window, first, [](double a, double b) { return a < b; }, 0.0);
}
}  // namespace

// ---- Aroon ----

CCalcAroon::CCalcAroon(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    // The same order is used for the list GetLiveValue passes to AnswerLive, so a change here has
    // to be made there too.
    outputCount = 3;
    outputs[0] = &up_;
    outputs[1] = &down_;
    outputs[2] = &oscillator_;
    highs_.Reset(p0);
    lows_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcAroon::OutputIds() const { return kAroonIds; }

void CCalcAroon::Begin(bool save) {
    CCalcBase::Begin(save);
    highs_.Reset(p0);
    lows_.Reset(p0);
}

void CCalcAroon::AddBar(double, double close, double high, double low, double, std::int32_t date) {
    StartBar();
    up_ = down_ = oscillator_ = 0.0;
    highs_.Push(high);
    lows_.Push(low);
    // Bar 1 stays at 0 even with a period of 1, whose window is full at once.
    if (barCount > 1 && highs_.Full()) {
        // With p0 = 5 and highs 10, 14, 12, 14, 11 the earlier 14 wins at position 2, which gives
        // 2 * 100 / 5 = 40. A high made on the newest bar gives 100.
        up_ = Highest(highs_, 0).position * 100.0 / p0;
        down_ = Lowest(lows_, 0).position * 100.0 / p0;
        oscillator_ = up_ - down_;
    }
    EndBar(close, date);
}

void CCalcAroon::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    // Starting at index 1 skips the oldest bar, which drops out once the live bar joins. Positions
    // then run from 1 to p0 - 1 and leave p0 for the live bar.
    const Extreme high = Highest(highs_, 1), low = Lowest(lows_, 1);
    // With no bar kept, any live high and low are the extremes.
    liveHighest_ = high.position ? high.value : std::numeric_limits<double>::lowest();
    liveLowest_ = low.position ? low.value : std::numeric_limits<double>::max();
    liveHighestAt_ = high.position;
    liveLowestAt_ = low.position;
}

std::int32_t CCalcAroon::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow});
    if (quote.status != CALC_OK) return quote.status;
    // The comparison is strict, so a live high that only equals the kept one leaves the earlier
    // position standing, the same tie rule as for finished bars.
    const double up = (quote[1] > liveHighest_ ? p0 : liveHighestAt_) * 100.0 / p0;
    const double down = (quote[2] < liveLowest_ ? p0 : liveLowestAt_) * 100.0 / p0;
    return AnswerLive(field, {up, down, up - down}, value);
}

// ---- SuperTrend ----

namespace {
// The id chosen here steers both AverageTrueRange and the live request to atr_, so finished and
// live bars use the same kind of average.
std::int32_t AtrIdOf(std::int32_t kind) {
    if (kind == 1) return 40006;
    if (kind == 2) return 40007;
    return 40039;
}
}  // namespace

CCalcSuperTrend::CCalcSuperTrend(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block), atr_(PeriodBlock(p0)), multiplier_(BandMultiplier(p1)), atrId_(AtrIdOf(p2)) {
    outputCount = 1;
    outputs[0] = &line_;
}

std::span<const CCalcOutputIds> CCalcSuperTrend::OutputIds() const { return kSuperTrendIds; }

void CCalcSuperTrend::Begin(bool save) {
    CCalcBase::Begin(save);
    atr_.SetLiveSymbol(liveSymbol, liveSource);
    atr_.Begin(false);
    previousUpper_ = previousLower_ = 0.0;
    upTrend_ = true;
}

double CCalcSuperTrend::AverageTrueRange() const {
    if (atrId_ == 40006) return atr_.SimpleAverage();
    if (atrId_ == 40007) return atr_.ExponentialAverage();
    return atr_.WilderAverage();
}

void CCalcSuperTrend::AddBar(double open, double close, double high, double low, double volume,
                             std::int32_t date) {
    StartBar();
    line_ = upper_ = lower_ = 0.0;
    atr_.AddBar(open, close, high, low, volume, date);
    // The bands need more than p0 bars. Until then the previous bands stay at 0, so on the first
    // banded bar a positive close lies above previousUpper_ and the line starts in an up trend.
    if (barCount > 1 && barCount <= p0) {
        upTrend_ = true;
        previousUpper_ = previousLower_ = 0.0;
    } else if (barCount > p0 && barCount > 1) {
        // With high 52, low 48, a multiplier of 3 and an average range of 2, the middle is 50, the
        // band 6, and the raw bands lie at 56 and 44.
        const double middle = (high + low) / 2.0, band = multiplier_ * AverageTrueRange();
        upper_ = middle + band;
        lower_ = middle - band;
        // The close is tested against the bands of the bar before, so this has to come before they
        // are replaced below. A close between them, or exactly on one, keeps the trend.
        if (close > previousUpper_)
            upTrend_ = true;
        else if (close < previousLower_)
            upTrend_ = false;
        if (upTrend_) {
            // A raw lower band of 44 after one of 45 stays at 45. Only the band on the trend's
            // side is held this way; the other is stored as computed.
            lower_ = std::max(lower_, previousLower_);
            line_ = lower_;
        } else {
            upper_ = std::min(upper_, previousUpper_);
            line_ = upper_;
        }
        // Stored after the tightening, so the next bar compares with the line as it was published.
        previousUpper_ = upper_;
        previousLower_ = lower_;
    }
    EndBar(close, date);
}

void CCalcSuperTrend::Finish() {
    CCalcBase::Finish();
    atr_.Finish();
}

std::int32_t CCalcSuperTrend::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    double atr = 0.0;
    if (atr_.GetLiveValue(atrId_, atr) == CALC_NO_QUOTE) return CALC_NO_QUOTE;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen});
    if (quote.status != CALC_OK) return quote.status;
    double line = 0.0;
    if (barCount + 1 >= p0) {
        const double last = quote[0], middle = (quote[1] + quote[2]) / 2.0, band = multiplier_ * atr;
        const double upper = middle + band, lower = middle - band;
        // Same decision as in AddBar, but upTrend_ and the previous bands are only read, so a live
        // price that crosses a band and returns leaves no trace.
        if (last > previousUpper_)
            line = std::max(previousLower_, lower);
        else if (last < previousLower_ || !upTrend_)
            line = std::min(previousUpper_, upper);
        else
            line = std::max(previousLower_, lower);
    }
    return AnswerLive(field, {line}, value);
}

// ---- Choppiness Index ----

CCalcCHOP::CCalcCHOP(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &chop_;
    ranges_.Reset(p0);
    highs_.Reset(p0);
    lows_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcCHOP::OutputIds() const { return kChopIds; }

void CCalcCHOP::Begin(bool save) {
    CCalcBase::Begin(save);
    ranges_.Reset(p0);
    highs_.Reset(p0);
    lows_.Reset(p0);
    liveRangeSum_ = liveHighest_ = liveLowest_ = 0.0;
}

// With p0 = 16, ranges adding up to 20 over a span of 5 give log10(4) / log10(16) = 0.5, so 50. A
// sum equal to the span gives 0, and a span of 0 gives 0 instead of a division by zero.
double CCalcCHOP::Choppiness(double trueRangeSum, double range) const {
    return range != 0.0 ? 100.0 * std::log10(trueRangeSum / range) / std::log10(static_cast<double>(p0))
                        : 0.0;
}

void CCalcCHOP::AddBar(double, double close, double high, double low, double, std::int32_t date) {
    StartBar();
    chop_ = 0.0;
    // The first bar has no previous close to measure a true range from, so the windows fill at bar
    // p0 + 1. All three are pushed together, which lets ranges_.Full() speak for the highs and
    // lows as well.
    if (barCount > 1) {
        ranges_.Push(TrueRange(prevClose, high, low));
        highs_.Push(high);
        lows_.Push(low);
        if (ranges_.Full())
            chop_ = Choppiness(ranges_.Sum(), Highest(highs_, 0).value - Lowest(lows_, 0).value);
    }
    EndBar(close, date);
}

void CCalcCHOP::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    // Cleared first so that a run too short to fill the windows does not keep figures from an
    // earlier one.
    liveRangeSum_ = liveHighest_ = liveLowest_ = 0.0;
    if (!ranges_.Full()) return;
    liveRangeSum_ = ranges_.SumExceptOldest();
    liveHighest_ = Highest(highs_, 1).value;
    liveLowest_ = Lowest(lows_, 1).value;
}

std::int32_t CCalcCHOP::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    // Quote values are indexed in the order requested, so the high is at 0 here but at 1 where the
    // last price is asked for first.
    const LiveQuote quote = RequestLiveQuote({kQuoteHigh, kQuoteLow});
    if (quote.status != CALC_OK) return quote.status;
    const double high = quote[0], low = quote[1];
    double chop = 0.0;
    if (barCount >= p0) {
        const double range = std::max(high, liveHighest_) - std::min(low, liveLowest_);
        chop = Choppiness(TrueRange(prevClose, high, low) + liveRangeSum_, range);
    }
    return AnswerLive(field, {chop}, value);
}
