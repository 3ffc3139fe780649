/*
 * Derives four indicators from gains and losses, each feeding its own inner calculators. Begin
 * restarts the inner ones without saving their state, and AddBar passes a bar on to them before it
 * uses their values. Two of the indicators work forwards, to an index or to its place in a window;
 * the other two work backwards, from a target level to the close that would reach it, one by a
 * formula and one by a search. Outputs stay at 0 until enough bars have come.
 */
#include "engine/indicators/calc_rsi_variants.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr CCalcOutputIds kRsi2Ids[] = {{6122, 40088}, {6123, 40089}, {6124, 40090}, {6125, 40091}};
constexpr CCalcOutputIds kStochRsiIds[] = {{6150, 40117}};
constexpr CCalcOutputIds kReverseRsiIds[] = {{6085, 40058}};
constexpr CCalcOutputIds kReverseConnorsIds[] = {{6086, 40059}};
constexpr std::int32_t kWilderGainId = 40000, kWilderLossId = 40001, kWilderRsiId = 40003;

// Where x stands between the lowest and highest of the values, as a fraction (not guarded: a
// flat run has no such place).
double StochasticOf(double x, const double* values, std::int32_t count) {
    const auto [lowest, highest] = std::minmax_element(values, values + count);
    // x widens the range itself, so it may be among the values or not: 60 against 30, 50 and 70
    // gives 30 / 40 = 0.75.
    const double low = std::min(*lowest, x), high = std::max(*highest, x);
    return (x - low) / (high - low);
}
}  // namespace

double RsiTargetLevel(std::int32_t code) {
    // The bounds are strict: 1000 is read as 100.0 but 1001 as 10.01, and 150 as 15. Only a code
    // above 1000000 passes 100, as 1500000 does with 150, and becomes 99.9.
    double level = code;
    if (code > 100000)
        level = code / 10000.0;
    else if (code > 10000)
        level = code / 1000.0;
    else if (code > 1000)
        level = code / 100.0;
    else if (code > 100)
        level = code / 10.0;
    return level > 100.0 ? 99.9 : level;
}

// ---- RSI over flexible averages ----

CCalcRSI2::CCalcRSI2(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      gains_(CCalcParamBlock{p0, p0, 0, p3, 0, -1}),
      losses_(CCalcParamBlock{p0, p0, 0, p3, 0, -1}) {
    gains_.KeepAverageOnly();
    losses_.KeepAverageOnly();
    outputCount = 4;
    // The outputs are addresses inside out_, so AddBar fills out_ before it calls EndBar, which is
    // given no values.
    outputs[0] = &out_.gain;
    outputs[1] = &out_.loss;
    outputs[2] = &out_.rs;
    outputs[3] = &out_.rsi;
}

std::span<const CCalcOutputIds> CCalcRSI2::OutputIds() const { return kRsi2Ids; }

CCalcRSI2::Values CCalcRSI2::FromAverages(double gain, double loss) {
    Values v{gain, loss, 0.0, 100.0};
    // Without losses the index is at its top and the relative strength is kept at 0.
    if (loss != 0.0) {
        v.rs = std::fabs(gain / loss);
        v.rsi = 100.0 - 100.0 / (v.rs + 1.0);
    }
    return v;
}

void CCalcRSI2::Begin(bool save) {
    CCalcBase::Begin(save);
    for (CCalcFlexAve* inner : {&gains_, &losses_}) {
        // CreateCalculator sets the live symbol after construction, so it is handed on here and
        // not in the constructor.
        inner->SetLiveSymbol(liveSymbol, liveSource);
        inner->Begin(false);
    }
    previousInput_ = 0.0;
}

void CCalcRSI2::AddBar(double open, double close, double high, double low, double volume, std::int32_t date) {
    StartBar();
    out_ = Values();
    const double x = SelectInput(open, close, high, low, volume);
    if (barCount > 1) {
        const double change = x - previousInput_;
        // Both averages get a value on every change, a 0 on the side that did not move, so they
        // advance in step.
        FeedValue(gains_, change > 0.0 ? change : 0.0, date);
        FeedValue(losses_, change < 0.0 ? -change : 0.0, date);
        // p0 + 1 changes must have come: with p0 = 14 the first value falls on bar 16.
        if (barCount >= p0 + 2) out_ = FromAverages(gains_.Average(), losses_.Average());
    }
    // Kept on the first bar too, where it is the base for the first change.
    previousInput_ = x;
    EndBar(close, date);
}

void CCalcRSI2::Finish() {
    CCalcBase::Finish();
    // The inner averages are finished only for live use, where GetLiveValue asks them for the next
    // average.
    if (!liveMode) return;
    gains_.Finish();
    losses_.Finish();
}

std::int32_t CCalcRSI2::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    Values v;
    // The live bar is answered as it would be stored: from the bar that completes the averages.
    if (barCount >= p0 + 1) {
        // The quote's values follow the request list (last, high, low, open, volume), so they are
        // put back in bar order for LiveInput.
        const double change = LiveInput(quote[3], quote[0], quote[1], quote[2], quote[4]) - previousInput_;
        v = FromAverages(gains_.NextAverageWith(change > 0.0 ? change : 0.0),
                         losses_.NextAverageWith(change < 0.0 ? -change : 0.0));
    }
    return AnswerLive(field, {v.gain, v.loss, v.rs, v.rsi}, value);
}

// ---- Stochastic RSI ----

CCalcStochRSI::CCalcStochRSI(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block), rsi_(CCalcParamBlock{p0, p0, 0, p3, 0, -1}) {
    outputCount = 1;
    outputs[0] = &stochastic_;
    window_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcStochRSI::OutputIds() const { return kStochRsiIds; }

void CCalcStochRSI::Begin(bool save) {
    CCalcBase::Begin(save);
    rsi_.SetLiveSymbol(liveSymbol, liveSource);
    rsi_.Begin(false);
    window_.Reset(p0);
    collected_ = 0;
}

void CCalcStochRSI::AddBar(double open, double close, double high, double low, double volume,
                           std::int32_t date) {
    StartBar();
    stochastic_ = 0.0;
    rsi_.AddBar(open, close, high, low, volume, date);
    // The RSI's values start at bar n + 2; the oscillator waits for n + 1 of them.
    if (barCount > 1 && barCount - 2 >= p0) {
        const double v = rsi_.Rsi();
        window_.Push(v);
        // The value is already in the window here. With p0 = 14 the RSI starts at bar 16 and its
        // 15th value comes at bar 30, the first with a result.
        if (++collected_ > p0) stochastic_ = StochasticOf(v, window_.Data(), window_.Size());
    }
    EndBar(close, date);
}

void CCalcStochRSI::Finish() {
    CCalcBase::Finish();
    if (liveMode) rsi_.Finish();
}

std::int32_t CCalcStochRSI::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    double stochastic = 0.0;
    if (window_.Full()) {
        double v = 0.0;
        if (const std::int32_t status = rsi_.GetLiveValue(CCalcRSI2::kRsiId, v); status == CALC_NO_QUOTE)
            return status;
        // The oldest value would drop out on the next bar, so it is skipped; StochasticOf counts
        // the live value in by itself.
        stochastic = StochasticOf(v, window_.Data() + 1, window_.Size() - 1);
    }
    return AnswerLive(field, {stochastic}, value);
}

// ---- Reverse RSI ----

CCalcReverseRSI::CCalcReverseRSI(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      rsi_(PeriodBlock(p0)),
      target_(RsiTargetLevel(p1)),
      targetStrength_(100.0 / (100.0 - target_) - 1.0) {
    // targetStrength_ inverts the index formula: a target of 60 gives 100 / 40 - 1 = 1.5, and 100
    // - 100 / 2.5 is 60 again. It reads target_, which must therefore stay declared before it.
    outputCount = 1;
    outputs[0] = &price_;
}

std::span<const CCalcOutputIds> CCalcReverseRSI::OutputIds() const { return kReverseRsiIds; }

void CCalcReverseRSI::Begin(bool save) {
    CCalcBase::Begin(save);
    rsi_.Begin(false);
}

// From the next Wilder averages ((n - 1) * gain + g) / n and ((n - 1) * loss + l) / n with a
// ratio of the target's relative strength: a loss when the RSI is above the target, a gain
// otherwise.
double CCalcReverseRSI::PriceFor(double x, double gain, double loss, double rsi) const {
    // With p0 = 14, a strength of 1.5 (target 60), gain 3 and loss 1, a close of 100 gives 100 +
    // (2 - 1) * -13 = 87; that fall of 13 makes the new ratio 39 / 26 = 1.5.
    if (rsi > target_) return x + (gain / targetStrength_ - loss) * (1 - p0);
    // With gain and loss both 1, the same target needs a rise of (1.5 - 1) * 13 = 6.5.
    return x + (targetStrength_ * loss - gain) * (p0 - 1);
}

void CCalcReverseRSI::AddBar(double, double close, double, double, double, std::int32_t date) {
    StartBar();
    price_ = 0.0;
    // CCalcRSI reads only the close, so the other prices are passed as 0.
    rsi_.AddBar(0.0, close, 0.0, 0.0, 0.0, date);
    if (barCount - 1 >= p0) price_ = PriceFor(close, rsi_.AverageGain(), rsi_.AverageLoss(), rsi_.Rsi());
    EndBar(close, date);
}

std::int32_t CCalcReverseRSI::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    double price = 0.0;
    if (barCount >= p0) {
        // The quote plays the close of the running bar, and PriceFor then answers for the bar
        // after it. NextValue needs no quote, so Begin hands no live symbol on.
        const double last = quote[0];
        double gain = 0.0, loss = 0.0, rsi = 0.0;
        rsi_.NextValue(kWilderGainId, last, gain);
        rsi_.NextValue(kWilderLossId, last, loss);
        rsi_.NextValue(kWilderRsiId, last, rsi);
        price = PriceFor(last, gain, loss, rsi);
    }
    return AnswerLive(field, {price}, value);
}

// ---- Reverse Connors RSI ----

CCalcReverseConnorsRSI::CCalcReverseConnorsRSI(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      connors_(CCalcParamBlock{p0, p1, p2, 0, 0, -1}),
      warmUp_(connors_.WarmUp()),
      target_(RsiTargetLevel(std::max(block.p4, 1))) {
    // A target code below 1 is raised to 1. warmUp_ is read from connors_, which must stay
    // declared before it.
    outputCount = 1;
    outputs[0] = &price_;
}

std::span<const CCalcOutputIds> CCalcReverseConnorsRSI::OutputIds() const { return kReverseConnorsIds; }

void CCalcReverseConnorsRSI::Begin(bool save) {
    CCalcBase::Begin(save);
    connors_.Begin(false);
    current_ = 0.0;
}

double CCalcReverseConnorsRSI::ConnorsRsiAt(double x) const { return connors_.NextConnors(x); }

bool CCalcReverseConnorsRSI::TargetInRange(double x) const {
    // SolvePrice steps by a tenth of x, so from 0 it would never move.
    if (x == 0.0) return false;
    // The streak RSI alone spans the reachable range: the price RSI and the rank at 0 below, at
    // 100 above.
    const double lowest = connors_.NextStreakRsi(x - 1.0) / 3.0;
    const double highest = (connors_.NextStreakRsi(x + 1.0) + 200.0) / 3.0;
    // The index is the mean of three parts: streak RSIs of 30 after a fall and 80 after a rise
    // allow levels strictly between 10 and 93.33, so a target of 95 is refused.
    return std::max(0.0, lowest) < target_ && target_ < std::min(100.0, highest);
}

double CCalcReverseConnorsRSI::SolvePrice(double x) const {
    // Steps of x / 10 first bracket the crossing, up to 10 times x or down to 0: from 50 the
    // upward trials are 55, 60 and so on. The search relies on the index rising with the close.
    const double step = x / 10.0;
    double lower = 0.0, upper = 0.0;
    if (target_ > current_) {
        double d = x + step;
        while (ConnorsRsiAt(d) <= target_) {
            if (!(d + step <= 10.0 * x)) return 0.0;
            d += step;
        }
        lower = d - step;
        upper = d;
    } else {
        double d = x - step;
        while (ConnorsRsiAt(d) >= target_) {
            if (!(d - step >= 0.0)) return 0.0;
            d -= step;
        }
        lower = d;
        upper = d + step;
    }
    // Halving keeps the crossing between lower and upper. A bracket of 55 to 60 shrinks to 0.0098
    // in 9 rounds, so the middle lies within 0.005 of it.
    while (upper - lower > 0.01) {
        const double middle = (lower + upper) / 2.0;
        if (ConnorsRsiAt(middle) > target_)
            upper = middle;
        else
            lower = middle;
    }
    return (lower + upper) / 2.0;
}

void CCalcReverseConnorsRSI::AddBar(double, double close, double, double, double, std::int32_t date) {
    StartBar();
    current_ = price_ = 0.0;
    connors_.AddBar(0.0, close, 0.0, 0.0, 0.0, date);
    if (barCount - 1 >= warmUp_) {
        // Must precede SolvePrice, which picks its direction by comparing the target with
        // current_.
        current_ = ConnorsRsiAt(close);
        if (TargetInRange(close)) price_ = SolvePrice(close);
    }
    EndBar(close, date);
}

std::int32_t CCalcReverseConnorsRSI::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    const double last = quote[0];
    // barCount leaves out the running bar, so this is the same threshold as barCount - 1 in
    // AddBar.
    const double price = barCount >= warmUp_ && TargetInRange(last) ? SolvePrice(last) : 0.0;
    return AnswerLive(field, {price}, value);
}
