#include "engine/indicators/calc_bands.h"

#include <algorithm>
#include <cmath>

#include "engine/indicators/calc_band_multiplier.h"
#include "engine/indicators/calc_ema.h"

namespace {
constexpr CCalcOutputIds kBollingerIds[] = {{6010, 40033}, {6020, 40034}, {6030, 40035},
                                            {6040, 40036}, {6050, 40037}, {6148, 40115}};
constexpr CCalcOutputIds kKeltnerIds[] = {{6096, 40062}, {6094, 40060}, {6095, 40061}};
constexpr std::int32_t kAtrLiveWilderId = 40039;
}  // namespace

// ---- Bollinger bands ----

CCalcBollinger::CCalcBollinger(const CCalcParamBlock& block, bool sampleDeviation)
    : CCalcBase(kTypeId, block),
      multiplier_(BandMultiplier(p1)),
      deviation_(CCalcStdDev::kTypeId, CCalcParamBlock{p0, 0, 0, 0, block.p4, -1}) {
    deviation_.SetSampleDeviation(sampleDeviation);
    outputCount = 6;
    outputs[0] = &upper_;
    outputs[1] = &middle_;
    outputs[2] = &lower_;
    outputs[3] = &percentB_;
    outputs[4] = &width_;
    outputs[5] = &score_;
}

std::span<const CCalcOutputIds> CCalcBollinger::OutputIds() const { return kBollingerIds; }

void CCalcBollinger::Begin(bool save) {
    CCalcBase::Begin(save);
    deviation_.SetLiveSymbol(liveSymbol, liveSource);
    deviation_.Begin(false);
}

void CCalcBollinger::AddBar(double open, double close, double high, double low, double volume,
                            std::int32_t date) {
    StartBar();
    deviation_.AddBar(open, close, high, low, volume, date);
    upper_ = middle_ = lower_ = percentB_ = width_ = score_ = score = 0.0;
    if (barCount > 1 && barCount >= p0) {
        const Bands b =
            BandsAround(deviation_.Mean(), multiplier_ * deviation_.Deviation(), deviation_.Input());
        upper_ = b.upper;
        middle_ = b.middle;
        lower_ = b.lower;
        percentB_ = b.percentB;
        width_ = b.width;
    }
    EndBar(close, date, upper_, middle_, lower_, percentB_, width_, score_);
}

// Flattened: the per-bar work of the whole run is compiled into one loop.
[[gnu::flatten]] void CCalcBollinger::AddBars(const CCalcBarSeries& bars) { AddEachBar(*this, bars); }

std::int32_t CCalcBollinger::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    double deviation = 0.0;
    const std::int32_t status = deviation_.GetLiveValue(CCalcStdDev::kLiveId, deviation);
    if (status == CALC_NO_QUOTE) return CALC_NO_QUOTE;
    // A deviation with no number (a sample over one input) leaves the bands without one too.
    if (status == CALC_NO_VALUE) deviation = std::nan("");
    Bands b;
    if (barCount + 1 >= p0) {
        b = BandsAround(deviation_.LiveMean(), multiplier_ * deviation, deviation_.LastLiveInput());
        if (b.middle == 0.0) b.width = 0.0;
    }
    return AnswerLive(field, {b.upper, b.middle, b.lower, b.percentB, b.width, 0.0}, value);
}

// ---- Keltner channels ----

CCalcKeltner::CCalcKeltner(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      multiplier_(BandMultiplier(p2)),
      exponential_(block.p4 == 0),
      warmUp_(std::max(p0, p1)),
      atr_(PeriodBlock(p1)) {
    // The input is always the typical price: p4 chooses the middle line's kind and stays in the
    // parameters, so that a renewed calculator gets the same kind.
    outputCount = 3;
    outputs[0] = &upper_;
    outputs[1] = &middle_;
    outputs[2] = &lower_;
    window_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcKeltner::OutputIds() const { return kKeltnerIds; }

void CCalcKeltner::Begin(bool save) {
    CCalcBase::Begin(save);
    atr_.SetLiveSymbol(liveSymbol, liveSource);
    atr_.Begin(false);
    window_.Reset(p0);
    total_ = previousMiddle_ = partialSum_ = 0.0;
    alpha_ = EmaAlpha(p0);
}

double CCalcKeltner::MiddleAfter(std::int32_t count, double tp, double windowSum) const {
    if (!exponential_) return windowSum / p0;
    return EmaNext(count, p0, total_ + tp, previousMiddle_, alpha_, tp);
}

void CCalcKeltner::AddBar(double open, double close, double high, double low, double volume,
                          std::int32_t date) {
    StartBar();
    upper_ = middle_ = lower_ = 0.0;
    atr_.AddBar(open, close, high, low, volume, date);
    const double tp = TypicalPrice(high, low, close);
    if (exponential_) {
        if (barCount > 1) middle_ = MiddleAfter(barCount, tp, 0.0);
        total_ += tp;
    } else {
        window_.Push(tp);
        if (barCount > 1 && window_.Full()) middle_ = MiddleAfter(barCount, tp, window_.Sum());
    }
    if (barCount > warmUp_) {
        upper_ = middle_ + multiplier_ * atr_.WilderAverage();
        lower_ = middle_ - multiplier_ * atr_.WilderAverage();
    }
    previousMiddle_ = middle_;
    EndBar(close, date);
}

void CCalcKeltner::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    partialSum_ = window_.Full() ? window_.SumExceptOldest() : 0.0;
}

std::int32_t CCalcKeltner::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    double atr = 0.0;
    const std::int32_t atrStatus = atr_.GetLiveValue(kAtrLiveWilderId, atr);
    if (atrStatus == CALC_NO_QUOTE) return CALC_NO_QUOTE;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow});
    if (quote.status != CALC_OK) return quote.status;
    const double tp = TypicalPrice(quote[1], quote[2], quote[0]);
    const std::int32_t count = barCount + 1;
    if (count < warmUp_) return AnswerLive(field, {0.0, 0.0, 0.0}, value);
    const double middle = MiddleAfter(count, tp, tp + partialSum_);
    return AnswerLive(field, {middle + multiplier_ * atr, middle, middle - multiplier_ * atr}, value);
}
