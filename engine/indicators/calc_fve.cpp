/*
 * Measures how much of the recent volume came with a price move beyond a volatility cut-off, and
 * scores how long that measure stays above its own average. AddBar feeds two deviations of log
 * ranges and log price changes, turns them into a cut-off, signs the bar's volume with it and sums
 * the signed volumes over a window. The resulting percentage goes to a slope window and a flexible
 * average, and PushScore then compares the two. Finish prepares the inner calculators so that
 * GetLiveValue can repeat the same path for a quote without storing anything.
 */
#include "engine/indicators/calc_fve.h"

#include <cmath>

#include "engine/indicators/calc_series_math.h"

namespace {
constexpr CCalcOutputIds kIds[] = {{6144, 40111}, {6145, 40112}, {6146, 40113}, {6147, 40114}};
// The mark is negative so that the test for a positive last score in ScoreAfter restarts the count
// at 1 after it.
constexpr double kNoScore = -999.0;
}  // namespace

// The coefficient is given in tenths: p1 = 3 gives 0.3, and 0 gives the default 0.1.
CCalcFiniteVolumeElements::CCalcFiniteVolumeElements(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      coefficient_(p1 != 0 ? p1 / 10.0 : 0.1),
      intraDeviation_(CCalcStdDev::kTypeId, PeriodBlock(p0)),
      interDeviation_(CCalcStdDev::kTypeId, PeriodBlock(p0)),
      average_(CCalcParamBlock{p2, p2, 0, p3, 0, -1}) {
    // Set after the base constructor, so it replaces whatever input the block asked for.
    inputCode = INPUT_TYPICAL;
    average_.KeepAverageOnly();
    intraDeviation_.SetSampleDeviation(false);
    interDeviation_.SetSampleDeviation(false);
    outputCount = 4;
    outputs[0] = &fve_;
    outputs[1] = &slope_;
    outputs[2] = &fveAverage_;
    outputs[3] = &score;
    volumes_.Reset(p0);
    signedVolumes_.Reset(p0);
    fves_.Reset(p2);
}

std::span<const CCalcOutputIds> CCalcFiniteVolumeElements::OutputIds() const { return kIds; }

void CCalcFiniteVolumeElements::Begin(bool save) {
    CCalcBase::Begin(save);
    for (CCalcBase* inner : {static_cast<CCalcBase*>(&intraDeviation_),
                             static_cast<CCalcBase*>(&interDeviation_), static_cast<CCalcBase*>(&average_)}) {
        inner->SetLiveSymbol(liveSymbol, liveSource);
        inner->Begin(false);
    }
    volumes_.Reset(p0);
    signedVolumes_.Reset(p0);
    fves_.Reset(p2);
    previousTypical_ = 0.0;
}

// Both comparisons are strict. With a cut-off of 0.5, a move of 0.6 counts the volume, -0.6 counts
// it negatively, and exactly 0.5 counts 0.
double CCalcFiniteVolumeElements::SignedVolume(double move, double cutOff, double volume) {
    if (move > cutOff) return volume;
    if (move < -cutOff) return -volume;
    return 0.0;
}

double CCalcFiniteVolumeElements::ScoreAfter(std::int32_t bar, double fve, double average) const {
    // Written as a negation so that an FVE or average that is not a number also gets no score.
    // After scores 1 and 2 the next bar above the average gets 3; one bar not above it breaks the
    // run, and the next gets 1 again.
    if (bar <= p0 || !(fve > average)) return kNoScore;
    const double last = scoreHistory.empty() ? kNoScore : scoreHistory.back();
    return last > 0.0 ? last + 1.0 : 1.0;
}

void CCalcFiniteVolumeElements::PushScore() {
    score = ScoreAfter(barCount, fve_, fveAverage_);
    scoreEvent = JOV2_SCORE_NONE;
    scoreHistory.push_back(score);
    scoreEvents.push_back(scoreEvent);
}

void CCalcFiniteVolumeElements::AddBar(double open, double close, double high, double low, double volume,
                                       std::int32_t date) {
    StartBar();
    const double typical = SelectInput(open, close, high, low, volume);
    volumes_.Push(volume);
    fve_ = slope_ = fveAverage_ = 0.0;
    score = kNoScore;
    FeedValue(intraDeviation_, std::log(high) - std::log(low), date);
    // The first bar has no previous typical price; previousTypical_ is still 0 then, and its
    // logarithm would be minus infinity.
    if (barCount > 1) {
        FeedValue(interDeviation_, std::log(typical) - std::log(previousTypical_), date);
        if (barCount >= p0) {
            // The move adds the close's distance from the bar's middle to the change of the
            // typical price. High 12, low 9, close 12, typical 11 after 10.5 give 1.5 + 0.5 = 2.
            // With deviations adding up to 0.05 and a coefficient of 0.1 the cut-off is 0.06, so
            // the volume counts in full.
            const double move = close - (high + low) / 2.0 + typical - previousTypical_;
            const double cutOff =
                (interDeviation_.Deviation() + intraDeviation_.Deviation()) * coefficient_ * close;
            signedVolumes_.Push(SignedVolume(move, cutOff, volume));
            // Signed volumes are collected from bar p0 for periods above 1, so the first FVE comes
            // on bar 2 * p0 - 1, for p0 = 10 on bar 19.
            if (signedVolumes_.Full()) {
                // Signed volumes of 300 against a total of 1000 over 10 bars give 300 / 100 / 10 *
                // 100 = 30.
                fve_ = signedVolumes_.Sum() / (volumes_.Sum() / p0) / p0 * 100.0;
                FeedValue(average_, fve_, date, volume);
                fves_.Push(fve_);
                if (fves_.Full()) slope_ = LeastSquaresOf(WindowRun(fves_)).slope;
                if (average_.BarCount() >= p2) fveAverage_ = average_.Average();
            }
        }
        // Must come after fve_ and fveAverage_ are set, as the score compares them. Bars still
        // warming up are scored too and get the mark.
        PushScore();
    }
    previousTypical_ = typical;
    EndBar(close, date);
}

void CCalcFiniteVolumeElements::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    // The inner calculators are finished as well because the live path asks them for values;
    // average_ builds its live sums in its own Finish.
    intraDeviation_.Finish();
    interDeviation_.Finish();
    average_.Finish();
}

std::int32_t CCalcFiniteVolumeElements::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    const double last = quote[0], high = quote[1], low = quote[2], volume = quote[4];
    double fve = 0.0, slope = 0.0, average = 0.0;
    if (barCount + 1 >= p0) {
        const double typical = LiveInput(quote[3], last, high, low, volume);
        double intra = 0.0, inter = 0.0;
        intraDeviation_.LiveDeviation(CCalcStdDev::kLiveId, std::log(high) - std::log(low), intra);
        interDeviation_.LiveDeviation(CCalcStdDev::kLiveId, std::log(typical) - std::log(previousTypical_),
                                      inter);
        const double move = last - (low + high) / 2.0 + typical - previousTypical_;
        const double signedVolume = SignedVolume(move, (inter + intra) * coefficient_ * last, volume);
        if (signedVolumes_.Full()) {
            // The live bar replaces the oldest one in both sums, so they keep covering the same p0
            // bars.
            const double averageVolume = volumes_.Full() ? (volume + volumes_.SumExceptOldest()) / p0 : 0.0;
            fve = (signedVolume + signedVolumes_.SumExceptOldest()) / averageVolume / p0 * 100.0;
            if (fves_.Full()) slope = LeastSquaresOf(LiveRun(fves_, p2 - 1, fve, scratch_)).slope;
            average = average_.NextAverageWith(fve, volume);
        }
    }
    // The live score is computed from the stored history but not added to it, so repeated quotes
    // do not count the same bar twice.
    const double liveScore = ScoreAfter(barCount + 1, fve, average);
    return AnswerLive(field, {fve, slope, average, liveScore}, value);
}
