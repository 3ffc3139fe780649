/*
 * Computes three linked indicators: the signed length of the current run of rises or falls, the
 * percent rank of an input among earlier ones, and the mean of two RSIs and such a rank.
 * CCalcConnorsRSI owns the inner calculators and feeds them each close, with the streak's result
 * becoming the input of the second RSI. Live answers repeat these steps through the const
 * functions NextStreak, RankOf and NextConnors, so the fed state stays as it was.
 */
#include "engine/indicators/calc_connors.h"

#include <algorithm>

namespace {
constexpr CCalcOutputIds kStreakIds[] = {{6083, 40057}};
constexpr CCalcOutputIds kRankIds[] = {{6084, 40056}};
constexpr CCalcOutputIds kConnorsIds[] = {{6082, 40055}};
constexpr std::int32_t kRsiId = 40003;

// A rise after falls starts a new up streak, a fall after rises a new down streak; no move
// ends the streak.
double StreakAfter(double x, double previous, double streak) {
    // Inputs 10, 11, 12, 11, 11 give the streaks 0, 1, 2, -1, 0.
    if (x > previous) return streak < 0.0 ? 1.0 : streak + 1.0;
    if (x < previous) return streak > 0.0 ? -1.0 : streak - 1.0;
    return 0.0;
}
}  // namespace

// ---- streak ----

CCalcStreak::CCalcStreak(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &streak_;
}

std::span<const CCalcOutputIds> CCalcStreak::OutputIds() const { return kStreakIds; }

double CCalcStreak::NextStreak(double x) const {
    // The next bar is not counted yet, so >= 1 here is the same test as > 1 in AddBar.
    return barCount >= 1 ? StreakAfter(x, previousInput_, streak_) : 0.0;
}

void CCalcStreak::AddBar(double open, double close, double high, double low, double volume,
                         std::int32_t date) {
    StartBar();
    const double x = SelectInput(open, close, high, low, volume);
    streak_ = barCount > 1 ? StreakAfter(x, previousInput_, streak_) : 0.0;
    previousInput_ = x;
    EndBar(close, date);
}

std::int32_t CCalcStreak::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    double x = 0.0;
    if (const std::int32_t status = LiveBarInput(x); status != CALC_OK) return status;
    return AnswerLive(field, {NextStreak(x)}, value);
}

// ---- percent rank ----

CCalcPercentRank::CCalcPercentRank(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &rank_;
    window_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcPercentRank::OutputIds() const { return kRankIds; }

void CCalcPercentRank::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
}

double CCalcPercentRank::RankOf(double x) const {
    const double* values = window_.Data();
    const auto below = std::count_if(values, values + window_.Size(), [x](double v) { return v < x; });
    // Divides by p0, not by the number held: with p0 = 4 and 1, 2, 3, 4 in the window, x = 3 has
    // two below it and ranks 50.
    return static_cast<double>(below) * 100.0 / p0;
}

void CCalcPercentRank::AddBar(double open, double close, double high, double low, double volume,
                              std::int32_t date) {
    StartBar();
    rank_ = 0.0;
    // The first bar is left out, as a change input has no earlier close to start from.
    if (barCount > 1) {
        const double x = SelectInput(open, close, high, low, volume);
        // Ranked before the push, so x is compared with earlier inputs only.
        if (barCount > p0) rank_ = RankOf(x);
        window_.Push(x);
    }
    EndBar(close, date);
}

std::int32_t CCalcPercentRank::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    double x = 0.0;
    if (const std::int32_t status = LiveBarInput(x); status != CALC_OK) return status;
    return AnswerLive(field, {barCount >= p0 ? RankOf(x) : 0.0}, value);
}

// ---- Connors RSI ----

CCalcConnorsRSI::CCalcConnorsRSI(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      warmUp_(std::max({p0, p1, p2})),
      streak_(CCalcParamBlock{}),
      rank_(CCalcParamBlock{p2, 0, 0, 0, INPUT_CHANGE_PCT, -1}),
      priceRsi_(PeriodBlock(p0)),
      streakRsi_(PeriodBlock(p1)) {
    outputCount = 1;
    outputs[0] = &connors_;
}

std::span<const CCalcOutputIds> CCalcConnorsRSI::OutputIds() const { return kConnorsIds; }

void CCalcConnorsRSI::Begin(bool save) {
    CCalcBase::Begin(save);
    // The inner calculators store no rows; only their current values are read.
    priceRsi_.Begin(false);
    streakRsi_.Begin(false);
    streak_.Begin(false);
    rank_.Begin(false);
}

void CCalcConnorsRSI::AddBar(double, double close, double, double, double, std::int32_t date) {
    StartBar();
    connors_ = 0.0;
    // The streak goes first, because streakRsi_ takes its updated value as a close.
    streak_.AddBar(0.0, close, 0.0, 0.0, 0.0, date);
    priceRsi_.AddBar(0.0, close, 0.0, 0.0, 0.0, date);
    streakRsi_.AddBar(0.0, streak_.Streak(), 0.0, 0.0, 0.0, date);
    // Given the plain close, rank_ turns it into a percent change through its own input code.
    rank_.AddBar(0.0, close, 0.0, 0.0, 0.0, date);
    // With periods 3, 2 and 100 the first value comes on bar 101.
    if (barCount >= warmUp_ + 1) connors_ = (streakRsi_.Rsi() + priceRsi_.Rsi() + rank_.Rank()) / 3.0;
    EndBar(close, date);
}

std::int32_t CCalcConnorsRSI::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    const double connors = NextConnors(quote[0]);
    return AnswerLive(field, {connors}, value);
}

double CCalcConnorsRSI::NextStreakRsi(double x) const {
    double streakRsi = 0.0;
    streakRsi_.NextValue(kRsiId, streak_.NextStreak(x), streakRsi);
    return streakRsi;
}

double CCalcConnorsRSI::NextConnors(double x) const {
    // The live bar would be number barCount + 1, so this agrees with the warm-up test in AddBar.
    if (barCount < warmUp_) return 0.0;
    double priceRsi = 0.0;
    priceRsi_.NextValue(kRsiId, x, priceRsi);
    const double base = rank_.LastClose();
    // RankOf takes a ready input, so the percent change is worked out here: 100 to 102 gives 2,
    // and a last close of 0 gives 0.
    const double change = base != 0.0 ? (x - base) / base * 100.0 : 0.0;
    const double rank = rank_.BarCount() >= p2 ? rank_.RankOf(change) : 0.0;
    return (NextStreakRsi(x) + priceRsi + rank) / 3.0;
}
