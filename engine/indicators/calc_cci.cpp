/*
 * Measures how far each bar's typical price lies from its moving average, relative to the window's
 * mean deviation. AddBar pushes the price into a window of p0 prices and derives the three outputs
 * from it. In live mode Finish keeps a sum without the oldest price, which GetLiveValue completes
 * with the quoted price while the window stays unchanged.
 */
#include "engine/indicators/calc_cci.h"

#include <cmath>

namespace {
// Same order as outputs[]: average, deviation, index.
constexpr CCalcOutputIds kIds[] = {{6001, 40016}, {6002, 40017}, {6000, 40018}};

// A deviation of 0 yields 0 instead of a division by zero.
double Index(double price, double average, double deviation) {
    return deviation != 0.0 ? (price - average) / (0.015 * deviation) : 0.0;
}
}  // namespace

CCalcCCI::CCalcCCI(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 3;
    outputs[0] = &average_;
    outputs[1] = &deviation_;
    outputs[2] = &cci_;
    window_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcCCI::OutputIds() const { return kIds; }

void CCalcCCI::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
}

void CCalcCCI::AddBar(double, double close, double high, double low, double, std::int32_t date) {
    StartBar();
    average_ = deviation_ = cci_ = 0.0;
    const double price = TypicalPrice(high, low, close);
    window_.Push(price);
    if (barCount > 1 && window_.Full()) {
        // With p0 = 3 and prices 10, 11, 15 the average is 12, the deviation (2 + 1 + 3) / 3 = 2
        // and the index 3 / (0.015 x 2) = 100.
        average_ = window_.MovingSum() / p0;
        double deviations = 0.0;
        for (std::int32_t i = 0; i < window_.Size(); ++i) deviations += std::fabs(average_ - window_[i]);
        deviation_ = deviations / p0;
        cci_ = Index(price, average_, deviation_);
    }
    EndBar(close, date, average_, deviation_, cci_);
}

void CCalcCCI::Finish() {
    CCalcBase::Finish();
    if (liveMode) partialSum_ = window_.Full() ? window_.SumExceptOldest() : 0.0;
}

std::int32_t CCalcCCI::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow});
    if (quote.status != CALC_OK) return quote.status;
    const double price = TypicalPrice(quote[1], quote[2], quote[0]);
    double average = 0.0, deviation = 0.0, cci = 0.0;
    if (barCount + 1 >= p0) {
        average = (price + partialSum_) / p0;
        double deviations = std::fabs(average - price);
        // Starts at 1 because the quoted price, counted above, takes the place of the oldest one.
        for (std::int32_t i = 1; i < window_.Size(); ++i) deviations += std::fabs(average - window_[i]);
        deviation = deviations / p0;
        cci = Index(price, average, deviation);
    }
    return AnswerLive(field, {average, deviation, cci}, value);
}

// Flattened: the per-bar work of the whole run is compiled into one loop.
[[gnu::flatten]] void CCalcCCI::AddBars(const CCalcBarSeries& bars) { AddEachBar(*this, bars); }
