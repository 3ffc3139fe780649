/*
 * Chains three averages of period p0 over the close, takes the percent change of the last one, and
 * smooths that with a fourth average of period p1. Each stage is fed only once the one before it
 * has seen enough bars, so the outputs start one after another and are 0 before that. GetLiveValue
 * runs a quote through the same chain with NextValue, building on the values AddBar left in the
 * averages.
 */
#include "engine/indicators/calc_trix.h"

namespace {
constexpr CCalcOutputIds kIds[] = {{6075, 40048}, {6076, 40049}, {6077, 40050}, {6078, 40051}, {6079, 40052}};

// The change of the triple average in percent of its previous value: positive while it rises.
double RateOfChange(double previous, double current) {
    // A move from 50 to 51 gives 2. A previous value of 0 gives 0 instead of a division by zero.
    return previous != 0.0 ? (current - previous) / previous * 100.0 : 0.0;
}
}  // namespace

CCalcTrix::CCalcTrix(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      first_(PeriodBlock(block.p0)),
      second_(PeriodBlock(block.p0)),
      third_(PeriodBlock(block.p0)),
      signal_(PeriodBlock(block.p1)) {
    outputCount = 5;
    outputs[0] = &trix_;
    outputs[1] = &trigger_;
    outputs[2] = &histogram_;
    outputs[3] = &double_;
    outputs[4] = &triple_;
}

std::span<const CCalcOutputIds> CCalcTrix::OutputIds() const { return kIds; }

void CCalcTrix::Begin(bool save) {
    CCalcBase::Begin(save);
    first_.SetLiveSymbol(liveSymbol, liveSource);
    signal_.SetDateIndex(dateIndex);
    // All four stages restart together; one that kept its values would mix an earlier run into the
    // later stages.
    for (CCalcEMA* average : {&first_, &second_, &third_, &signal_}) average->Begin(false);
}

void CCalcTrix::AddBar(double open, double close, double high, double low, double volume, std::int32_t date) {
    StartBar();
    const std::int32_t n = p0, g = p1;
    trix_ = trigger_ = histogram_ = double_ = triple_ = 0.0;
    // Has to be read before third_ is fed below, since the rate of change compares the value
    // before this bar with the value after it.
    const double previousTriple = third_.Value();
    if (barCount == 1) {
        first_.Feed(close, date);
    } else {
        first_.AddBar(open, close, high, low, volume, date);
        // With n = 3 and g = 2 the second average is fed from bar 3, the third from bar 5, trix_
        // starts at bar 7, the signal is fed from bar 8, and the histogram starts at bar 9, when
        // the signal has taken in g values.
        if (barCount >= n) {
            second_.Feed(first_.Value(), date);
            double_ = second_.Value();
        }
        if (barCount >= 2 * n - 1) {
            third_.Feed(double_, date);
            triple_ = third_.Value();
        }
        if (barCount >= 3 * n - 2) {
            trix_ = RateOfChange(previousTriple, triple_);
            if (barCount >= 3 * n - 1) {
                signal_.Feed(trix_, date);
                trigger_ = signal_.Value();
            }
            if (barCount >= 3 * n + g - 2) histogram_ = trix_ - trigger_;
        }
    }
    EndBar(close, date);
}

std::int32_t CCalcTrix::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    const std::int32_t n = p0, g = p1;
    if (barCount < 3 * n - 2) return AnswerLive(field, {0.0, 0.0, 0.0, 0.0, 0.0}, value);
    const double first = first_.NextValue(quote[0]);
    const double second = second_.NextValue(first);
    const double third = third_.NextValue(second);
    // Relies on NextValue leaving the average as it was: third_.Value() must still be the value of
    // the last finished bar.
    const double trix = RateOfChange(third_.Value(), third);
    const double trigger = barCount + 1 >= 3 * n - 1 ? signal_.NextValue(trix) : 0.0;
    // The live bar counts as number barCount + 1, so the histogram starts at the same bar number
    // as in AddBar.
    const double histogram = barCount + 1 >= g + 3 * n - 2 ? trix - trigger : 0.0;
    return AnswerLive(field, {trix, trigger, histogram, second, third}, value);
}
