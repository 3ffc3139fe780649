#include "engine/indicators/calc_statistics.h"

#include <cmath>

namespace {
constexpr CCalcOutputIds kStdDevIds[] = {{6051, 40038}};
constexpr CCalcOutputIds kStdDevPopulationIds[] = {{6135, 40101}};
constexpr CCalcOutputIds kSqnIds[] = {{0, 40040}};
constexpr CCalcOutputIds kMeanIds[] = {{6100, 40066}};
constexpr CCalcOutputIds kRateIds[] = {{6099, 40065}};

// The live quote as a bar: open, last, high and low, no volume.
constexpr std::initializer_list<std::int32_t> kLiveBarFields = {kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen};
}  // namespace

// ---- standard deviation ----

CCalcStdDev::CCalcStdDev(std::int32_t type, const CCalcParamBlock& block)
    : CCalcBase(type, block), sampleDeviation_(type != kPopulationTypeId) {
    outputCount = 1;
    outputs[0] = &deviation_;
    window_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcStdDev::OutputIds() const { return kStdDevIds; }

void CCalcStdDev::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
    liveMean_ = liveInput_ = 0.0;
}

void CCalcStdDev::AddBar(double open, double close, double high, double low, double volume,
                         std::int32_t date) {
    StartBar();
    input_ = SelectInput(open, close, high, low, volume);
    window_.Push(input_);
    deviation_ = mean_ = 0.0;
    if (barCount > 1 && window_.Full()) {
        mean_ = window_.Sum() / p0;
        double squares = 0.0;
        for (std::int32_t i = 0; i < p0; ++i) squares += (mean_ - window_[i]) * (mean_ - window_[i]);
        deviation_ = std::sqrt(squares / Divisor());
    }
    EndBar(close, date);
}

double CCalcStdDev::DeviationWith(double x) {
    liveInput_ = x;
    liveMean_ = 0.0;
    if (!window_.Full()) return 0.0;
    liveMean_ = (window_.SumExceptOldest() + x) / p0;
    double squares = (liveMean_ - x) * (liveMean_ - x);
    for (std::int32_t i = 1; i < p0; ++i) squares += (liveMean_ - window_[i]) * (liveMean_ - window_[i]);
    return std::sqrt(squares / Divisor());
}

void CCalcStdDev::LiveDeviation(std::int32_t field, double x, double& value) {
    if (barCount < p0 || (field != kLiveId && field != kLivePopulationId)) return;
    value = DeviationWith(x);
}

std::int32_t CCalcStdDev::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || (field != kLiveId && field != kLivePopulationId)) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote(kLiveBarFields);
    if (quote.status != CALC_OK) return quote.status;
    const double x = LiveInput(quote[3], quote[0], quote[1], quote[2], 0.0);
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
    liveSum_ = 0.0;
    liveReady_ = false;
}

namespace {
// Mean over sample deviation times the root of n, of n changes given as a run and one more.
double QualityNumber(const double* changes, std::int32_t count, double extra, bool withExtra, std::int32_t n,
                     double rootN) {
    double sum = withExtra ? extra : 0.0;
    for (std::int32_t i = 0; i < count; ++i) sum += changes[i];
    const double mean = sum / n;
    double squares = withExtra ? (extra - mean) * (extra - mean) : 0.0;
    for (std::int32_t i = 0; i < count; ++i) squares += (changes[i] - mean) * (changes[i] - mean);
    return mean / std::sqrt(squares / (n - 1.0)) * rootN;
}
}  // namespace

void CCalcSQN::AddBar(double, double close, double, double, double, std::int32_t date) {
    StartBar();
    sqn_ = 0.0;
    if (barCount > 1) {
        changes_.Push((close - prevClose) / prevClose * 100.0);
        if (changes_.Full()) sqn_ = QualityNumber(changes_.Data(), p0, 0.0, false, p0, rootN_);
    }
    EndBar(close, date);
}

void CCalcSQN::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    // The live bar's change joins the newest n - 1 changes.
    liveReady_ = p0 >= 1 && changes_.Size() >= p0 - 1;
    liveSum_ = liveReady_ ? changes_.SumFrom(changes_.Size() - (p0 - 1)) : 0.0;
}

std::int32_t CCalcSQN::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    double sqn = 0.0;
    if (barCount + 1 >= p0 && liveReady_ && barCount > 0) {
        const double change = (quote[0] - prevClose) / prevClose * 100.0;
        const std::int32_t kept = p0 - 1;
        sqn = QualityNumber(changes_.Data() + (changes_.Size() - kept), kept, change, true, p0, rootN_);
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
    const LiveQuote quote = RequestLiveQuote(kLiveBarFields);
    if (quote.status != CALC_OK) return quote.status;
    const double x = LiveInput(quote[3], quote[0], quote[1], quote[2], 0.0);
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
