#include "engine/indicators/bench/std_set_reference.h"

#include <algorithm>
#include <cmath>

#include "engine/core/number_helpers.h"
#include "engine/indicators/bench/plain_series.h"

namespace jov::bench {
namespace {

using Column = std::vector<double>;

double Typical(double h, double l, double c) { return h > 0 && l > 0 && c > 0 ? (h + l + c) / 3 : 0; }

// Least squares through n values (oldest first): the line's value at the newest and its slope.
void Line(const double* v, int n, double& value, double& slope) {
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int k = 0; k < n; ++k) sx += k, sy += v[k], sxy += k * v[k], sxx += static_cast<double>(k) * k;
    slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    value = sy / n + slope * ((n - 1) - sx / n);
}

struct Rsi {
    Column gain, loss, rs, rsi;
};

// Wilder's RSI of a series: the plain means of the first n changes, then smoothing.
Rsi RsiOf(const Column& x, int n) {
    const int count = static_cast<int>(x.size());
    Rsi r{Column(count), Column(count), Column(count), Column(count)};
    double gainSum = 0, lossSum = 0, g = 0, l = 0;
    for (int i = 1; i < count; ++i) {
        const int bar = i + 1;
        const double d = x[i] - x[i - 1], up = d > 0 ? d : 0, down = d < 0 ? -d : 0;
        if (bar <= n + 1) gainSum += up, lossSum += down;
        if (bar < n + 1) continue;
        g = bar == n + 1 ? gainSum / n : ((n - 1) * g + up) / n;
        l = bar == n + 1 ? lossSum / n : ((n - 1) * l + down) / n;
        r.gain[i] = g, r.loss[i] = l;
        if (l != 0)
            r.rs[i] = std::fabs(g / l), r.rsi[i] = 100 - 100 / (r.rs[i] + 1);
        else
            r.rsi[i] = 100;
    }
    return r;
}

Column TrueRanges(const Series& s) {
    Column tr(s.close.size());
    for (int i = 1; i < s.Count(); ++i) {
        const double pc = s.close[i - 1];
        tr[i] = std::fmax(std::fabs(s.high[i] - s.low[i]),
                          std::fmax(std::fabs(pc - s.high[i]), std::fabs(pc - s.low[i])));
    }
    return tr;
}

// The simple average of the last n true ranges, from the bar that has n of them.
Column SimpleAtr(const Column& tr, int n) {
    Column a(tr.size());
    for (int i = n; i < static_cast<int>(tr.size()); ++i) a[i] = WindowSum(tr.data(), i, n) / n;
    return a;
}

Column WilderAtr(const Column& tr, int n) {
    Column a(tr.size());
    for (int i = n; i < static_cast<int>(tr.size()); ++i)
        a[i] = i == n ? WindowSum(tr.data(), i, n) / n : ((n - 1) * a[i - 1] + tr[i]) / n;
    return a;
}

Column EmaOf(const Column& x, int n) {
    Column out(x.size());
    Ema e(n);
    for (size_t i = 0; i < x.size(); ++i) out[i] = e.Add(x[i]);
    return out;
}

Column SmaOf(const Column& x, int n) {
    Column out(x.size());
    for (int i = std::max(n - 1, 1); i < static_cast<int>(x.size()); ++i)
        out[i] = WindowSum(x.data(), i, n) / n;
    return out;
}

void AtrPercent(const Series& s, const Column& tr, int n, std::vector<ReferenceOutput>& out, int at) {
    const Column atr = SimpleAtr(tr, n);
    Column p(tr.size());
    for (int i = n; i < s.Count(); ++i) p[i] = atr[i] / s.close[i] * 100;
    out.push_back({at, 1, p});
}

void RsiColumns(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    Rsi r = RsiOf(s.close, n);
    out.push_back({at, 1, r.gain});
    out.push_back({at, 2, r.loss});
    out.push_back({at, 3, r.rs});
    out.push_back({at, 4, r.rsi});
}

// The RSI over simple means of the last n gains and losses, then where it stands among its
// last n values.
void StochasticRsi(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column gains(count), losses(count), rsi(count), result(count);
    for (int i = 1; i < count; ++i) {
        const double d = s.close[i] - s.close[i - 1];
        gains[i] = d > 0 ? d : 0;
        losses[i] = d < 0 ? -d : 0;
        if (i + 1 < n + 2) continue;
        const double g = WindowSum(gains.data(), i, n) / n, l = WindowSum(losses.data(), i, n) / n;
        rsi[i] = l == 0 ? 100 : 100 - 100 / (std::fabs(g / l) + 1);
    }
    for (int i = 2 * n + 1; i < count; ++i) {
        const auto [low, high] = std::minmax_element(rsi.begin() + (i - n + 1), rsi.begin() + i + 1);
        result[i] = (rsi[i] - *low) / (*high - *low);
    }
    out.push_back({at, 1, result});
}

void MacdFamily(const Series& s, bool percent, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count(), f = 12, sl = 26, g = 9;
    Column macd(count), signal(count);
    double total = 0, fast = 0, slow = 0, macdTotal = 0, previousSignal = 0;
    for (int i = 0; i < count; ++i) {
        const int b = i + 1;
        const double c = s.close[i];
        total += c;
        double nf = 0, ns = 0;
        if (b > 1) {
            nf = b == f  ? (total / f) * (1 - Alpha(f)) + Alpha(f) * c
                 : b > f ? (1 - Alpha(f)) * fast + Alpha(f) * c
                         : 0;
            if (b == sl)
                ns = (total / sl) * (1 - Alpha(sl)) + Alpha(sl) * c;
            else
                ns = b > f ? (1 - Alpha(sl)) * slow + Alpha(sl) * c : 0;
            if (b >= sl) {
                macd[i] = percent ? (nf - ns) / ns * 100 : nf - ns;
                macdTotal += macd[i];
            }
            if (b >= sl + g - 1) {
                const int seen = b - sl + 1;
                signal[i] = seen == g  ? (macdTotal / g) * (1 - Alpha(g)) + Alpha(g) * macd[i]
                            : seen > g ? (1 - Alpha(g)) * previousSignal + Alpha(g) * macd[i]
                                       : 0;
            }
        }
        fast = nf, slow = ns, previousSignal = signal[i];
    }
    out.push_back({at, 1, macd});
    out.push_back({at, 2, signal});
}

void Trix(const Series& s, int n, int g, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column trix(count), trigger(count);
    Ema first(n), second(n), third(n), signal(g);
    for (int i = 0; i < count; ++i) {
        const int b = i + 1;
        const double previousTriple = third.value;
        first.Add(s.close[i]);
        if (b == 1) continue;
        double doubled = 0, triple = 0;
        if (b >= n) doubled = second.Add(first.value);
        if (b >= 2 * n - 1) triple = third.Add(doubled);
        if (b >= 3 * n - 2) {
            trix[i] = previousTriple != 0 ? (triple - previousTriple) / previousTriple * 100 : 0;
            if (b >= 3 * n - 1) trigger[i] = signal.Add(trix[i]);
        }
    }
    out.push_back({at, 1, trix});
    out.push_back({at, 2, trigger});
}

void Cci(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column tp(count), average(count), deviation(count), cci(count);
    for (int i = 0; i < count; ++i) tp[i] = Typical(s.high[i], s.low[i], s.close[i]);
    for (int i = std::max(n - 1, 1); i < count; ++i) {
        average[i] = WindowSum(tp.data(), i, n) / n;
        double d = 0;
        for (int j = i - n + 1; j <= i; ++j) d += std::fabs(average[i] - tp[j]);
        deviation[i] = d / n;
        cci[i] = deviation[i] != 0 ? (tp[i] - average[i]) / (0.015 * deviation[i]) : 0;
    }
    out.push_back({at, 1, average});
    out.push_back({at, 2, deviation});
    out.push_back({at, 3, cci});
}

void Adx(const Series& s, const Column& tr, int n, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column minusDi(count), plusDi(count), dx(count), adx(count), move(count), ratio(count);
    double sums[3] = {0, 0, 0}, smooth[3] = {0, 0, 0}, dxTotal = 0;
    for (int i = 1; i < count; ++i) {
        const int b = i + 1;
        const double up = s.high[i] - s.high[i - 1], down = s.low[i - 1] - s.low[i];
        const double x[3] = {up > down ? std::fmax(up, 0.0) : 0, down > up ? std::fmax(down, 0.0) : 0, tr[i]};
        for (int k = 0; k < 3; ++k) {
            if (b < n + 2) sums[k] += x[k];
            smooth[k] = b == n + 1 ? sums[k] : b > n + 1 ? smooth[k] - smooth[k] / n + x[k] : 0;
        }
        if (smooth[2] != 0) plusDi[i] = smooth[0] / smooth[2] * 100, minusDi[i] = smooth[1] / smooth[2] * 100;
        const double total = plusDi[i] + minusDi[i];
        if (total != 0) dx[i] = std::fabs(plusDi[i] - minusDi[i]) / total * 100;
        dxTotal += dx[i];
        adx[i] = b == 2 * n ? dxTotal / n : b > 2 * n ? ((n - 1) * adx[i - 1] + dx[i]) / n : 0;
        move[i] = x[1] > 0 ? -x[1] : x[0];
        ratio[i] = tr[i] == 0 ? 0 : x[1] / tr[i] > 0 ? -x[1] / tr[i] : x[0] / tr[i];
    }
    out.push_back({at, 1, minusDi});
    out.push_back({at, 2, plusDi});
    out.push_back({at, 3, dx});
    out.push_back({at, 4, adx});
    out.push_back({at, -1, move});
    out.push_back({at, -2, ratio});
}

void Lsma(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    Column value(s.close.size());
    double slope = 0;
    for (int i = std::max(n - 1, 1); i < s.Count(); ++i) Line(s.close.data() + i - n + 1, n, value[i], slope);
    out.push_back({at, 1, value});
}

// The highest high and lowest low of the n bars ending at i (a low of 0 is passed over).
void Extremes(const Series& s, int i, int n, double& highest, double& lowest) {
    highest = 0, lowest = 0;
    for (int j = i - n + 1; j <= i; ++j) {
        highest = std::fmax(highest, s.high[j]);
        if (lowest == 0 || s.low[j] < lowest) lowest = s.low[j];
    }
}

void Stochastic(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column fastK(count), fastD(count), slowK(count), slowD(count), fullD(count);
    for (int i = std::max(n - 1, 1); i < count; ++i) {
        const int b = i + 1;
        double highest, lowest;
        Extremes(s, i, n, highest, lowest);
        fastK[i] = highest != lowest ? (s.close[i] - lowest) / (highest - lowest) * 100 : 0;
        if (b >= n + 2) fastD[i] = slowK[i] = (fastK[i] + fastK[i - 1] + fastK[i - 2]) / 3;
        if (b >= n + 5) slowD[i] = (slowK[i] + slowK[i - 1] + slowK[i - 2]) / 3;
        if (b >= n + 5) fullD[i] = (fastD[i] + fastD[i - 1] + fastD[i - 2]) / 3;
    }
    out.push_back({at, 1, fastK});
    out.push_back({at, 2, fastD});
    out.push_back({at, 3, slowK});
    out.push_back({at, 4, slowD});
    out.push_back({at, 6, fullD});
}

void WilliamsR(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    Column r(s.close.size());
    for (int i = std::max(n - 1, 1); i < s.Count(); ++i) {
        double highest, lowest;
        Extremes(s, i, n, highest, lowest);
        r[i] = highest != lowest ? (highest - s.close[i]) / (highest - lowest) * -100 : 0;
    }
    out.push_back({at, 1, r});
}

void Bollinger(const Series& s, int n, double m, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column upper(count), middle(count), lower(count), b(count), width(count), score(count);
    for (int i = std::max(n - 1, 1); i < count; ++i) {
        const double mean = WindowSum(s.close.data(), i, n) / n;
        double squares = 0;
        for (int j = i - n + 1; j <= i; ++j) squares += (s.close[j] - mean) * (s.close[j] - mean);
        const double band = m * std::sqrt(squares / n);
        middle[i] = mean, upper[i] = mean + band, lower[i] = mean - band;
        b[i] = upper[i] != lower[i] ? (s.close[i] - lower[i]) / (upper[i] - lower[i]) : 0;
        width[i] = mean != 0 ? (upper[i] - lower[i]) / mean : 0;
    }
    for (const auto& [column, values] : {std::pair{1, &upper}, std::pair{2, &middle}, std::pair{3, &lower},
                                         std::pair{4, &b}, std::pair{5, &width}, std::pair{6, &score}})
        out.push_back({at, column, *values});
}

void KaufmanEr(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    Column r(s.close.size());
    const double* c = s.close.data();
    for (int i = n; i < s.Count(); ++i) {
        double path = 0;
        for (int j = i - n + 1; j <= i; ++j) path += std::fabs(c[j] - c[j - 1]);
        r[i] = path != 0 ? (c[i] - c[i - n + 1]) / path : 0;
    }
    out.push_back({at, 1, r});
}

void Psar(const Series& s, double step, double maximum, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column sar(count), direction(count);
    bool isLong = true, reversed = false;
    double extreme = s.high[0], factor = 0, working = 0;
    for (int i = 1; i < count; ++i) {
        const double h = s.high[i], l = s.low[i];
        if (i == 1)
            working = std::min(l, s.low[0]);
        else if (reversed)
            working = extreme;
        else if (isLong)
            working = std::min({working + (extreme - working) * factor, s.low[i - 1], s.low[i - 2]});
        else
            working = std::max({working - (working - extreme) * factor, s.high[i - 1], s.high[i - 2]});
        sar[i] = working;
        if (isLong && h > extreme)
            extreme = h, factor += step;
        else if (!isLong && l < extreme)
            extreme = l, factor += step;
        factor = std::min(factor, maximum);
        reversed = false;
        if (isLong && l <= working)
            isLong = false, reversed = true, factor = step;
        else if (!isLong && h >= working)
            isLong = true, reversed = true, factor = step;
        direction[i] = isLong ? 1 : -1;
    }
    out.push_back({at, 1, sar});
    out.push_back({at, 2, direction});
}

void ForceIndex(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    Column f(s.close.size());
    // The raw forces count from the second bar.
    double total = 0, previous = 0;
    for (int i = 1; i < s.Count(); ++i) {
        const int seen = i;
        const double raw = (s.close[i] - s.close[i - 1]) * s.volume[i];
        total += raw;
        f[i] = seen == n  ? (total / n) * (1 - Alpha(n)) + Alpha(n) * raw
               : seen > n ? (1 - Alpha(n)) * previous + Alpha(n) * raw
                          : 0;
        previous = f[i];
    }
    out.push_back({at, 1, f});
}

void Fractals(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    Column d(s.close.size());
    for (int i = std::max(n - 1, 1); i < s.Count(); ++i) {
        const double* run = s.close.data() + i - n + 1;
        const auto [low, high] = std::minmax_element(run, run + n);
        const double range = *high - *low, step = 1.0 / n;
        double length = 0;
        for (int k = 1; k < n; ++k) {
            const double rise = range != 0 ? (run[k] - run[k - 1]) / range : 0;
            length += std::sqrt(rise * rise + step * step);
        }
        d[i] = std::log(length) / std::log(2.0 * (n - 1)) + 1;
    }
    out.push_back({at, 1, d});
}

void HistoricVolatility(const Series& s, int n, int yearly, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column returns(count), v(count);
    for (int i = 1; i < count; ++i) {
        const double previous = s.close[i - 1];
        returns[i] = previous != 0 ? 100 * std::log(s.close[i] / previous) : s.close[i];
        if (i < n) continue;
        const double mean = WindowSum(returns.data(), i, n) / n;
        double squares = 0;
        for (int j = i - n + 1; j <= i; ++j) squares += (returns[j] - mean) * (returns[j] - mean);
        v[i] = std::sqrt(squares / (n - 1)) * std::sqrt(static_cast<double>(yearly));
    }
    out.push_back({at, 1, v});
}

Column Streaks(const Series& s) {
    Column streak(s.close.size());
    for (int i = 1; i < s.Count(); ++i) {
        const double x = s.close[i], p = s.close[i - 1], k = streak[i - 1];
        streak[i] = x > p ? (k < 0 ? 1 : k + 1) : x < p ? (k > 0 ? -1 : k - 1) : 0;
    }
    return streak;
}

// The share of the previous n one-bar percent changes below the bar's own.
Column PercentRanks(const Series& s, int n) {
    const int count = s.Count();
    Column change(count), rank(count);
    for (int i = 1; i < count; ++i) {
        const double p = s.close[i - 1], c = s.close[i];
        change[i] = p > 0 && c > 0 ? (c - p) / p * 100 : 0;
        if (i < n) continue;
        int below = 0;
        // The changes of the previous n bars (the first bar has none).
        for (int j = std::max(i - n, 1); j < i; ++j) below += change[j] < change[i] ? 1 : 0;
        rank[i] = below * 100.0 / n;
    }
    return rank;
}

void Connors(const Series& s, int priceN, int streakN, int rankN, std::vector<ReferenceOutput>& out, int at) {
    const Column streak = Streaks(s), rank = PercentRanks(s, rankN);
    const Rsi price = RsiOf(s.close, priceN), streaks = RsiOf(streak, streakN);
    const int warmUp = std::max({priceN, streakN, rankN});
    Column c(s.close.size());
    for (int i = warmUp; i < s.Count(); ++i) c[i] = (streaks.rsi[i] + price.rsi[i] + rank[i]) / 3;
    out.push_back({at, 1, c});
}

void Keltner(const Series& s, const Column& tr, int n, int atrN, double m, std::vector<ReferenceOutput>& out,
             int at) {
    const int count = s.Count();
    const Column atr = WilderAtr(tr, atrN);
    Column upper(count), middle(count), lower(count);
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const int b = i + 1;
        const double tp = Typical(s.high[i], s.low[i], s.close[i]);
        total += tp;
        if (b > 1)
            middle[i] = b == n  ? (total / n) * (1 - Alpha(n)) + Alpha(n) * tp
                        : b > n ? (1 - Alpha(n)) * middle[i - 1] + Alpha(n) * tp
                                : 0;
        if (b > std::max(n, atrN)) upper[i] = middle[i] + m * atr[i], lower[i] = middle[i] - m * atr[i];
    }
    out.push_back({at, 1, upper});
    out.push_back({at, 2, middle});
    out.push_back({at, 3, lower});
}

void Vortex(const Series& s, const Column& tr, int n, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    const Column atr = SimpleAtr(tr, n);
    Column plusMoves(count), minusMoves(count), plus(count), minus(count);
    for (int i = 1; i < count; ++i) {
        plusMoves[i] = std::fabs(s.high[i] - s.low[i - 1]);
        minusMoves[i] = std::fabs(s.low[i] - s.high[i - 1]);
        plus[i] = plus[i - 1], minus[i] = minus[i - 1];
        if (i >= n && atr[i] != 0) {
            plus[i] = WindowSum(plusMoves.data(), i, n) / n / atr[i];
            minus[i] = WindowSum(minusMoves.data(), i, n) / n / atr[i];
        }
    }
    out.push_back({at, 1, plus});
    out.push_back({at, 2, minus});
}

void MoneyFlow(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column typical(count), positive(count), negative(count), ratio(count), index(count);
    for (int i = 1; i < count; ++i) {
        typical[i] = RoundToDecimals(Typical(s.high[i], s.low[i], s.close[i]), 6);
        const double flow = typical[i] * s.volume[i];
        positive[i] = typical[i] > typical[i - 1] ? flow : 0;
        negative[i] = typical[i] < typical[i - 1] ? flow : 0;
        if (i < n) continue;
        const double p = WindowSum(positive.data(), i, n), q = WindowSum(negative.data(), i, n);
        if (q > 0) {
            ratio[i] = p / q;
            if (ratio[i] > 0) index[i] = 100 - 100 / (1 + ratio[i]);
        } else if (p > 0) {
            index[i] = 100;
        }
    }
    out.push_back({at, 1, ratio});
    out.push_back({at, 2, index});
}

void Tsi(const Series& s, int r, int sm, int g, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column index(count), signal(count);
    Ema momentum(r), absolute(r), momentumSmooth(sm), absoluteSmooth(sm), signalAverage(g);
    for (int i = 1; i < count; ++i) {
        const int b = i + 1;
        const double change = s.close[i] - s.close[i - 1];
        momentum.Add(change);
        absolute.Add(std::fabs(change));
        if (b > r) momentumSmooth.Add(momentum.value), absoluteSmooth.Add(absolute.value);
        if (b < r + sm) continue;
        index[i] = absoluteSmooth.value != 0 ? momentumSmooth.value / absoluteSmooth.value * 100 : 0;
        signalAverage.Add(index[i]);
        if (b >= g + r + sm - 1) signal[i] = signalAverage.value;
    }
    out.push_back({at, 1, index});
    out.push_back({at, 2, signal});
}

void Udvr(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column up(count), down(count), ratio(count), slope(count);
    for (int i = 1; i < count; ++i) {
        up[i] = s.close[i] > s.close[i - 1] ? s.volume[i] : 0;
        down[i] = s.close[i] < s.close[i - 1] ? s.volume[i] : 0;
        if (i < n) continue;
        const double d = WindowSum(down.data(), i, n);
        ratio[i] = d > 0 ? WindowSum(up.data(), i, n) / d : 0;
        if (i >= 2 * n - 1) {
            double value = 0;
            Line(ratio.data() + i - n + 1, n, value, slope[i]);
        }
    }
    out.push_back({at, 1, ratio});
    out.push_back({at, 2, slope});
}

void OnBalanceVolume(const Series& s, std::vector<ReferenceOutput>& out, int at) {
    Column obv(s.close.size());
    for (int i = 1; i < s.Count(); ++i) {
        const double x = s.close[i], p = s.close[i - 1];
        obv[i] = x > p ? obv[i - 1] + s.volume[i] : x < p ? obv[i - 1] - s.volume[i] : obv[i - 1];
    }
    out.push_back({at, 1, obv});
}

void Aroon(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    Column up(s.close.size()), down(s.close.size());
    for (int i = std::max(n - 1, 1); i < s.Count(); ++i) {
        int highAt = 0, lowAt = 0;
        for (int k = 0; k < n; ++k) {
            const int j = i - n + 1 + k;
            if (k == 0 || s.high[j] > s.high[i - n + 1 + highAt]) highAt = k;
            if (k == 0 || s.low[j] < s.low[i - n + 1 + lowAt]) lowAt = k;
        }
        up[i] = (highAt + 1) * 100.0 / n;
        down[i] = (lowAt + 1) * 100.0 / n;
    }
    out.push_back({at, 1, up});
    out.push_back({at, 2, down});
}

void SuperTrend(const Series& s, const Column& tr, int n, double m, std::vector<ReferenceOutput>& out,
                int at) {
    const Column atr = WilderAtr(tr, n);
    Column line(s.close.size());
    double previousUpper = 0, previousLower = 0;
    bool upTrend = true;
    for (int i = n; i < s.Count(); ++i) {
        const double middle = (s.high[i] + s.low[i]) / 2, band = m * atr[i];
        double upper = middle + band, lower = middle - band;
        if (s.close[i] > previousUpper)
            upTrend = true;
        else if (s.close[i] < previousLower)
            upTrend = false;
        if (upTrend)
            line[i] = lower = std::max(lower, previousLower);
        else
            line[i] = upper = std::min(upper, previousUpper);
        previousUpper = upper, previousLower = lower;
    }
    out.push_back({at, 1, line});
}

void Chop(const Series& s, const Column& tr, int n, std::vector<ReferenceOutput>& out, int at) {
    Column chop(s.close.size());
    for (int i = n; i < s.Count(); ++i) {
        const double highest = *std::max_element(s.high.begin() + (i - n + 1), s.high.begin() + i + 1);
        const double lowest = *std::min_element(s.low.begin() + (i - n + 1), s.low.begin() + i + 1);
        const double range = highest - lowest;
        chop[i] = range != 0 ? 100 * std::log10(WindowSum(tr.data(), i, n) / range) /
                                   std::log10(static_cast<double>(n))
                             : 0;
    }
    out.push_back({at, 1, chop});
}

void Cmb(const Series& s, int w, int q, int fastN, int slowN, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    const Rsi longRsi = RsiOf(s.close, 14), shortRsi = RsiOf(s.close, q);
    Column composite(count), fast(count), slow(count);
    // The 14-bar RSI counts from bar 15, the short one from bar q + 1.
    int composites = 0;
    for (int i = 0; i < count; ++i) {
        const int b = i + 1;
        if (b - 14 < w || b - q < q) continue;
        composite[i] = longRsi.rsi[i] - longRsi.rsi[i - w + 1] + WindowSum(shortRsi.rsi.data(), i, q) / q;
        ++composites;
        if (composites >= fastN) fast[i] = WindowSum(composite.data(), i, fastN) / fastN;
        if (composites >= slowN) slow[i] = WindowSum(composite.data(), i, slowN) / slowN;
    }
    out.push_back({at, 1, composite});
    out.push_back({at, 2, fast});
    out.push_back({at, 3, slow});
}

void Chaikin(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column flow(count), result(count);
    for (int i = 0; i < count; ++i) {
        const double h = s.high[i], l = s.low[i], c = s.close[i];
        flow[i] = (h != l ? ((c - l) - (h - c)) / (h - l) : 0) * s.volume[i];
        if (i < std::max(n - 1, 1)) continue;
        const double volumes = WindowSum(s.volume.data(), i, n);
        result[i] = volumes != 0 ? WindowSum(flow.data(), i, n) / volumes : 0;
    }
    out.push_back({at, 3, result});
}

void BalanceOfPower(const Series& s, int n, std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column raw(count), power(count);
    for (int i = 0; i < count; ++i) {
        const double h = s.high[i], l = s.low[i];
        raw[i] = h != l ? (s.close[i] - s.open[i]) / (h - l) : 0;
        if (i >= std::max(n - 1, 1)) power[i] = WindowSum(raw.data(), i, n) / n;
    }
    out.push_back({at, 1, power});
}

double PopulationDeviation(const double* v, int end, int n) {
    const double mean = WindowSum(v, end, n) / n;
    double squares = 0;
    for (int j = end - n + 1; j <= end; ++j) squares += (v[j] - mean) * (v[j] - mean);
    return std::sqrt(squares / n);
}

void FiniteVolumeElements(const Series& s, int n, double coefficient, int m,
                          std::vector<ReferenceOutput>& out, int at) {
    const int count = s.Count();
    Column tp(count), intra(count), inter(count), signedVolume(count), fve(count), slope(count),
        average(count), score(count, -999.0);
    int fves = 0;
    for (int i = 0; i < count; ++i) {
        const int b = i + 1;
        const double h = s.high[i], l = s.low[i], c = s.close[i];
        tp[i] = Typical(h, l, c);
        intra[i] = std::log(h) - std::log(l);
        if (b == 1) continue;
        inter[i] = std::log(tp[i]) - std::log(tp[i - 1]);
        if (b >= n) {
            const double intraDeviation = b >= n ? PopulationDeviation(intra.data(), i, n) : 0;
            const double interDeviation = b - 1 >= n ? PopulationDeviation(inter.data(), i, n) : 0;
            const double move = c - (h + l) / 2 + tp[i] - tp[i - 1];
            const double cutOff = (interDeviation + intraDeviation) * coefficient * c;
            signedVolume[i] = move > cutOff ? s.volume[i] : move < -cutOff ? -s.volume[i] : 0;
            if (b >= 2 * n - 1) {
                fve[i] =
                    WindowSum(signedVolume.data(), i, n) / (WindowSum(s.volume.data(), i, n) / n) / n * 100;
                ++fves;
                if (fves >= m) {
                    double value = 0;
                    Line(fve.data() + i - m + 1, m, value, slope[i]);
                    average[i] = WindowSum(fve.data(), i, m) / m;
                }
            }
        }
        const double last = b > 2 ? score[i - 1] : -999.0;
        score[i] = b > n && fve[i] > average[i] ? (last > 0 ? last + 1 : 1) : -999.0;
    }
    out.push_back({at, 1, fve});
    out.push_back({at, 2, slope});
    out.push_back({at, 3, average});
    out.push_back({at, 4, score});
}

}  // namespace

ChangeColumns ReferenceChanges(const Series& s) {
    const size_t count = s.close.size();
    ChangeColumns c{Column(count), Column(count), Column(count)};
    for (size_t i = 1; i < count; ++i) {
        const double last = s.close[i - 1];
        c.priorClose[i] = last;
        c.change[i] = s.close[i] - last;
        if (last != 0) c.changePercent[i] = std::round(c.change[i] / last * 10000.0) / 100.0;
    }
    return c;
}

std::vector<ReferenceOutput> ReferencePass(const Series& s) {
    std::vector<ReferenceOutput> out;
    out.reserve(100);
    const Column tr = TrueRanges(s);
    AtrPercent(s, tr, 20, out, 0);
    RsiColumns(s, 14, out, 1);
    StochasticRsi(s, 14, out, 2);
    int at = 3;
    for (const int n : {3, 5}) out.push_back({at++, 1, EmaOf(s.close, n)});
    for (const int n : {30, 10}) out.push_back({at++, 1, SmaOf(s.close, n)});
    for (const int n : {12, 26}) out.push_back({at++, 1, EmaOf(s.close, n)});
    out.push_back({9, 1, tr});
    out.push_back({9, 2, SimpleAtr(tr, 14)});
    Column range(tr.size());
    for (int i = 0; i < s.Count(); ++i) range[i] = std::fabs(s.high[i] - s.low[i]);
    out.push_back({10, 1, range});
    out.push_back({10, 2, SmaOf(range, 14)});
    MacdFamily(s, false, out, 11);
    MacdFamily(s, true, out, 12);
    Trix(s, 15, 9, out, 13);
    Cci(s, 20, out, 14);
    Adx(s, tr, 14, out, 15);
    Lsma(s, 25, out, 16);
    Stochastic(s, 14, out, 17);
    WilliamsR(s, 14, out, 18);
    Bollinger(s, 20, 2, out, 19);
    KaufmanEr(s, 10, out, 20);
    Psar(s, 0.02, 0.2, out, 21);
    ForceIndex(s, 13, out, 22);
    Fractals(s, 30, out, 23);
    HistoricVolatility(s, 30, 252, out, 24);
    Connors(s, 3, 2, 100, out, 25);
    out.push_back({26, 1, Streaks(s)});
    out.push_back({27, 1, PercentRanks(s, 100)});
    Keltner(s, tr, 20, 10, 2, out, 28);
    Vortex(s, tr, 14, out, 29);
    MoneyFlow(s, 14, out, 30);
    Tsi(s, 25, 13, 7, out, 31);
    Udvr(s, 50, out, 32);
    OnBalanceVolume(s, out, 33);
    Aroon(s, 25, out, 34);
    Column volumes = SmaOf(s.volume, 75);
    out.push_back({35, 1, volumes});
    SuperTrend(s, tr, 10, 2, out, 36);
    Chop(s, tr, 14, out, 37);
    Cmb(s, 9, 3, 13, 33, out, 38);
    Chaikin(s, 20, out, 39);
    BalanceOfPower(s, 14, out, 40);
    FiniteVolumeElements(s, 22, 0.1, 22, out, 41);
    return out;
}

}  // namespace jov::bench
