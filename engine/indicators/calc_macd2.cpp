/*
 * Each calculator here feeds the bar into inner averages or RSIs first, then combines their
 * results into three members that the base reaches through the outputs pointers. The inner
 * calculators hold their own state, so Begin has to restart them together with the base. Live
 * answers are worked out as bar number barCount + 1 from the state the last fed bar left. The
 * composite shares one routine, Next, between fed and live bars, with a flag deciding whether its
 * windows move on.
 */
#include "engine/indicators/calc_macd2.h"

namespace {
constexpr CCalcOutputIds kMacd2Ids[] = {{6119, 40085}, {6120, 40086}, {6121, 40087}};
constexpr CCalcOutputIds kCmbIds[] = {{6137, 40103}, {6138, 40104}, {6139, 40105}};
constexpr std::int32_t kLongRsiPeriod = 14;
constexpr std::int32_t kRsiId = 40003;

std::int32_t OrDefault(std::int32_t value, std::int32_t fallback) { return value > 0 ? value : fallback; }

// A window as it would be with x appended (when added): whether it is then full, its oldest
// value and its sum. The window itself is left alone.
struct WindowAfter {
    bool full = false;
    double oldest = 0.0, sum = 0.0;
};
WindowAfter After(const CCalcWindow& window, std::int32_t length, double x, bool added) {
    WindowAfter after;
    // With nothing to append, the window counts only when it already holds length values;
    // otherwise the result stays not full, with zeros.
    if (!added) {
        after.full = window.Size() == length;
        if (after.full) {
            after.oldest = window[0];
            after.sum = window.Sum();
        }
        return after;
    }
    after.full = window.Size() + 1 >= length;
    if (!after.full) return after;
    // How many of the oldest values the append pushes out. For length 3 and a window of 5, 6, 7,
    // adding 8 gives 3 + 1 - 3 = 1, so the oldest becomes 6 and the sum 8 + 6 + 7 = 21.
    const std::int32_t dropped = window.Size() + 1 - length;
    // When no earlier value stays, as with length 1, x is itself the oldest.
    after.oldest = dropped < window.Size() ? window[dropped] : x;
    after.sum = x + window.SumFrom(dropped);
    return after;
}
}  // namespace

// ---- MACD over flexible averages ----

CCalcMACD2::CCalcMACD2(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      fast_(CCalcParamBlock{p0, p0, 0, p3, 0, -1}),
      slow_(CCalcParamBlock{p1, p1, 0, p3, 0, -1}),
      trigger_(CCalcParamBlock{p2, p2, 0, p3, 0, -1}) {
    for (CCalcFlexAve* inner : {&fast_, &slow_, &trigger_}) inner->KeepAverageOnly();
    outputCount = 3;
    outputs[0] = &macd_;
    outputs[1] = &signal_;
    outputs[2] = &histogram_;
}

std::span<const CCalcOutputIds> CCalcMACD2::OutputIds() const { return kMacd2Ids; }

void CCalcMACD2::Begin(bool save) {
    CCalcBase::Begin(save);
    // The live symbol is handed on before the inner Begin, and the inner averages start without
    // the save flag whatever the caller passed.
    for (CCalcFlexAve* inner : {&fast_, &slow_, &trigger_}) {
        inner->SetLiveSymbol(liveSymbol, liveSource);
        inner->Begin(false);
    }
}

void CCalcMACD2::AddBar(double open, double close, double high, double low, double volume,
                        std::int32_t date) {
    StartBar();
    // Cleared on each bar so that warm-up bars show 0 and not the values of the bar before.
    macd_ = signal_ = histogram_ = 0.0;
    const double x = SelectInput(open, close, high, low, volume);
    FeedValue(fast_, x, date);
    FeedValue(slow_, x, date);
    if (barCount > 1) {
        // The difference waits for the slow period p1 and is 0 until then.
        if (barCount >= p1) macd_ = fast_.Average() - slow_.Average();
        // The trigger is fed from the second bar on, zeros included while the MACD warms up.
        FeedValue(trigger_, macd_, date);
        signal_ = trigger_.Average();
        // The histogram starts once p2 real MACD values exist: with p1 = 26 and p2 = 9 the first
        // MACD is on bar 26 and the first histogram on bar 34. The signal is published before
        // that.
        if (barCount >= p2 + p1 - 1) histogram_ = macd_ - signal_;
    }
    EndBar(close, date);
}

void CCalcMACD2::Finish() {
    CCalcBase::Finish();
    if (!liveMode) return;
    // The inner averages are finished only in live mode, since this class asks them for a next
    // average only in GetLiveValue.
    for (CCalcFlexAve* inner : {&fast_, &slow_, &trigger_}) inner->Finish();
}

std::int32_t CCalcMACD2::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen, kQuoteVolume});
    if (quote.status != CALC_OK) return quote.status;
    // The indexes follow the request order above, while LiveInput is given open, last, high, low
    // and volume, the order SelectInput has in AddBar.
    const double x = LiveInput(quote[3], quote[0], quote[1], quote[2], quote[4]);
    const double fast = fast_.NextAverageWith(x), slow = slow_.NextAverageWith(x);
    // The live bar is one past the fed ones, so with p1 = 26 a live MACD appears after 25 bars.
    const double macd = barCount + 1 >= p1 ? fast - slow : 0.0;
    const double signal = trigger_.NextAverageWith(macd);
    return AnswerLive(field, {macd, signal, macd - signal}, value);
}

// ---- CMB Composite Index ----

CCalcCMBComposite::CCalcCMBComposite(const CCalcParamBlock& block)
    : CCalcBase(kTypeId, block),
      change_(OrDefault(block.p0, 9)),
      shortPeriod_(OrDefault(block.p1, 3)),
      fastPeriod_(OrDefault(block.p2, 13)),
      slowPeriod_(OrDefault(block.p3, 33)),
      longRsi_(PeriodBlock(kLongRsiPeriod)),
      shortRsi_(PeriodBlock(shortPeriod_)) {
    // The short RSI is built from shortPeriod_, so the class must keep declaring the periods ahead
    // of the RSIs.
    outputCount = 3;
    outputs[0] = &out_.composite;
    outputs[1] = &out_.fast;
    outputs[2] = &out_.slow;
    longWindow_.Reset(change_);
    shortWindow_.Reset(shortPeriod_);
    fastWindow_.Reset(fastPeriod_);
    slowWindow_.Reset(slowPeriod_);
}

std::span<const CCalcOutputIds> CCalcCMBComposite::OutputIds() const { return kCmbIds; }

void CCalcCMBComposite::Begin(bool save) {
    CCalcBase::Begin(save);
    longRsi_.Begin(false);
    shortRsi_.Begin(false);
    longWindow_.Reset(change_);
    shortWindow_.Reset(shortPeriod_);
    fastWindow_.Reset(fastPeriod_);
    slowWindow_.Reset(slowPeriod_);
}

// Each RSI is collected from its first value on (bar period + 1), so that no change is taken
// from the 0 an RSI holds before it has one.
CCalcCMBComposite::Values CCalcCMBComposite::Next(std::int32_t bar, double longRsi, double shortRsi,
                                                  bool push) {
    Values v;
    // Both looks at the windows come before the pushes, because After already counts this bar's
    // value; pushing first would count it twice. With the defaults the long window fills on bar 14
    // + 9 = 23 and the short one on bar 3 + 3 = 6.
    const WindowAfter longAfter = After(longWindow_, change_, longRsi, bar > kLongRsiPeriod);
    const WindowAfter shortAfter = After(shortWindow_, shortPeriod_, shortRsi, bar > shortPeriod_);
    // The pushes stand ahead of the early return below, or the windows would never fill during
    // warm-up.
    if (push) {
        if (bar > kLongRsiPeriod) longWindow_.Push(longRsi);
        if (bar > shortPeriod_) shortWindow_.Push(shortRsi);
    }
    if (!longAfter.full || !shortAfter.full) return v;
    // The newest long RSI is the one of this bar once its window is full.
    v.composite = (longRsi - longAfter.oldest) + shortAfter.sum / shortPeriod_;
    // These windows receive composites only, never warm-up zeros. With the defaults the first
    // composite is on bar 23, the fast average on bar 35 and the slow one on bar 55.
    const WindowAfter fastAfter = After(fastWindow_, fastPeriod_, v.composite, true);
    const WindowAfter slowAfter = After(slowWindow_, slowPeriod_, v.composite, true);
    if (fastAfter.full) v.fast = fastAfter.sum / fastPeriod_;
    if (slowAfter.full) v.slow = slowAfter.sum / slowPeriod_;
    if (push) {
        fastWindow_.Push(v.composite);
        slowWindow_.Push(v.composite);
    }
    return v;
}

void CCalcCMBComposite::AddBar(double, double close, double, double, double, std::int32_t date) {
    StartBar();
    FeedValue(longRsi_, close, date);
    FeedValue(shortRsi_, close, date);
    // The RSIs must have taken this close already, as Next treats their values as those of bar
    // barCount.
    out_ = Next(barCount, longRsi_.Rsi(), shortRsi_.Rsi(), true);
    EndBar(close, date);
}

std::int32_t CCalcCMBComposite::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast});
    if (quote.status != CALC_OK) return quote.status;
    // A value left at 0 during an RSI's warm-up does no harm to the result: Next ignores each RSI
    // until the bar number exceeds its period.
    double longRsi = 0.0, shortRsi = 0.0;
    longRsi_.NextValue(kRsiId, quote[0], longRsi);
    shortRsi_.NextValue(kRsiId, quote[0], shortRsi);
    const Values v = Next(barCount + 1, longRsi, shortRsi, false);
    return AnswerLive(field, {v.composite, v.fast, v.slow}, value);
}
