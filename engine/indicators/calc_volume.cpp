/*
 * Weighs bars by volume, or by their range, in four calculators built on the same base cycle of
 * Begin, AddBar, Finish and GetLiveValue. On-balance volume carries a running total, average
 * volume and money flow sum over windows of p0 bars, and the balance of power passes a ratio per
 * bar to a nested average. Where a window is used, Finish keeps its sum without the oldest bar, so
 * that a live quote can take the free place. Live answers are worked out in locals and do not
 * enter the running state.
 */
#include "engine/indicators/calc_volume.h"

#include "engine/indicators/calc_ema.h"

namespace {
constexpr CCalcOutputIds kObvIds[] = {{6116, 40082}};
constexpr CCalcOutputIds kAveVolumeIds[] = {{6054, 40010}, {6055, 40011}};
constexpr CCalcOutputIds kChaikinIds[] = {{6141, 40107}, {6142, 40108}, {6140, 40106}};
constexpr CCalcOutputIds kPowerIds[] = {{6143, 40110}};

// The on-balance volume after an input x against the previous one. Rises and falls come in no
// order a branch could guess, so the move is the volume times the sign of the change (exact);
// only an unchanged input, which is rare, leaves the total as it was.
double NextObv(double previousObv, double previousInput, double x, double volume) {
    // From a total of 500, a volume of 200 gives 700 when the input rises and 300 when it falls.
    const int sign = static_cast<int>(x > previousInput) - static_cast<int>(x < previousInput);
    return sign != 0 ? previousObv + sign * volume : previousObv;
}

// Where the close lies in the bar's range, from -1 at the low to 1 at the high; 0 without a range.
double MoneyFlowMultiplier(double close, double high, double low) {
    // With high 12, low 8 and close 11 this is (3 - 1) / 4 = 0.5.
    return high != low ? ((close - low) - (high - close)) / (high - low) : 0.0;
}
}  // namespace

// ---- on-balance volume ----

CCalcOnBalanceVolume::CCalcOnBalanceVolume(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &obv_;
}

std::span<const CCalcOutputIds> CCalcOnBalanceVolume::OutputIds() const { return kObvIds; }

// Shared by AddBar and AddBars so that both count alike. Bar 1 sets both running values without
// reading the old ones, so the total starts at 0 and a new run needs no other reset of them.
double CCalcOnBalanceVolume::Advance(Running& running, std::int32_t bar, double x, double volume) {
    running.obv = bar > 1 ? NextObv(running.obv, running.previousInput, x, volume) : 0.0;
    running.previousInput = x;
    return running.obv;
}

void CCalcOnBalanceVolume::AddBar(double open, double close, double high, double low, double volume,
                                  std::int32_t date) {
    StartBar();
    obv_ = Advance(running_, barCount, SelectInput(open, close, high, low, volume), volume);
    EndBar(close, date, obv_);
}

// A run of closes keeps the running total in a register and writes the rows itself; any other
// input takes the bars one by one. Flattened: the per-bar work is compiled into the loop.
[[gnu::flatten]] void CCalcOnBalanceVolume::AddBars(const CCalcBarSeries& bars) {
    // The loop below reads run.close directly and writes one value per row, so it is right only
    // for the close as input and for rows of width 1.
    if (inputCode != INPUT_CLOSE || !RowsAreOfWidth(1)) {
        AddEachBar(*this, bars);
        return;
    }
    const CCalcBarSeries run = bars;
    Running running = running_;
    // Starts from the current output so that an empty run writes the same value back.
    double obv = obv_;
    double* rows = OpenRun(run.count);
    for (std::int32_t i = 0; i < run.count; ++i) {
        // barCount is not advanced inside the loop, so bar i has the number barCount + i + 1. In a
        // fresh run the first is bar 1, which starts the total.
        obv = Advance(running, barCount + i + 1, run.close[i], run.volume[i]);
        // Without rows to write to, the total still has to move on for later bars and live values.
        if (rows) rows[i] = obv;
    }
    // Written back so that bars added later, and GetLiveValue, go on from the end of this run.
    running_ = running;
    obv_ = obv;
    CloseRun(run);
}

std::int32_t CCalcOnBalanceVolume::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    // The quote holds last, high, low, open, volume, while the input is chosen from open, close,
    // high, low, volume, hence the changed order of indexes.
    const double x = LiveInput(quote[3], quote[0], quote[1], quote[2], quote[4]);
    // Calls NextObv rather than Advance, which would store the result and count the day's volume
    // again with each quote.
    const double obv = barCount + 1 >= p0 ? NextObv(running_.obv, running_.previousInput, x, quote[4]) : 0.0;
    return AnswerLive(field, {obv}, value);
}

// ---- average volume ----

CCalcAveVolume::CCalcAveVolume(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 2;
    outputs[0] = &simple_;
    outputs[1] = &exponential_;
    window_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcAveVolume::OutputIds() const { return kAveVolumeIds; }

void CCalcAveVolume::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
    total_ = previousExponential_ = liveSum_ = 0.0;
    // alpha_ is 0 until this runs, so Begin must come before the first bar for the exponential
    // average to follow the volume.
    alpha_ = EmaAlpha(p0);
}

void CCalcAveVolume::AddBar(double, double close, double, double, double volume, std::int32_t date) {
    StartBar();
    simple_ = exponential_ = 0.0;
    // Sums the volume since Begin, not just that of the window. EmaNext takes it with the bar
    // number, so it has to include this bar before the call below.
    total_ += volume;
    window_.Push(volume);
    // Both averages stay at 0 on bar 1, even with a period of 1.
    if (barCount > 1) {
        if (window_.Full()) simple_ = window_.Sum() / p0;
        exponential_ = EmaNext(barCount, p0, total_, previousExponential_, alpha_, volume);
    }
    previousExponential_ = exponential_;
    EndBar(close, date);
}

void CCalcAveVolume::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    // With p0 = 4 and volumes 10, 20, 30, 40 this keeps 90; a live volume of 50 then gives (50 +
    // 90) / 4 = 35.
    liveSum_ = window_.Full() ? window_.SumExceptOldest() : 0.0;
}

std::int32_t CCalcAveVolume::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    const double v = quote[0];
    // The bar number and the total are passed as if the live bar had been added, while the members
    // keep the state of the last finished bar.
    const double exponential = EmaNext(barCount + 1, p0, total_ + v, previousExponential_, alpha_, v);
    return AnswerLive(field, {(v + liveSum_) / p0, exponential}, value);
}

// ---- Chaikin money flow ----

CCalcChaikinMoneyFlow::CCalcChaikinMoneyFlow(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 3;
    outputs[0] = &multiplier_;
    outputs[1] = &flowVolume_;
    outputs[2] = &moneyFlow_;
    flowVolumes_.Reset(p0);
    volumes_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcChaikinMoneyFlow::OutputIds() const { return kChaikinIds; }

void CCalcChaikinMoneyFlow::Begin(bool save) {
    CCalcBase::Begin(save);
    flowVolumes_.Reset(p0);
    volumes_.Reset(p0);
    liveFlowSum_ = liveVolumeSum_ = 0.0;
}

void CCalcChaikinMoneyFlow::AddBar(double, double close, double high, double low, double volume,
                                   std::int32_t date) {
    const double previous = prevClose;
    StartBar();
    moneyFlow_ = 0.0;
    // The multiplier and the flow volume need only their own bar and are given from bar 1; the
    // money flow alone waits for a full window.
    multiplier_ = MoneyFlowMultiplier(close, high, low);
    flowVolume_ = multiplier_ * volume;
    flowVolumes_.Push(flowVolume_);
    volumes_.Push(volume);
    // Both windows take one value per bar, so the state of one holds for both.
    if (barCount > 1 && flowVolumes_.Full()) {
        const double volumeSum = volumes_.Sum();
        // A window without any volume gives 0 instead of a division by zero.
        moneyFlow_ = volumeSum != 0.0 ? flowVolumes_.Sum() / volumeSum : 0.0;
    }
    // This class leaves the previous close as it was.
    EndBar(previous, date);
}

void CCalcChaikinMoneyFlow::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    // Flow and volume are kept together or not at all, so that the live ratio does not set sums
    // over different bars against each other.
    const bool full = flowVolumes_.Full();
    liveFlowSum_ = full ? flowVolumes_.SumExceptOldest() : 0.0;
    liveVolumeSum_ = full ? volumes_.SumExceptOldest() : 0.0;
}

std::int32_t CCalcChaikinMoneyFlow::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    const double multiplier = MoneyFlowMultiplier(quote[0], quote[1], quote[2]);
    const double flowVolume = multiplier * quote[3];
    double moneyFlow = 0.0;
    if (barCount + 1 >= p0) {
        const double volumeSum = quote[3] + liveVolumeSum_;
        moneyFlow = volumeSum != 0.0 ? (flowVolume + liveFlowSum_) / volumeSum : 0.0;
    }
    return AnswerLive(field, {multiplier, flowVolume, moneyFlow}, value);
}

// ---- balance of power ----

CCalcBalanceOfPower::CCalcBalanceOfPower(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block), average_(CCalcParamBlock{p0, p0, 0, block.p3, 0, -1}) {
    average_.KeepAverageOnly();
    outputCount = 1;
    outputs[0] = &power_;
}

std::span<const CCalcOutputIds> CCalcBalanceOfPower::OutputIds() const { return kPowerIds; }

void CCalcBalanceOfPower::Begin(bool save) {
    CCalcBase::Begin(save);
    average_.SetLiveSymbol(liveSymbol, liveSource);
    average_.Begin(false);
}

void CCalcBalanceOfPower::AddBar(double open, double close, double high, double low, double volume,
                                 std::int32_t date) {
    StartBar();
    // With open 10, close 12, high 13 and low 9 this is 2 / 4 = 0.5. A bar without a range enters
    // the average as 0 and still counts toward the period.
    const double raw = high != low ? (close - open) / (high - low) : 0.0;
    // The ratio travels in the place of the close; the other prices are 0 because the average is
    // meant to run over the ratio alone.
    average_.AddBar(0.0, raw, 0.0, 0.0, volume, date);
    power_ = barCount > 1 && barCount >= p0 ? average_.Average() : 0.0;
    // The base gets the real close, not the ratio handed to the average.
    EndBar(close, date);
}

void CCalcBalanceOfPower::Finish() {
    CCalcBase::Finish();
    if (liveMode) average_.Finish();
}

std::int32_t CCalcBalanceOfPower::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    const double high = quote[1], low = quote[2];
    // A live bar without a range, or without a move from its open, gives no balance yet.
    if (high == low) return CALC_OK;
    const double raw = (quote[0] - quote[3]) / (high - low);
    if (raw == 0.0) return CALC_OK;
    double power = 0.0, deviation = 0.0;
    // The live bar counts as number barCount + 1, so p0 - 1 finished bars are enough. The
    // deviation comes back with the average and is not used.
    if (barCount + 1 >= p0) average_.LiveAverage(0.0, raw, 0.0, 0.0, quote[4], power, deviation);
    return AnswerLive(field, {power}, value);
}
