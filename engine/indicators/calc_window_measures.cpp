/*
 * Computes five measures of one input series, each worked out anew from a window of recent values
 * instead of being updated from its last result. AddBar picks the input, pushes it or its log
 * return into the window and measures once the window is full; until then the result is 0. The
 * largest-average calculator has no window of its own and passes its bars to a set of inner
 * averages. Where there is a live answer, the live input is appended to the newest stored values
 * and the same helper function measures that run, so finished and live bars share one formula.
 */
#include "engine/indicators/calc_window_measures.h"

#include <algorithm>
#include <cmath>

#include "engine/indicators/calc_series_math.h"

namespace {
constexpr CCalcOutputIds kLsmaIds[] = {{6091, 40019}, {6092, 40024}};
constexpr CCalcOutputIds kMaxLsmaIds[] = {{6093, 40025}};
constexpr CCalcOutputIds kKaufmanIds[] = {{6065, 40041}};
constexpr CCalcOutputIds kFractalIds[] = {{6080, 40053}};
constexpr CCalcOutputIds kVolatilityIds[] = {{6081, 40054}};

// The net move from the run's second value to its newest over the path of all its moves.
double EfficiencyRatio(std::span<const double> run) {
    // For 10, 11, 13, 12 the path is 1 + 2 + 1 = 4 and the net move 12 - 11 = 1, giving 0.25. The
    // sign is kept, so a falling run gives a negative ratio. A run of one value has no path and
    // returns 0 before run[1] is read.
    double path = 0.0;
    for (size_t i = 1; i < run.size(); ++i) path += std::fabs(run[i] - run[i - 1]);
    return path != 0.0 ? (run.back() - run[1]) / path : 0.0;
}

// The fractal dimension of n values: the length of their path with the values scaled to 0..1
// and a step of 1/n per bar.
double FractalDimension(std::span<const double> run, std::int32_t n) {
    // With n = 1 the divisor below would be the logarithm of 0.
    if (n == 1) return 0.0;
    const auto [low, high] = std::minmax_element(run.begin(), run.end());
    const double minimum = *low, range = *high - *low;
    // A flat run has no range to divide by, so its values all scale to 0 and the path consists of
    // the bar steps alone.
    const auto scaled = [&](double v) { return range != 0.0 ? (v - minimum) / range : 0.0; };
    const double step = 1.0 / n;
    double length = 0.0;
    // Each value is scaled once: the next step reuses it as its earlier end.
    double previous = run.empty() ? 0.0 : scaled(run[0]);
    for (size_t i = 1; i < run.size(); ++i) {
        const double current = scaled(run[i]);
        const double rise = current - previous;
        length += std::sqrt(rise * rise + step * step);
        previous = current;
    }
    // Each step is at least 1/n long, so a run of two or more values has a positive length and a
    // finite logarithm. For the values 1 and 2 with n = 2 the length is sqrt(1 + 0.25) = 1.118 and
    // the result about 1.16.
    return std::log(length) / std::log(2.0 * (n - 1)) + 1.0;
}
}  // namespace

// ---- least-squares moving average ----

CCalcLSMA::CCalcLSMA(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 2;
    outputs[0] = &lsma_;
    outputs[1] = &slope_;
    window_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcLSMA::OutputIds() const { return kLsmaIds; }

void CCalcLSMA::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
}

void CCalcLSMA::AddBar(double open, double close, double high, double low, double volume, std::int32_t date) {
    StartBar();
    window_.Push(SelectInput(open, close, high, low, volume));
    lsma_ = slope_ = 0.0;
    // With p0 = 1 the window is already full on the first bar, but that bar still answers 0.
    if (barCount > 1 && window_.Full()) {
        const LeastSquares line = LeastSquaresOf(WindowRun(window_));
        lsma_ = line.value;
        slope_ = line.slope;
    }
    EndBar(close, date);
}

std::int32_t CCalcLSMA::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    double x = 0.0;
    if (const std::int32_t status = LiveBarInput(x); status != CALC_OK) return status;
    // A live input of 0 is taken as no input: the call succeeds and value stays untouched.
    if (x == 0.0) return CALC_OK;
    LeastSquares line;
    if (barCount + 1 >= p0 && window_.Full()) line = LeastSquaresOf(LiveRun(window_, p0 - 1, x, scratch_));
    return AnswerLive(field, {line.value, line.slope}, value);
}

// ---- largest least-squares moving average ----

CCalcMaxLSMA::CCalcMaxLSMA(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &maximum_;
}

CCalcMaxLSMA::~CCalcMaxLSMA() = default;

std::span<const CCalcOutputIds> CCalcMaxLSMA::OutputIds() const { return kMaxLsmaIds; }

void CCalcMaxLSMA::Begin(bool save) {
    CCalcBase::Begin(save);
    averages_.clear();
    // Creates one average for each period from p0 to p1 inclusive; 5 to 8 makes four. They exist
    // only after Begin, which has to come before the first AddBar. If p1 is below p0 there are
    // none and the maximum stays 0.
    for (std::int32_t period = p0; period <= p1; ++period) {
        averages_.push_back(std::make_unique<CCalcLSMA>(CCalcParamBlock{period, 0, 0, 0, inputCode, -1}));
        averages_.back()->Begin(false);
    }
}

void CCalcMaxLSMA::AddBar(double open, double close, double high, double low, double volume,
                          std::int32_t date) {
    ++barCount;
    // The search starts from 0, so the result never falls below it. Averages whose windows are not
    // yet full answer 0 and leave the maximum as it is.
    maximum_ = 0.0;
    for (const auto& average : averages_) average->AddBar(open, close, high, low, volume, date);
    if (barCount >= p1 - p0)
        for (const auto& average : averages_) maximum_ = std::max(maximum_, average->Value());
    // Neither the first date nor the previous close is this class's to keep.
    if (saveState && state) StoreOutputs();
}

// ---- Kaufman efficiency ratio ----

CCalcKaufmanER::CCalcKaufmanER(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &ratio_;
    // p0 moves need p0 + 1 values, so the first ratio comes on bar p0 + 1.
    window_.Reset(p0 + 1);
}

std::span<const CCalcOutputIds> CCalcKaufmanER::OutputIds() const { return kKaufmanIds; }

void CCalcKaufmanER::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0 + 1);
}

void CCalcKaufmanER::AddBar(double open, double close, double high, double low, double volume,
                            std::int32_t date) {
    StartBar();
    window_.Push(SelectInput(open, close, high, low, volume));
    ratio_ = barCount > 1 && window_.Full() ? EfficiencyRatio(WindowRun(window_)) : 0.0;
    EndBar(close, date);
}

std::int32_t CCalcKaufmanER::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || DailyOutputColumn(field) == 0) return CALC_OK;
    double x = 0.0;
    if (const std::int32_t status = LiveBarInput(x); status != CALC_OK) return status;
    // Keeps p0 stored values, not p0 - 1 as the other live runs do, because this window is one
    // value longer.
    const double ratio = window_.Full() ? EfficiencyRatio(LiveRun(window_, p0, x, scratch_)) : 0.0;
    return AnswerLive(field, {ratio}, value);
}

// ---- fractal dimension ----

CCalcFractals::CCalcFractals(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &dimension_;
    window_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcFractals::OutputIds() const { return kFractalIds; }

void CCalcFractals::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
    // Until Finish fills it again, an empty kept_ makes a live query with p0 above 1 answer 0
    // instead of using values of an earlier run.
    kept_.clear();
}

void CCalcFractals::AddBar(double open, double close, double high, double low, double volume,
                           std::int32_t date) {
    StartBar();
    window_.Push(SelectInput(open, close, high, low, volume));
    dimension_ = barCount > 1 && window_.Full() ? FractalDimension(WindowRun(window_), p0) : 0.0;
    EndBar(close, date);
}

void CCalcFractals::Finish() {
    CCalcBase::Finish();
    // A short history keeps fewer than p0 - 1 values: three bars with p0 = 5 keep 3, and the live
    // answer, which wants 4, is then 0. The clamp to 0 in the next statement covers a p0 below 1.
    const std::int32_t keep = std::min(window_.Size(), p0 - 1);
    kept_.assign(window_.Data() + (window_.Size() - std::max(keep, 0)), window_.Data() + window_.Size());
}

std::int32_t CCalcFractals::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    double x = 0.0;
    if (const std::int32_t status = LiveBarInput(x); status != CALC_OK) return status;
    double dimension = 0.0;
    if (p0 >= 1 && static_cast<std::int32_t>(kept_.size()) == p0 - 1) {
        // Works on a copy, so that kept_ still ends at the last finished bar for the next query.
        std::vector<double> run = kept_;
        run.push_back(x);
        dimension = FractalDimension(run, p0);
    }
    return AnswerLive(field, {dimension}, value);
}

// ---- historic volatility ----

CCalcHistoricVolatility::CCalcHistoricVolatility(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &volatility_;
    returns_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcHistoricVolatility::OutputIds() const { return kVolatilityIds; }

void CCalcHistoricVolatility::Begin(bool save) {
    CCalcBase::Begin(save);
    returns_.Reset(p0);
    previousInput_ = 0.0;
}

// The log return in percent against the previous input; the input itself after an input of 0.
double CCalcHistoricVolatility::ReturnOf(double x) const {
    // A rise from 100 to 110 gives 100 * ln(1.1), about 9.53.
    return previousInput_ != 0.0 ? 100.0 * std::log(x / previousInput_) : x;
}

// The sample deviation of the returns, annualised when p1 gives the periods per year.
double CCalcHistoricVolatility::Volatility(std::span<const double> returns) const {
    // The divisors come from p0 and not from the size of the run, so callers have to pass exactly
    // p0 returns. Returns of 1 and 3 with p0 = 2 have mean 2 and deviation sqrt(2 / 1) = 1.414; p1
    // = 4 doubles that to 2.828.
    const double sigma = DeviationOf(returns, SumOf(returns) / p0, p0 - 1.0);
    return p1 >= 1 ? sigma * std::sqrt(static_cast<double>(p1)) : sigma;
}

void CCalcHistoricVolatility::AddBar(double open, double close, double high, double low, double volume,
                                     std::int32_t date) {
    StartBar();
    volatility_ = 0.0;
    const double x = SelectInput(open, close, high, low, volume);
    if (barCount > 1) {
        returns_.Push(ReturnOf(x));
        if (returns_.Full()) volatility_ = Volatility(WindowRun(returns_));
    }
    // Has to follow ReturnOf, which compares x with the input before it. It is also set on the
    // first bar, which has no return, so that the second bar has something to compare with.
    previousInput_ = x;
    EndBar(close, date);
}

std::int32_t CCalcHistoricVolatility::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || DailyOutputColumn(field) == 0) return CALC_OK;
    double x = 0.0;
    if (const std::int32_t status = LiveBarInput(x); status != CALC_OK) return status;
    double volatility = 0.0;
    // ReturnOf measures the live input against the last finished bar, whose input AddBar left in
    // previousInput_.
    if (barCount >= 2 && returns_.Full())
        volatility = Volatility(LiveRun(returns_, p0 - 1, ReturnOf(x), scratch_));
    return AnswerLive(field, {volatility}, value);
}
