// One pass of a symbol's calculator set holding the seventeen calculators of the RSI, EMA, SMA,
// ATR, range, MACD, CCI, ADX, stochastic, Williams %R, PPO, PSAR, Trix, Vortex, ATR percent, TSI
// and median classes over the benchmark bars, their rows stored and written to HistCalcs, against a
// plain loop of the same arithmetic over arrays, written apart from the classes, whose rows are
// written as the same blobs into a table of the same shape with prepared statements. Each side
// runs over the first 5,000 and over all 10,000 bars (the benchmark's argument).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "engine/core/number_helpers.h"
#include "engine/database/database.h"
#include "engine/database/date_index.h"
#include "engine/database/table_hist_calcs.h"
#include "engine/indicators/bench/bench_bars.h"
#include "engine/indicators/bench/plain_series.h"
#include "engine/indicators/calc_ref_by_symbol.h"
#include "engine/indicators/calc_state_store.h"
#include "engine/indicators/rec_hist_calcs.h"

namespace {

constexpr int kAllBars = jov::bench::kBenchBars;

using Bars = jov::bench::BenchBarColumns;
const Bars& TheBars() { return jov::bench::BenchColumns(); }

struct Request {
    std::int32_t fieldId;
    CCalcParamBlock block;
};

// The stochastic keeps its rows in memory only: it writes no blob.
constexpr size_t kStochastic = 8;

const Request kRequests[] = {
    {40003, {14, 0, 0, 0, 0, 1}},  {40004, {10, 0, 0, 0, 0, 2}},  {40005, {20, 0, 0, 0, 0, 3}},
    {40006, {14, 0, 0, 0, 0, 1}},  {40008, {10, 0, 0, 0, 0, 2}},  {40013, {12, 26, 9, 0, 0, 4}},
    {40018, {20, 0, 0, 0, 0, 3}},  {40023, {14, 0, 0, 0, 0, 1}},  {40026, {14, 3, 3, 0, 0, 5}},
    {40032, {14, 0, 0, 0, 0, 1}},  {40042, {12, 26, 9, 0, 0, 4}}, {40045, {2, 20, 0, 0, 0, 6}},
    {40048, {5, 3, 0, 0, 0, 7}},   {40063, {14, 0, 0, 0, 0, 1}},  {40067, {14, 0, 0, 0, 0, 1}},
    {40070, {25, 13, 7, 0, 0, 8}}, {40084, {5, 0, 0, 0, 0, 9}},
};

// ---- the calculator set ----

class SetFixture {
  public:
    SetFixture() {
        OpenLocalDatabase(&database_, CString(), 1);
        store_ = std::make_unique<CCalcStateStore>(std::make_unique<CVDBTableHistCalcs>(&database_));
        set_ = std::make_unique<CCalcRefBySymbol>(
            10000001, L"BENCH", 1001, CCalcSetContext{&catalog_, &nextKey_, store_.get()}, &index_);
        for (const Request& request : kRequests) {
            bool created = false;
            set_->GetOrCreateCalculator(L"BENCH", request.fieldId, request.block, created);
        }
    }
    // One pass over the first `bars` bars by every calculator of the set (made fresh when
    // computed before), the bars handed over as one run as the calculation step hands them.
    void Pass(int bars) {
        set_->BeginAll();
        const CCalcBarSeries series = jov::bench::BenchSeries(bars, false);
        set_->AddBarsToAll(series);
        set_->FinishAll();
    }
    // The same pass with the bars fed one by one, as a walk over the history feeds them.
    void PassBarByBar(int bars) {
        set_->BeginAll();
        const Bars& b = TheBars();
        for (int i = 0; i < bars; ++i)
            set_->AddBarToAll(b.dates[i], b.open[i], b.close[i], b.high[i], b.low[i], 0.0);
        set_->FinishAll();
    }
    // The stored blob of the state key (keys follow the requests: 1 to 17).
    std::vector<unsigned char> Blob(int key) {
        const auto cursor =
            database_.Kit()->Select("SELECT fld_Blob FROM HistCalcs WHERE fld_Long_A=" + std::to_string(key));
        const auto* blob = std::get_if<jov::database::kit::Blob>(&cursor.Value(0, 0).Get());
        return blob ? *blob : std::vector<unsigned char>();
    }
    void Renew() {
        set_->InstantiateCalculators();
        database_.Kit()->Execute("DELETE FROM HistCalcs");
    }

  private:
    CFieldCatalog catalog_;
    CVDBDatabase database_;
    std::unique_ptr<CCalcStateStore> store_;
    std::int32_t nextKey_ = 1;
    CDateIndex index_{1, L"BENCH", 1001, nullptr};
    std::unique_ptr<CCalcRefBySymbol> set_;
};

void BM_CalculatorSetPass(benchmark::State& state) {
    const auto bars = static_cast<int>(state.range(0));
    SetFixture fixture;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.Renew();
        state.ResumeTiming();
        fixture.Pass(bars);
    }
    state.SetItemsProcessed(state.iterations() * bars);
}
BENCHMARK(BM_CalculatorSetPass)->Arg(5000)->Arg(kAllBars)->Unit(benchmark::kMillisecond);

// ---- the plain loop ----

using jov::bench::Alpha;
using jov::bench::Ema;
using jov::bench::Seed;
using jov::bench::Step;
using jov::bench::WindowSum;

// The rows of one calculator: `width` values per bar.
struct Rows {
    int width, bars;
    std::vector<double> values;
    Rows(int w, int n) : width(w), bars(n), values(static_cast<size_t>(w) * n) {}
    double* At(int bar) { return values.data() + static_cast<size_t>(bar) * width; }
};

std::vector<Rows> PlainRows(int bars) {
    std::vector<Rows> rows;
    for (const int width : {4, 1, 1, 4, 3, 3, 3, 4, 6, 1, 3, 2, 5, 2, 1, 3, 1})
        rows.emplace_back(width, bars);
    return rows;
}

void PlainPass(std::vector<Rows>& out) {
    const int bars = out[0].bars;
    const Bars& b = TheBars();
    const double* c = b.close.data();
    const double* h = b.high.data();
    const double* l = b.low.data();
    std::vector<double> tr(bars, 0.0), range(bars, 0.0), typical(bars, 0.0), vmPlus(bars, 0.0),
        vmMinus(bars, 0.0), fastK(bars, 0.0), slowK(bars, 0.0);
    double rsiGain = 0, rsiLoss = 0, rsiGainSum = 0, rsiLossSum = 0;
    Ema ema(10);
    double atrTotal = 0, atrExp = 0, atrWilder = 0, rangeTotal = 0, rangeExp = 0;
    double macdTotal[2] = {0, 0}, fast[2] = {0, 0}, slow[2] = {0, 0}, signalTotal[2] = {0, 0},
           signal[2] = {0, 0};
    double adxSum[3] = {0, 0, 0}, adxSmooth[3] = {0, 0, 0}, dxTotal = 0, adx = 0;
    bool sarLong = true, reversed = false;
    double factor = 0, extreme = 0, workingSar = 0;
    Ema trix1(5), trix2(5), trix3(5), trix4(3);
    Ema tsi1(25), tsi2(13), tsi3(25), tsi4(13), tsi5(7);
    double vortexPlus = 0, vortexMinus = 0;
    double sorted[5];
    for (int i = 0; i < bars; ++i) {
        const int bar = i + 1;
        const double pc = i > 0 ? c[i - 1] : 0.0;
        if (i > 0)
            tr[i] = std::fmax(std::fabs(h[i] - l[i]), std::fmax(std::fabs(pc - h[i]), std::fabs(pc - l[i])));
        range[i] = std::fabs(h[i] - l[i]);
        typical[i] = (h[i] + l[i] + c[i]) / 3.0;
        // RSI 14
        {
            double* row = out[0].At(i);
            row[0] = row[1] = row[2] = row[3] = 0;
            if (i > 0) {
                const double d = c[i] - pc, gain = d > 0 ? d : 0, loss = d < 0 ? -d : 0;
                if (bar <= 15) rsiGainSum += gain, rsiLossSum += loss;
                if (bar >= 15) {
                    row[0] = bar == 15 ? rsiGainSum / 14 : (13 * rsiGain + gain) / 14;
                    row[1] = bar == 15 ? rsiLossSum / 14 : (13 * rsiLoss + loss) / 14;
                    if (row[1] != 0)
                        row[2] = std::fabs(row[0] / row[1]), row[3] = 100 - 100 / (row[2] + 1);
                    else
                        row[3] = 100;
                }
            }
            rsiGain = row[0];
            rsiLoss = row[1];
        }
        // EMA 10, SMA 20
        *out[1].At(i) = ema.Add(c[i]);
        *out[2].At(i) = i > 0 && bar >= 20 ? WindowSum(c, i, 20) / 20 : 0;
        // ATR 14
        {
            double* row = out[3].At(i);
            row[0] = tr[i];
            row[1] = row[2] = row[3] = 0;
            if (i > 0) {
                if (bar >= 15) row[1] = WindowSum(tr.data(), i, 14) / 14;
                atrTotal += tr[i];
                if (bar - 1 == 14)
                    row[2] = row[1], row[3] = Seed(atrTotal, 14, Alpha(14), tr[i]);
                else if (bar - 1 > 14)
                    row[3] = Step(atrExp, Alpha(14), tr[i]), row[2] = (13 * atrWilder + tr[i]) / 14;
            }
            atrExp = row[3];
            atrWilder = row[2];
        }
        // Range 10
        {
            double* row = out[4].At(i);
            row[0] = range[i];
            row[1] = row[2] = 0;
            if (i > 0) {
                if (bar >= 10) row[1] = WindowSum(range.data(), i, 10) / 10;
                rangeTotal += range[i];
                if (bar == 10)
                    row[2] = Seed(rangeTotal, 10, Alpha(10), range[i]);
                else if (bar > 10)
                    row[2] = Step(rangeExp, Alpha(10), range[i]);
            }
            rangeExp = row[2];
        }
        // MACD and PPO 12/26/9
        for (int k = 0; k < 2; ++k) {
            double* row = out[k == 0 ? 5 : 10].At(i);
            row[0] = row[1] = row[2] = 0;
            macdTotal[k] += c[i];
            double f = 0, s = 0;
            if (i > 0) {
                f = bar == 12  ? Seed(macdTotal[k], 12, Alpha(12), c[i])
                    : bar > 12 ? Step(fast[k], Alpha(12), c[i])
                               : 0;
                s = bar == 26  ? Seed(macdTotal[k], 26, Alpha(26), c[i])
                    : bar > 12 ? Step(slow[k], Alpha(26), c[i])
                               : 0;
                if (bar >= 26) {
                    row[0] = k == 0 ? f - s : (f - s) / s * 100;
                    signalTotal[k] += row[0];
                }
                if (bar >= 34) {
                    row[1] = bar == 34 ? Seed(signalTotal[k], 9, Alpha(9), row[0])
                                       : Step(signal[k], Alpha(9), row[0]);
                    row[2] = row[0] - row[1];
                }
            }
            fast[k] = f;
            slow[k] = s;
            signal[k] = row[1];
        }
        // CCI 20
        {
            double* row = out[6].At(i);
            row[0] = row[1] = row[2] = 0;
            if (i > 0 && bar >= 20) {
                row[0] = WindowSum(typical.data(), i, 20) / 20;
                double deviations = 0;
                for (int j = i - 19; j <= i; ++j) deviations += std::fabs(row[0] - typical[j]);
                row[1] = deviations / 20;
                row[2] = row[1] != 0 ? (typical[i] - row[0]) / (0.015 * row[1]) : 0;
            }
        }
        // ADX 14
        {
            double* row = out[7].At(i);
            if (i > 0) {
                const double up = h[i] - h[i - 1], down = l[i - 1] - l[i];
                const double x[3] = {up > down ? std::fmax(up, 0.0) : 0, down > up ? std::fmax(down, 0.0) : 0,
                                     tr[i]};
                for (int k = 0; k < 3; ++k) {
                    if (bar < 16) adxSum[k] += x[k];
                    adxSmooth[k] = bar == 15  ? adxSum[k]
                                   : bar > 15 ? adxSmooth[k] - adxSmooth[k] / 14 + x[k]
                                              : 0;
                }
                const double plus = adxSmooth[2] != 0 ? adxSmooth[0] / adxSmooth[2] * 100 : 0;
                const double minus = adxSmooth[2] != 0 ? adxSmooth[1] / adxSmooth[2] * 100 : 0;
                const double dx = plus + minus != 0 ? std::fabs(plus - minus) / (plus + minus) * 100 : 0;
                dxTotal += dx;
                adx = bar == 28 ? dxTotal / 14 : bar > 28 ? (13 * adx + dx) / 14 : 0;
                row[0] = minus, row[1] = plus, row[2] = dx, row[3] = adx;
            } else {
                row[0] = row[1] = row[2] = row[3] = 0;
            }
        }
        // Stochastic 14/3/3 and Williams %R 14
        {
            double* row = out[8].At(i);
            double* r = out[9].At(i);
            for (int k = 0; k < 6; ++k) row[k] = 0;
            *r = 0;
            // Each indicator scans its own window, as the two classes do.
            const auto extremes = [&](double& highest, double& lowest) {
                highest = 0, lowest = 0;
                for (int j = i - 13; j <= i; ++j) {
                    highest = std::fmax(highest, h[j]);
                    if (lowest == 0 || l[j] < lowest) lowest = l[j];
                }
            };
            if (i > 0 && bar >= 14) {
                double highest, lowest;
                extremes(highest, lowest);
                fastK[i] = row[0] = highest != lowest ? (c[i] - lowest) / (highest - lowest) * 100 : 0;
                extremes(highest, lowest);
                *r = highest != lowest ? (highest - c[i]) / (highest - lowest) * -100 : 0;
                if (bar >= 16) row[4] = row[1] = (fastK[i] + fastK[i - 1] + fastK[i - 2]) / 3;
                if (bar >= 16) slowK[i] = row[2] = (fastK[i] + fastK[i - 1] + fastK[i - 2]) / 3;
                if (bar >= 19) row[3] = (slowK[i] + slowK[i - 1] + slowK[i - 2]) / 3;
                if (bar >= 18) row[5] = (row[4] + out[8].At(i - 1)[4] + out[8].At(i - 2)[4]) / 3;
            }
        }
        // PSAR 2/20
        {
            double* row = out[11].At(i);
            if (i == 0) {
                extreme = h[i], workingSar = factor = 0, sarLong = true, row[0] = row[1] = 0;
            } else {
                if (bar == 2)
                    workingSar = std::min(l[i], l[i - 1]);
                else if (reversed)
                    workingSar = extreme;
                else if (sarLong)
                    workingSar = std::min({workingSar + (extreme - workingSar) * factor, l[i - 1], l[i - 2]});
                else
                    workingSar = std::max({workingSar - (workingSar - extreme) * factor, h[i - 1], h[i - 2]});
                row[0] = workingSar;
                if (sarLong && h[i] > extreme)
                    extreme = h[i], factor += 0.02;
                else if (!sarLong && l[i] < extreme)
                    extreme = l[i], factor += 0.02;
                factor = std::min(factor, 0.2);
                reversed = false;
                if (sarLong && l[i] <= workingSar)
                    sarLong = false, reversed = true, factor = 0.02;
                else if (!sarLong && h[i] >= workingSar)
                    sarLong = true, reversed = true, factor = 0.02;
                row[1] = sarLong ? 1 : -1;
            }
        }
        // Trix 5/3
        {
            double* row = out[12].At(i);
            for (int k = 0; k < 5; ++k) row[k] = 0;
            const double previousTriple = trix3.value;
            trix1.Add(c[i]);
            if (i > 0) {
                if (bar >= 5) row[3] = trix2.Add(trix1.value);
                if (bar >= 9) row[4] = trix3.Add(row[3]);
                if (bar >= 13) {
                    row[0] = previousTriple != 0 ? (row[4] - previousTriple) / previousTriple * 100 : 0;
                    if (bar >= 14) row[1] = trix4.Add(row[0]);
                    if (bar >= 16) row[2] = row[0] - row[1];
                }
            }
        }
        // Vortex 14 and ATR percent 14, each over its own average true range
        {
            double* row = out[13].At(i);
            const double vortexAtr = i > 0 && bar >= 15 ? WindowSum(tr.data(), i, 14) / 14 : 0;
            if (i > 0) {
                vmPlus[i] = std::fabs(h[i] - l[i - 1]);
                vmMinus[i] = std::fabs(l[i] - h[i - 1]);
                if (bar >= 15 && vortexAtr != 0) {
                    vortexPlus = WindowSum(vmPlus.data(), i, 14) / 14 / vortexAtr;
                    vortexMinus = WindowSum(vmMinus.data(), i, 14) / 14 / vortexAtr;
                }
            }
            row[0] = vortexPlus, row[1] = vortexMinus;
            const double percentAtr = i > 0 && bar >= 15 ? WindowSum(tr.data(), i, 14) / 14 : 0;
            *out[14].At(i) = bar - 1 >= 14 ? percentAtr / c[i] * 100 : 0;
        }
        // TSI 25/13/7
        {
            double* row = out[15].At(i);
            row[0] = row[1] = row[2] = 0;
            if (i > 0) {
                const double m = c[i] - pc;
                tsi1.Add(m);
                tsi3.Add(std::fabs(m));
                if (bar > 25) tsi2.Add(tsi1.value), tsi4.Add(tsi3.value);
                if (bar >= 38) {
                    row[0] = tsi4.value != 0 ? tsi2.value / tsi4.value * 100 : 0;
                    tsi5.Add(row[0]);
                    if (bar >= 44) row[1] = tsi5.value, row[2] = row[0] - row[1];
                }
            }
        }
        // Median 5
        {
            double* row = out[16].At(i);
            *row = 0;
            if (i > 0 && bar >= 5) {
                for (int j = 0; j < 5; ++j) sorted[j] = RoundToDecimals(c[i - 4 + j], 5);
                std::sort(sorted, sorted + 5);
                *row = sorted[2];
            }
        }
    }
}

// The archive bytes of a set of rows, as HistCalcs keeps them.
std::vector<unsigned char> PlainBlob(const Rows& rows) {
    static const unsigned char header[] = {22,  0,   0,   0,   0,   0,   0,   0,   's', 'e', 'r', 'i',
                                           'a', 'l', 'i', 'z', 'a', 't', 'i', 'o', 'n', ':', ':', 'a',
                                           'r', 'c', 'h', 'i', 'v', 'e', 20,  0,   4,   4,   4,   8,
                                           1,   0,   0,   0,   0,   0,   0,   0,   0};
    std::vector<unsigned char> blob(sizeof header + 8 + rows.values.size() * sizeof(double));
    std::memcpy(blob.data(), header, sizeof header);
    const std::int32_t counts[2] = {rows.width, rows.bars};
    std::memcpy(blob.data() + sizeof header, counts, 8);
    std::memcpy(blob.data() + sizeof header + 8, rows.values.data(), rows.values.size() * sizeof(double));
    return blob;
}

// The plain loop's table of rows in an in-memory database, written with a prepared statement.
class PlainTable {
  public:
    PlainTable() {
        sqlite3_open(":memory:", &db_);
        sqlite3_exec(db_, "CREATE TABLE HistCalcs (fld_Long_A INTEGER UNIQUE, fld_Blob BLOB)", nullptr,
                     nullptr, nullptr);
        sqlite3_prepare_v2(db_, "INSERT INTO HistCalcs VALUES (?, ?)", -1, &insert_, nullptr);
    }
    ~PlainTable() {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    PlainTable(const PlainTable&) = delete;
    PlainTable& operator=(const PlainTable&) = delete;
    void Clear() { sqlite3_exec(db_, "DELETE FROM HistCalcs", nullptr, nullptr, nullptr); }
    // One pass over the first `bars` bars with its rows written as blobs.
    void Pass(int bars) {
        // Every pass makes its rows anew, as every calculator's pass does.
        std::vector<Rows> rows = PlainRows(bars);
        PlainPass(rows);
        for (size_t k = 0; k < rows.size(); ++k) {
            if (k == kStochastic) continue;
            const std::vector<unsigned char> blob = PlainBlob(rows[k]);
            sqlite3_bind_int(insert_, 1, static_cast<int>(k + 1));
            sqlite3_bind_blob(insert_, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert_);
            sqlite3_reset(insert_);
        }
        benchmark::DoNotOptimize(rows.data());
    }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

void BM_PlainLoopPass(benchmark::State& state) {
    const auto bars = static_cast<int>(state.range(0));
    PlainTable table;
    for (auto _ : state) {
        state.PauseTiming();
        table.Clear();
        state.ResumeTiming();
        table.Pass(bars);
    }
    state.SetItemsProcessed(state.iterations() * bars);
}
BENCHMARK(BM_PlainLoopPass)->Arg(5000)->Arg(kAllBars)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The set's pass and the plain loop side by side: every iteration runs both, in turns first, so
// that the machine's noise falls on both sides. `ratio` is the median of the iterations' set
// time over plain time with the bars handed over as one run, `ratio_bar_by_bar` the same with
// the bars fed one by one.
void BM_SetOverPlainLoop(benchmark::State& state) {
    const auto bars = static_cast<int>(state.range(0));
    SetFixture fixture;
    PlainTable table;
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios, barByBarRatios, setTimes, plainTimes;
    int turn = 0;
    for (auto _ : state) {
        double seconds[3] = {0, 0, 0};
        for (int step = 0; step < 3; ++step) {
            const int side = (step + turn) % 3;
            fixture.Renew();
            table.Clear();
            const auto start = Clock::now();
            if (side == 0)
                fixture.Pass(bars);
            else if (side == 1)
                table.Pass(bars);
            else
                fixture.PassBarByBar(bars);
            seconds[side] = std::chrono::duration<double>(Clock::now() - start).count();
        }
        turn = (turn + 1) % 3;
        ratios.push_back(seconds[0] / seconds[1]);
        barByBarRatios.push_back(seconds[2] / seconds[1]);
        setTimes.push_back(seconds[0]);
        plainTimes.push_back(seconds[1]);
        state.SetIterationTime(seconds[0]);
    }
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_bar_by_bar"] = Median(barByBarRatios);
    state.counters["set_ms"] = Median(setTimes) * 1e3;
    state.counters["plain_ms"] = Median(plainTimes) * 1e3;
}
BENCHMARK(BM_SetOverPlainLoop)
    ->Arg(5000)
    ->Arg(kAllBars)
    ->UseManualTime()
    ->Iterations(61)
    ->Unit(benchmark::kMillisecond);

// Whether two blobs of rows hold the same archive header and the same values to 1e-9 (relative):
// the windows' running sums may round the last digits unlike the plain loop's walks over them.
bool SameRows(const std::vector<unsigned char>& stored, const std::vector<unsigned char>& plain,
              size_t header) {
    if (stored.size() != plain.size() || stored.size() < header ||
        !std::equal(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(header), plain.begin()))
        return false;
    for (size_t at = header; at + sizeof(double) <= stored.size(); at += sizeof(double)) {
        double mine = 0, theirs = 0;
        std::memcpy(&mine, stored.data() + at, sizeof mine);
        std::memcpy(&theirs, plain.data() + at, sizeof theirs);
        if (!(std::fabs(mine - theirs) <= 1e-9 * std::max({1.0, std::fabs(mine), std::fabs(theirs)})) &&
            !(std::isnan(mine) && std::isnan(theirs)))
            return false;
    }
    return true;
}

// Not a timing: the two sides compared once, so that the plain loop keeps doing the same work.
void BM_BothSidesStoreTheSameRows(benchmark::State& state) {
    SetFixture fixture;
    fixture.Pass(kAllBars);
    std::vector<Rows> rows = PlainRows(kAllBars);
    PlainPass(rows);
    for (auto _ : state) {
        for (size_t k = 0; k < rows.size(); ++k) {
            if (k == kStochastic) continue;
            const std::vector<unsigned char> stored = fixture.Blob(static_cast<int>(k + 1));
            const std::vector<unsigned char> plain = PlainBlob(rows[k]);
            if (!SameRows(stored, plain, plain.size() - rows[k].values.size() * sizeof(double))) {
                state.SkipWithError(("rows differ for request " + std::to_string(k + 1)).c_str());
                return;
            }
        }
    }
}
BENCHMARK(BM_BothSidesStoreTheSameRows)->Iterations(1);

}  // namespace
