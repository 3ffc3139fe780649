/*
 * Computes three volume-weighted measures of price moves bar by bar, each of which can also answer
 * for a bar still in progress. Begin clears the running state, AddBar takes the finished bars
 * oldest first and leaves its results in the fields registered in outputs, and GetLiveValue
 * combines that state with a live quote without adding the live bar to it. No flow is counted for
 * the first bar, so the two windowed calculators give their first ratio on bar p0 + 1. For those
 * two, Finish has to run in live mode after the last bar, because it prepares the partial sums the
 * live answer builds on.
 */
#include "engine/indicators/calc_volume_flows.h"

#include "engine/core/number_helpers.h"
#include "engine/indicators/calc_ema.h"
#include "engine/indicators/calc_series_math.h"

namespace {
constexpr CCalcOutputIds kForceIds[] = {{6074, 40047}};
constexpr CCalcOutputIds kMoneyFlowIds[] = {{6102, 40068}, {6103, 40069}};
constexpr CCalcOutputIds kUdvrIds[] = {{6107, 40073}, {6108, 40074}};

struct MoneyFlow {
    double ratio = 0.0, index = 0.0;
};

// The ratio of positive to negative flow and the index on 0..100. Flow that is all positive is
// the index's ceiling, 100 (its ratio stays 0, there being no negative flow to divide by); no
// flow at all gives 0.
MoneyFlow MoneyFlowOf(double positive, double negative) {
    MoneyFlow flow;
    if (negative > 0.0) {
        flow.ratio = positive / negative;
        // Flows of 300 and 100 give a ratio of 3 and an index of 100 - 100 / 4 = 75. Without
        // positive flow the ratio is 0 and the index keeps its 0.
        if (flow.ratio > 0.0) flow.index = 100.0 - 100.0 / (1.0 + flow.ratio);
    } else if (positive > 0.0) {
        flow.index = 100.0;
    }
    return flow;
}

// Up and down volume of a bar by the move of its close.
void SplitVolume(double close, double previousClose, double volume, double& up, double& down) {
    // An unchanged close puts the volume on neither side.
    up = close > previousClose ? volume : 0.0;
    down = close < previousClose ? volume : 0.0;
}
}  // namespace

// ---- force index ----

CCalcForceIndex::CCalcForceIndex(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &force_;
}

std::span<const CCalcOutputIds> CCalcForceIndex::OutputIds() const { return kForceIds; }

void CCalcForceIndex::Begin(bool save) {
    CCalcBase::Begin(save);
    // AddBar builds each average on these two, so a second run would otherwise continue from the
    // first one's sum.
    total_ = previous_ = 0.0;
    alpha_ = EmaAlpha(p0);
}

void CCalcForceIndex::AddBar(double, double close, double, double, double volume, std::int32_t date) {
    StartBar();
    force_ = 0.0;
    if (barCount > 1) {
        // prevClose is still the preceding bar's close here, since EndBar receives the new one
        // only at the end.
        const double raw = (close - prevClose) * volume;
        total_ += raw;
        // The first bar has no change: the raw forces count from the second.
        force_ = EmaNext(barCount - 1, p0, total_, previous_, alpha_, raw);
        previous_ = force_;
    }
    EndBar(close, date);
}

std::int32_t CCalcForceIndex::GetLiveValue(std::int32_t field, double& value) {
    // An id without an output column counts as success and leaves value untouched.
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    const double raw = (quote[0] - prevClose) * quote[1];
    // The live bar would be number barCount + 1, and as the first bar has no raw force, barCount
    // is the number of forces including this one. The raw force is added to a copy of the total,
    // so repeated queries do not pile up.
    return AnswerLive(field, {EmaNext(barCount, p0, total_ + raw, previous_, alpha_, raw)}, value);
}

// ---- money flow ----

CCalcMoneyFlow::CCalcMoneyFlow(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 2;
    outputs[0] = &ratio_;
    outputs[1] = &index_;
    positive_.Reset(p0);
    negative_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcMoneyFlow::OutputIds() const { return kMoneyFlowIds; }

void CCalcMoneyFlow::Begin(bool save) {
    CCalcBase::Begin(save);
    positive_.Reset(p0);
    negative_.Reset(p0);
    previousTypical_ = partialPositive_ = partialNegative_ = 0.0;
}

void CCalcMoneyFlow::AddBar(double, double close, double high, double low, double volume, std::int32_t date) {
    StartBar();
    ratio_ = index_ = 0.0;
    double typical = 0.0;
    if (barCount > 1) {
        // Rounded so that noise below a millionth does not count as a move.
        typical = RoundToDecimals(TypicalPrice(high, low, close), 6);
        const double flow = typical * volume;
        // Both windows get a value on each counted bar, 0 on the side that does not apply. They
        // therefore fill and drop bars together, and testing one of them for Full is enough.
        positive_.Push(typical > previousTypical_ ? flow : 0.0);
        negative_.Push(typical < previousTypical_ ? flow : 0.0);
        if (positive_.Full()) {
            const MoneyFlow flows = MoneyFlowOf(positive_.Sum(), negative_.Sum());
            ratio_ = flows.ratio;
            index_ = flows.index;
        }
    }
    previousTypical_ = typical;
    EndBar(close, date);
}

void CCalcMoneyFlow::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    // In a full window the live bar takes the place of the oldest value, so the sum skips index 0.
    // With flows 5, 0, 7 and p0 = 3 the partial sum is 7.
    partialPositive_ = positive_.SumFrom(1);
    partialNegative_ = negative_.SumFrom(1);
}

std::int32_t CCalcMoneyFlow::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    // The indices follow the order of the request: 0 last, 1 high, 2 low, 4 volume. A change to
    // the request list has to be carried over here.
    const double typical = TypicalPrice(quote[1], quote[2], quote[0]);
    double positive = partialPositive_, negative = partialNegative_;
    if (typical > previousTypical_) positive += quote[4] * typical;
    if (typical < previousTypical_) negative += quote[4] * typical;
    const MoneyFlow flows = MoneyFlowOf(positive, negative);
    return AnswerLive(field, {flows.ratio, flows.index}, value);
}

// ---- up/down volume ratio ----

CCalcUDVR::CCalcUDVR(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 2;
    outputs[0] = &ratio_;
    outputs[1] = &slope_;
    up_.Reset(p0);
    down_.Reset(p0);
    ratios_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcUDVR::OutputIds() const { return kUdvrIds; }

void CCalcUDVR::Begin(bool save) {
    CCalcBase::Begin(save);
    up_.Reset(p0);
    down_.Reset(p0);
    ratios_.Reset(p0);
    partialUp_ = partialDown_ = 0.0;
}

namespace {
// Without down volume the result is 0, even when there was up volume.
double VolumeRatio(double up, double down) { return down > 0.0 ? up / down : 0.0; }
}  // namespace

void CCalcUDVR::AddBar(double, double close, double, double, double volume, std::int32_t date) {
    StartBar();
    ratio_ = slope_ = 0.0;
    if (barCount > 1) {
        double up = 0.0, down = 0.0;
        SplitVolume(close, prevClose, volume, up, down);
        up_.Push(up);
        down_.Push(down);
        if (up_.Full()) {
            ratio_ = VolumeRatio(up_.Sum(), down_.Sum());
            // Ratios are collected only once the volume windows are full, so the slope starts
            // later than the ratio: with p0 = 3 the first ratio comes on bar 4 and the first slope
            // on bar 6.
            ratios_.Push(ratio_);
            if (ratios_.Full()) slope_ = LeastSquaresOf(WindowRun(ratios_)).slope;
        }
    }
    EndBar(close, date);
}

void CCalcUDVR::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    partialUp_ = up_.SumFrom(1);
    partialDown_ = down_.SumFrom(1);
}

std::int32_t CCalcUDVR::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    double up = 0.0, down = 0.0;
    SplitVolume(quote[0], prevClose, quote[4], up, down);
    const double ratio = VolumeRatio(partialUp_ + up, partialDown_ + down);
    // The live ratio joins the newest p0 - 1 stored ones, giving a run as long as the window
    // AddBar fits its line to.
    const double slope =
        ratios_.Full() ? LeastSquaresOf(LiveRun(ratios_, p0 - 1, ratio, scratch_)).slope : 0.0;
    return AnswerLive(field, {ratio, slope}, value);
}
