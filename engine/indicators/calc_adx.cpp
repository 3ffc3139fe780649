/*
 * Turns each bar's high and low into directional movement, smooths that movement and the true
 * range over p0 bars, and derives both DI lines, DX and ADX from the results. AddBar runs the
 * chain on stored bars and keeps the state; GetLiveValue runs the same helpers on a quote as bar
 * barCount + 1 and changes none of that state. The helpers pick seed, step or zero from the bar
 * number: with p0 = 14, DI and DX start on bar 15 and ADX on bar 28.
 */
#include "engine/indicators/calc_adx.h"

#include <cmath>

#include "engine/indicators/calc_atr.h"
#include "engine/indicators/calc_ema.h"

namespace {
constexpr CCalcOutputIds kIds[] = {{6088, 40020}, {6087, 40021}, {6089, 40022}, {6090, 40023}};
}

CCalcADX::CCalcADX(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 4;
    // The base holds pointers into out_, so later code assigns to out_ in place. The order here is
    // also that of the EndBar arguments and the live answer.
    outputs[0] = &out_.minusDi;
    outputs[1] = &out_.plusDi;
    outputs[2] = &out_.dx;
    outputs[3] = &out_.adx;
    alpha_ = EmaAlpha(p0);
}

std::span<const CCalcOutputIds> CCalcADX::OutputIds() const { return kIds; }

void CCalcADX::Begin(bool save) {
    CCalcBase::Begin(save);
    out_ = Lines();
    sums_ = smoothed_ = Movement();
    previousHigh_ = previousLow_ = dxTotal_ = previousAdx_ = 0.0;
    alpha_ = EmaAlpha(p0);
}

CCalcADX::Movement CCalcADX::MovementOf(double high, double low) const {
    // With a previous high of 10 and low of 8, a bar of 12 to 7 moves up 2 and down 1, so only
    // plus is set, to 2. Inside a narrower bar both moves are negative and fmax makes them 0.
    const double up = high - previousHigh_, down = previousLow_ - low;
    Movement m;
    // Equal moves count for neither side.
    m.plus = up > down ? std::fmax(up, 0.0) : 0.0;
    m.minus = down > up ? std::fmax(down, 0.0) : 0.0;
    m.range = TrueRange(prevClose, high, low);
    return m;
}

double CCalcADX::Smooth(std::int32_t b, double sum, double previous, double x) const {
    const std::int32_t n = p0;
    if (method_ == 2) {
        if (b == n + 1) return EmaSeed(sum, n, alpha_, x);
        if (b > n + 1) return EmaStep(previous, alpha_, x);
        return 0.0;
    }
    if (b == n + 1) return sum;
    // Stays on the scale of an n-bar sum: with n = 14, 28 becomes 28 - 2 + 3 = 29. Directional
    // divides two such sums, so the scale cancels out.
    if (b > n + 1) return previous - previous / n + x;
    return 0.0;
}

CCalcADX::Lines CCalcADX::Directional(const Movement& smoothed) {
    Lines lines;
    if (smoothed.range != 0.0) {
        lines.plusDi = smoothed.plus / smoothed.range * 100.0;
        lines.minusDi = smoothed.minus / smoothed.range * 100.0;
    }
    const double sum = lines.plusDi + lines.minusDi;
    if (sum != 0.0) lines.dx = std::fabs(lines.plusDi - lines.minusDi) / sum * 100.0;
    return lines;
}

double CCalcADX::Average(std::int32_t b, double dxTotal, double dx) const {
    const std::int32_t n = p0;
    // DX is 0 before bar n + 1, so on bar 2n the total holds just the n values of bars n + 1 to
    // 2n.
    if (b == 2 * n) return method_ == 2 ? EmaSeed(dxTotal, n, alpha_, dx) : dxTotal / n;
    if (b > 2 * n)
        return method_ == 2 ? EmaStep(previousAdx_, alpha_, dx) : ((n - 1) * previousAdx_ + dx) / n;
    return 0.0;
}

void CCalcADX::AddBar(double, double close, double high, double low, double, std::int32_t date) {
    StartBar();
    const std::int32_t b = barCount;
    barMove_ = barRatio_ = 0.0;
    if (b > 1) {
        const Movement m = MovementOf(high, low);
        // At most one of plus and minus is above 0, so the sign alone tells the direction.
        barMove_ = m.minus > 0.0 ? -m.minus : m.plus;
        if (m.range != 0.0) {
            const double minus = m.minus / m.range;
            barRatio_ = minus > 0.0 ? -minus : m.plus / m.range;
        }
        if (b < p0 + 2) {
            sums_.plus += m.plus;
            sums_.minus += m.minus;
            sums_.range += m.range;
        }
        smoothed_.plus = Smooth(b, sums_.plus, smoothed_.plus, m.plus);
        smoothed_.minus = Smooth(b, sums_.minus, smoothed_.minus, m.minus);
        smoothed_.range = Smooth(b, sums_.range, smoothed_.range, m.range);
        out_ = Directional(smoothed_);
        dxTotal_ += out_.dx;
        out_.adx = Average(b, dxTotal_, out_.dx);
        previousAdx_ = out_.adx;
    }
    // Replaced only after MovementOf has compared this bar with the one before.
    previousHigh_ = high;
    previousLow_ = low;
    EndBar(close, date, out_.minusDi, out_.plusDi, out_.dx, out_.adx);
}

std::int32_t CCalcADX::GetLiveValue(std::int32_t field, double& value) {
    if (DailyOutputColumn(field) == 0) return CALC_OK;
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow});
    if (quote.status != CALC_OK) return quote.status;
    // A zero quote leaves value unwritten and still returns CALC_OK.
    if (quote[0] == 0.0 || quote[1] == 0.0 || quote[2] == 0.0) return CALC_OK;
    const Movement m = MovementOf(quote[1], quote[2]);
    const std::int32_t next = barCount + 1;
    // The sums hold bars 2 to n until the live bar completes them.
    const bool seeding = next == p0 + 1;
    Movement smoothed;
    smoothed.plus = Smooth(next, sums_.plus + (seeding ? m.plus : 0.0), smoothed_.plus, m.plus);
    smoothed.minus = Smooth(next, sums_.minus + (seeding ? m.minus : 0.0), smoothed_.minus, m.minus);
    smoothed.range = Smooth(next, sums_.range + (seeding ? m.range : 0.0), smoothed_.range, m.range);
    Lines lines = Directional(smoothed);
    lines.adx = Average(next, dxTotal_ + lines.dx, lines.dx);
    return AnswerLive(field, {lines.minusDi, lines.plusDi, lines.dx, lines.adx}, value);
}

// Flattened: the per-bar work of the whole run is compiled into one loop.
[[gnu::flatten]] void CCalcADX::AddBars(const CCalcBarSeries& bars) { AddEachBar(*this, bars); }
