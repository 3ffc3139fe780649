/*
 * Computes a moving average of a selectable kind, bar by bar and for a live quote, together with a
 * regression and two deviations of that average. AddBar pushes the chosen input into a window,
 * NextAverage derives the average by kind, and the result is passed on to the regression and the
 * deviation calculators. Begin must run before a series to empty the windows and the inner
 * calculators. After the last bar Finish reduces the windows to a few sums, from which the live
 * methods compute the next value without changing the series.
 */
#include "engine/indicators/calc_flex_average.h"

#include <cmath>

namespace {
constexpr CCalcOutputIds kIds[] = {{6109, 40075}, {6110, 40076}, {6111, 40077}, {6112, 40078}, {6136, 40102}};

// The range test comes before the cast, so the switches on the kind see only the nine enumerators:
// code 8 stays FLEX_HMA, while 9 or -1 becomes FLEX_SMA.
FlexAverageKind KindOf(std::int32_t code) {
    return code >= FLEX_SMA && code <= FLEX_HMA ? static_cast<FlexAverageKind>(code) : FLEX_SMA;
}

// The sum 1 + 2 + ... + n, the divisor of a weighted mean; n = 4 gives 10. The product is formed
// in 64 bits because n * (n + 1) no longer fits 32 bits from n = 46341 on.
double Triangle(std::int32_t n) { return static_cast<double>(static_cast<std::int64_t>(n) * (n + 1) / 2); }

// Sum of weight x value over a run, weights 1 (oldest) upwards.
double WeightedSum(const double* run, std::int32_t count) {
    double sum = 0.0;
    // The run must be ordered oldest first: {1, 2, 3} gives 1 + 4 + 9 = 14. A count of 0 gives 0.
    for (std::int32_t i = 0; i < count; ++i) sum += (i + 1) * run[i];
    return sum;
}
}  // namespace

std::int32_t NearestInteger(double x) { return static_cast<std::int32_t>(std::lround(x)); }

// The base class is built first, so p0 can be used by the member initialisers. With p0 = 9, half_
// is 4.5 rounded to 5 and hull_ is 3.
CCalcFlexAve::CCalcFlexAve(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      kind_(KindOf(block.p3)),
      half_(NearestInteger(p0 / 2.0)),
      hull_(NearestInteger(std::sqrt(static_cast<double>(p0)))),
      e1_(PeriodBlock(p0)),
      e2_(PeriodBlock(p0)),
      e3_(PeriodBlock(p0)),
      sampleDeviation_(CCalcStdDev::kTypeId, PeriodBlock(p0)),
      populationDeviation_(CCalcStdDev::kPopulationTypeId, PeriodBlock(p0)) {
    outputCount = 5;
    // The outputs are addresses of this object's own fields, so AddBar publishes a result by
    // writing the field. Their order is also the order in which GetLiveValue lists its values.
    outputs[0] = &average_;
    outputs[1] = &slope_;
    outputs[2] = &projection_;
    outputs[3] = &sample_;
    outputs[4] = &population_;
    inputs_.Reset(p0);
    // What secondary_ holds depends on the kind: means of the inputs for FLEX_TMA, volumes for
    // FLEX_VWMA, and differences of weighted means for FLEX_HMA, which needs only hull_ of them.
    secondary_.Reset(kind_ == FLEX_HMA ? hull_ : p0);
}

std::span<const CCalcOutputIds> CCalcFlexAve::OutputIds() const { return kIds; }

void CCalcFlexAve::Begin(bool save) {
    CCalcBase::Begin(save);
    for (CCalcBase* inner :
         {static_cast<CCalcBase*>(&e1_), static_cast<CCalcBase*>(&e2_), static_cast<CCalcBase*>(&e3_),
          static_cast<CCalcBase*>(&sampleDeviation_), static_cast<CCalcBase*>(&populationDeviation_)}) {
        // The inner calculators get the symbol before their own Begin, and are begun with false
        // whatever the caller passed for this one.
        inner->SetLiveSymbol(liveSymbol, liveSource);
        inner->Begin(false);
    }
    inputs_.Reset(p0);
    secondary_.Reset(kind_ == FLEX_HMA ? hull_ : p0);
    regression_.clear();
    previousAverage_ = s1_ = s2_ = s3_ = s4_ = r1_ = r2_ = 0.0;
}

double CCalcFlexAve::WeightedMean(const double* run, std::int32_t count) {
    // The count must be at least 1, as Triangle(0) is 0. The lengths n, half_ and hull_ passed
    // here meet this for a period of 1 or more.
    return WeightedSum(run, count) / Triangle(count);
}

// The average of the bar just appended to the input window (from the second bar on).
double CCalcFlexAve::NextAverage(double x, double volume) {
    const std::int32_t n = p0, b = barCount;
    const bool full = inputs_.Full();
    switch (kind_) {
        case FLEX_EMA:
            // Bar 1 does not reach this method, so e1_ has seen b - 1 values on bar b and is
            // seeded on bar n + 1.
            e1_.Feed(x, 0);
            return b >= n ? e1_.Value() : 0.0;
        case FLEX_DEMA:
            e1_.Feed(x, 0);
            // e2_ starts on bar n + 1, where e1_ has its first seeded value, so that no leading
            // zeros enter the second average. With n = 3 it is fed on bars 4, 5 and 6 and is
            // seeded on bar 6, which is 2 * n.
            if (b > n) e2_.Feed(e1_.Value(), 0);
            return b >= 2 * n ? 2 * e1_.Value() - e2_.Value() : 0.0;
        case FLEX_TEMA:
            e1_.Feed(x, 0);
            if (b > n) e2_.Feed(e1_.Value(), 0);
            // The same delay once more: with n = 3, e3_ is fed from bar 6 and seeded on bar 8,
            // which is 3 * n - 1.
            if (b > 2 * n - 1) e3_.Feed(e2_.Value(), 0);
            return b >= 3 * n - 1 ? 3 * e1_.Value() - 3 * e2_.Value() + e3_.Value() : 0.0;
        case FLEX_TMA:
            if (full) secondary_.Push(inputs_.Sum() / n);
            return secondary_.Full() ? secondary_.Sum() / n : 0.0;
        case FLEX_WILDER:
            // The seed is the mean of the n inputs after the first bar, for n = 3 those of bars 2
            // to 4. Later bars step from it: a previous average of 10 and an input of 13 give (2 *
            // 10 + 13) / 3 = 11.
            if (b - 1 == n) return inputs_.Sum() / n;
            return b - 1 > n ? ((n - 1) * previousAverage_ + x) / n : 0.0;
        case FLEX_WMA:
            return full ? WeightedMean(inputs_.Data(), n) : 0.0;
        case FLEX_VWMA: {
            // The volume is pushed even while the inputs are not full, so that entry i of both
            // windows belongs to the same bar.
            secondary_.Push(volume);
            if (!full) return 0.0;
            double weighted = 0.0;
            for (std::int32_t i = 0; i < n; ++i) weighted += secondary_[i] * inputs_[i];
            return weighted / secondary_.Sum();
        }
        case FLEX_HMA:
            if (full) {
                // The half mean takes the newest half_ inputs. With n = 9 these are entries 4 to
                // 8; differences are pushed from bar 9, and with hull_ = 3 the first average
                // appears on bar 11.
                const double half = WeightedMean(inputs_.Data() + (n - half_), half_);
                secondary_.Push(2 * half - WeightedMean(inputs_.Data(), n));
            }
            return secondary_.Full() ? WeightedMean(secondary_.Data(), hull_) : 0.0;
        case FLEX_SMA:
            break;
    }
    return full ? inputs_.Sum() / n : 0.0;
}

void CCalcFlexAve::AddBar(double open, double close, double high, double low, double volume,
                          std::int32_t date) {
    StartBar();
    const double x = SelectInput(open, close, high, low, volume);
    inputs_.Push(x);
    average_ = slope_ = projection_ = sample_ = population_ = 0.0;
    if (barCount == 1) {
        // NextAverage is not called for the first bar, so its volume has to be pushed here to keep
        // the two windows aligned.
        if (kind_ == FLEX_VWMA) secondary_.Push(volume);
    } else {
        average_ = NextAverage(x, volume);
        // An owner that asked for the average only saves the cost of these steps, and the other
        // four outputs stay 0.
        if (!averageOnly_) {
            slope_ = RegressionWindowStep(average_, p1, regression_, projection_);
            sampleDeviation_.AddBar(0.0, average_, 0.0, 0.0, 0.0, date);
            populationDeviation_.AddBar(0.0, average_, 0.0, 0.0, 0.0, date);
            sample_ = sampleDeviation_.Deviation();
            population_ = populationDeviation_.Deviation();
        }
    }
    // Stored after NextAverage has run, because the Wilder step needs the average of the bar
    // before.
    previousAverage_ = average_;
    EndBar(close, date);
}

// A live value takes the place of the oldest window entry, so the sums here leave that entry out.
// They describe the windows as they are now: a bar added later makes them stale until Finish runs
// again.
void CCalcFlexAve::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    const std::int32_t n = p0;
    const bool full = inputs_.Full();
    const double* newest = inputs_.Data() + 1;  // the newest n - 1 inputs
    s1_ = full ? inputs_.SumExceptOldest() : 0.0;
    s2_ = s3_ = s4_ = 0.0;
    switch (kind_) {
        case FLEX_TMA:
            s2_ = secondary_.Full() ? secondary_.SumExceptOldest() : 0.0;
            break;
        case FLEX_WMA:
            // The remaining n - 1 inputs move down to weights 1 to n - 1 and leave weight n for
            // the live input. With inputs 1, 2, 3 this is 2 + 6 = 8, and a live 4 gives (12 + 8) /
            // 6.
            s2_ = full ? WeightedSum(newest, n - 1) : 0.0;
            break;
        case FLEX_VWMA:
            if (full) {
                s3_ = secondary_.SumExceptOldest();
                for (std::int32_t i = 1; i < n; ++i) s2_ += secondary_[i] * inputs_[i];
            }
            break;
        case FLEX_HMA:
            if (full) {
                s2_ = WeightedSum(newest, n - 1);
                s3_ = WeightedSum(inputs_.Data() + (n - half_ + 1), half_ - 1);
                if (secondary_.Size() > 0) s4_ = WeightedSum(secondary_.Data() + 1, secondary_.Size() - 1);
            }
            break;
        default:
            break;
    }
    // The regression window without its oldest entry, weighted by age (newest 1).
    r1_ = r2_ = 0.0;
    std::int32_t age = static_cast<std::int32_t>(regression_.size());
    for (auto it = regression_.begin(); it != regression_.end(); ++it, --age) {
        // The continue still runs the loop's decrement, so of four entries the second gets age 3
        // and the last age 1.
        if (it == regression_.begin()) continue;
        r1_ += *it;
        r2_ += age * *it;
    }
}

double CCalcFlexAve::LiveAverageOf(double x, double volume) const {
    const std::int32_t n = p0, next = barCount + 1;
    switch (kind_) {
        case FLEX_EMA:
            return e1_.NextValue(x);
        case FLEX_DEMA: {
            if (next < 2 * n) return 0.0;
            // The live value passes through the chain as a fed one would: the second average is
            // asked about the first one's new result, not about x. NextValue stores nothing, so
            // this can be repeated for each quote.
            const double first = e1_.NextValue(x);
            return 2 * first - e2_.NextValue(first);
        }
        case FLEX_TEMA: {
            if (next < 3 * n - 1) return 0.0;
            const double first = e1_.NextValue(x), second = e2_.NextValue(first);
            return 3 * first - 3 * second + e3_.NextValue(second);
        }
        case FLEX_TMA:
            return next < 2 * n - 1 ? 0.0 : ((x + s1_) / n + s2_) / n;
        case FLEX_WILDER:
            if (barCount == n) return (x + s1_) / n;
            return barCount > n ? ((n - 1) * previousAverage_ + x) / n : 0.0;
        case FLEX_WMA:
            return (n * x + s2_) / Triangle(n);
        case FLEX_VWMA:
            return (volume * x + s2_) / (volume + s3_);
        case FLEX_HMA: {
            // From this count on secondary_ is full, so s4_ covers hull_ - 1 differences and the
            // live one takes the top weight hull_.
            if (barCount < n + hull_) return 0.0;
            const double difference = 2 * (half_ * x + s3_) / Triangle(half_) - (n * x + s2_) / Triangle(n);
            return (difference * hull_ + s4_) / Triangle(hull_);
        }
        case FLEX_SMA:
            break;
    }
    return (x + s1_) / n;
}

void CCalcFlexAve::LiveAverage(double open, double close, double high, double low, double volume,
                               double& average, double& deviation) {
    // Both callers of LiveAverageOf test this first, since its sums stand for a full input window.
    // An owner must also have called Finish on this object, as CCalcFiniteVolumeElements does.
    if (barCount < p0) return;
    average = LiveAverageOf(LiveInput(open, close, high, low, 0.0), volume);
    deviation = 0.0;
    if (!averageOnly_) sampleDeviation_.LiveDeviation(CCalcStdDev::kLiveId, average, deviation);
}

std::int32_t CCalcFlexAve::GetLiveValue(std::int32_t field, double& value) {
    // CALC_OK with value left untouched means there is no live answer, so the status alone does
    // not tell a caller that value was set.
    if (barCount < p0 || DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    // The quote indexes follow the request list above: 0 last, 1 high, 2 low, 3 open, 4 volume.
    // Reordering the list means changing them too.
    const double average = LiveAverageOf(LiveInput(quote[3], quote[0], quote[1], quote[2], 0.0), quote[4]);
    double slope = 0.0, projection = 0.0;
    // Without a full regression window the slope and the projection are answered as 0.
    if (static_cast<std::int32_t>(regression_.size()) == p1)
        slope = RegressionProjection(p1, r1_, r2_, projection, true, average);
    double sample = 0.0, population = 0.0;
    sampleDeviation_.LiveDeviation(CCalcStdDev::kLiveId, average, sample);
    populationDeviation_.LiveDeviation(CCalcStdDev::kLivePopulationId, average, population);
    return AnswerLive(field, {average, slope, projection, sample, population}, value);
}
