#include "engine/indicators/calc_bands2.h"

#include <algorithm>

#include "engine/indicators/calc_band_multiplier.h"

namespace {
constexpr CCalcOutputIds kBollinger2Ids[] = {{6127, 40093}, {6128, 40094}, {6129, 40095},
                                             {6130, 40096}, {6131, 40097}, {6149, 40116}};
constexpr CCalcOutputIds kKeltner2Ids[] = {{6134, 40100}, {6132, 40098}, {6133, 40099}};
constexpr std::int32_t kAtrLiveWilderId = 40039;
constexpr double kNoScore = -999.0;

// The average a live bar would give: 0 while the average has too few bars.
double LiveAverageOf(CCalcFlexAve& average, const CCalcBase::LiveQuote& quote) {
    double result = 0.0, deviation = 0.0;
    average.LiveAverage(quote[3], quote[0], quote[1], quote[2], quote[4], result, deviation);
    return result;
}
}  // namespace

// ---- Bollinger bands around a flexible average ----

CCalcBollinger2::CCalcBollinger2(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      multiplier_(BandMultiplier(p1)),
      average_(CCalcParamBlock{p0, p0, 0, p3, block.p4, -1}),
      deviation_(CCalcStdDev::kTypeId, CCalcParamBlock{p0, 0, 0, p3, block.p4, -1}) {
    average_.KeepAverageOnly();
    deviation_.SetSampleDeviation(p2 == 1);
    outputCount = 6;
    outputs[0] = &upper_;
    outputs[1] = &middle_;
    outputs[2] = &lower_;
    outputs[3] = &percentB_;
    outputs[4] = &width_;
    outputs[5] = &score;
}

std::span<const CCalcOutputIds> CCalcBollinger2::OutputIds() const { return kBollinger2Ids; }

void CCalcBollinger2::Begin(bool save) {
    CCalcBase::Begin(save);
    for (CCalcBase* inner : {static_cast<CCalcBase*>(&average_), static_cast<CCalcBase*>(&deviation_)}) {
        inner->SetLiveSymbol(liveSymbol, liveSource);
        inner->Begin(false);
    }
}

void CCalcBollinger2::AddBar(double open, double close, double high, double low, double volume,
                             std::int32_t date) {
    StartBar();
    average_.AddBar(open, close, high, low, volume, date);
    deviation_.AddBar(open, close, high, low, volume, date);
    upper_ = middle_ = lower_ = percentB_ = width_ = 0.0;
    score = kNoScore;
    const double x = SelectInput(open, close, high, low, volume);
    if (barCount > 1 && barCount >= p0) {
        const Bands b = BandsAround(average_.Average(), multiplier_ * deviation_.Deviation(), x);
        upper_ = b.upper;
        middle_ = b.middle;
        lower_ = b.lower;
        percentB_ = b.percentB;
        width_ = b.width;
    }
    EndBar(close, date);
}

void CCalcBollinger2::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    average_.Finish();
    deviation_.Finish();
}

std::int32_t CCalcBollinger2::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    double deviation = 0.0;
    const std::int32_t status = deviation_.GetLiveValue(CCalcStdDev::kLiveId, deviation);
    if (status == CALC_NO_QUOTE) return CALC_NO_QUOTE;
    Bands b;
    if (barCount + 1 >= p0) {
        const double x = LiveInput(quote[3], quote[0], quote[1], quote[2], 0.0);
        b = BandsAround(LiveAverageOf(average_, quote), multiplier_ * deviation, x);
    }
    return AnswerLive(field, {b.upper, b.middle, b.lower, b.percentB, b.width, 0.0}, value);
}

// ---- Keltner channels around a flexible average ----

CCalcKeltner2::CCalcKeltner2(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      multiplier_(BandMultiplier(p2)),
      warmUp_(std::max(p0, p1)),
      average_(CCalcParamBlock{p0, p0, 0, p3, block.p4, -1}),
      atr_(PeriodBlock(p1)) {
    average_.KeepAverageOnly();
    outputCount = 3;
    outputs[0] = &upper_;
    outputs[1] = &middle_;
    outputs[2] = &lower_;
}

std::span<const CCalcOutputIds> CCalcKeltner2::OutputIds() const { return kKeltner2Ids; }

void CCalcKeltner2::Begin(bool save) {
    CCalcBase::Begin(save);
    for (CCalcBase* inner : {static_cast<CCalcBase*>(&average_), static_cast<CCalcBase*>(&atr_)}) {
        inner->SetLiveSymbol(liveSymbol, liveSource);
        inner->Begin(false);
    }
}

void CCalcKeltner2::AddBar(double open, double close, double high, double low, double volume,
                           std::int32_t date) {
    StartBar();
    upper_ = middle_ = lower_ = 0.0;
    average_.AddBar(open, close, high, low, volume, date);
    atr_.AddBar(open, close, high, low, volume, date);
    if (barCount > 1) {
        middle_ = average_.Average();
        if (barCount > warmUp_) {
            upper_ = middle_ + multiplier_ * atr_.WilderAverage();
            lower_ = middle_ - multiplier_ * atr_.WilderAverage();
        }
    }
    EndBar(close, date);
}

void CCalcKeltner2::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    average_.Finish();
    atr_.Finish();
}

std::int32_t CCalcKeltner2::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    double atr = 0.0;
    if (atr_.GetLiveValue(kAtrLiveWilderId, atr) == CALC_NO_QUOTE) return CALC_NO_QUOTE;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    if (barCount + 1 < warmUp_) return AnswerLive(field, {0.0, 0.0, 0.0}, value);
    const double middle = LiveAverageOf(average_, quote);
    return AnswerLive(field, {middle + multiplier_ * atr, middle, middle - multiplier_ * atr}, value);
}
