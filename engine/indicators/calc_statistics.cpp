#include "engine/indicators/calc_statistics.h"

#include <cmath>

#include "engine/indicators/calc_series_math.h"

namespace {
constexpr CCalcOutputIds kStdDevIds[] = {{6051, 40038}};
constexpr CCalcOutputIds kStdDevPopulationIds[] = {{6135, 40101}};
constexpr CCalcOutputIds kSqnIds[] = {{0, 40040}};
constexpr CCalcOutputIds kMeanIds[] = {{6100, 40066}};
constexpr CCalcOutputIds kRateIds[] = {{6099, 40065}};

}  // namespace

// ---- standard deviation ----

CCalcStdDev::CCalcStdDev(std::int32_t kind, const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block), sampleDeviation_(kind != kPopulationTypeId) {
    outputCount = 1;
    outputs[0] = &deviation_;
    window_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcStdDev::OutputIds() const { return kStdDevIds; }

void CCalcStdDev::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
    squares_.Reset();
    windowMean_ = 0.0;
    liveMean_ = liveInput_ = 0.0;
}

void CCalcStdDev::AddBar(double open, double close, double high, double low, double volume,
                         std::int32_t date) {
    StartBar();
    input_ = SelectInput(open, close, high, low, volume);
    const bool wasFull = window_.Full();
    const double leaving = wasFull ? window_[0] : 0.0;
    window_.Push(input_);
    deviation_ = mean_ = 0.0;
    if (window_.Full()) {
        const double mean = window_.MovingSum() / p0;
        const double squares = squares_.Replace(window_, wasFull, leaving, input_, windowMean_, mean);
        windowMean_ = mean;
        if (barCount > 1) {
            mean_ = mean;
            deviation_ = std::sqrt(squares / Divisor());
        }
    }
    EndBar(close, date);
}

double CCalcStdDev::DeviationWith(double x) {
    liveInput_ = x;
    liveMean_ = 0.0;
    if (!window_.Full()) return 0.0;
    const std::span<const double> run = LiveRun(window_, p0 - 1, x, scratch_);
    liveMean_ = SumOf(run) / p0;
    return DeviationOf(run, liveMean_, Divisor());
}

void CCalcStdDev::LiveDeviation(std::int32_t field, double x, double& value) {
    if (barCount < p0 || (field != kLiveId && field != kLivePopulationId)) return;
    value = DeviationWith(x);
}

std::int32_t CCalcStdDev::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || (field != kLiveId && field != kLivePopulationId)) return CALC_OK;
    double x = 0.0;
    if (const std::int32_t status = LiveBarInput(x); status != CALC_OK) return status;
    const double deviation = DeviationWith(x);
    if (!std::isfinite(deviation)) return CALC_NO_VALUE;
    value = deviation;
    return CALC_OK;
}

// Both type ids' families name the one column, whichever divisor this calculator uses.
std::int32_t CCalcStdDev::OutputColumn(std::int32_t field) const {
    return OutputColumnOf(field, kStdDevIds) != 0 ? 1 : OutputColumnOf(field, kStdDevPopulationIds);
}

// ---- System Quality Number ----

CCalcSQN::CCalcSQN(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &sqn_;
    changes_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcSQN::OutputIds() const { return kSqnIds; }

void CCalcSQN::Begin(bool save) {
    CCalcBase::Begin(save);
    changes_.Reset(p0);
    rootN_ = std::sqrt(static_cast<double>(p0));
    liveReady_ = false;
}

namespace {
// Mean over sample deviation of n changes, times the root of n.
double QualityNumber(std::span<const double> changes, std::int32_t n, double rootN) {
    const double mean = SumOf(changes) / n;
    return mean / DeviationOf(changes, mean, n - 1.0) * rootN;
}
}  // namespace

void CCalcSQN::AddBar(double, double close, double, double, double, std::int32_t date) {
    StartBar();
    sqn_ = 0.0;
    if (barCount > 1) {
        changes_.Push((close - prevClose) / prevClose * 100.0);
        if (changes_.Full()) sqn_ = QualityNumber(WindowRun(changes_), p0, rootN_);
    }
    EndBar(close, date);
}

void CCalcSQN::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    // The live bar's change joins the newest n - 1 changes.
    liveReady_ = p0 >= 1 && changes_.Size() >= p0 - 1;
}

std::int32_t CCalcSQN::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    double sqn = 0.0;
    if (barCount + 1 >= p0 && liveReady_ && barCount > 0) {
        const double change = (quote[0] - prevClose) / prevClose * 100.0;
        sqn = QualityNumber(LiveRun(changes_, p0 - 1, change, scratch_), p0, rootN_);
    }
    return AnswerLive(field, {sqn}, value);
}

// ---- mean ----

CCalcMean::CCalcMean(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &mean_;
    window_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcMean::OutputIds() const { return kMeanIds; }

void CCalcMean::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
}

void CCalcMean::AddBar(double open, double close, double high, double low, double volume, std::int32_t date) {
    StartBar();
    window_.Push(SelectInput(open, close, high, low, volume));
    mean_ = barCount > 1 && window_.Full() ? window_.Sum() / p0 : 0.0;
    EndBar(close, date);
}

std::int32_t CCalcMean::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || DailyOutputColumn(field) == 0) return CALC_OK;
    double x = 0.0;
    if (const std::int32_t status = LiveBarInput(x); status != CALC_OK) return status;
    return AnswerLive(field, {(x + window_.SumExceptOldest()) / p0}, value);
}

// ---- rate of return ----

CCalcRateOfReturn::CCalcRateOfReturn(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &rate_;
    closes_.Reset(BarsBack() + 1);
}

std::span<const CCalcOutputIds> CCalcRateOfReturn::OutputIds() const { return kRateIds; }

void CCalcRateOfReturn::Begin(bool save) {
    CCalcBase::Begin(save);
    closes_.Reset(BarsBack() + 1);
    liveBase_ = 0.0;
}

namespace {
double PercentChange(double base, double close) {
    return base > 0.0 && close > 0.0 ? (close - base) / base * 100.0 : 0.0;
}
}  // namespace

void CCalcRateOfReturn::AddBar(double, double close, double, double, double, std::int32_t date) {
    StartBar();
    closes_.Push(close);
    rate_ = barCount > 1 && closes_.Full() ? PercentChange(closes_[0], close) : 0.0;
    EndBar(close, date);
}

void CCalcRateOfReturn::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    // The live bar's base is n bars back from it: the second-oldest of the window.
    liveBase_ = closes_.Full() ? closes_[1] : 0.0;
}

std::int32_t CCalcRateOfReturn::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    return AnswerLive(field, {PercentChange(liveBase_, quote[0])}, value);
}
