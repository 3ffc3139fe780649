// Stored history through the whole road, every piece a real process (jovsheet with the add-in
// and its loader, the RTD bridge, the engine running in the foreground as `make run` starts it,
// a fake Yahoo query host on 127.0.0.1), everything pinned to one CPU. Each round, on symbols no
// earlier round asked (so that every answer comes from the database, never from the engine's
// memory of a request):
// - 1,000 stored closes through `jovsheet --watch`, from the first cell's entry until the last
//   shows, against its reference measured in the same round: a raw SQLite scan of the same
//   1,000 rows in (a copy of) the same encrypted file plus 1,000 raw Unix-socket round trips;
// - one stored close, from its entry until it shows;
// - an SMA(20) and an RSI(14) over 5,000 stored bars, from their entry until both show.
// The counters are the medians of the rounds.

#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/database/database.h"
#include "engine/database/hist_symbol_index.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/table_hist_data.h"
#include "engine/database/table_symbols.h"
#include "engine/settings/global_options.h"
#include "platform/com/tests/fixtures/raw_round_trip.h"
#include "tests/integration/bench/bench_rounds.h"
#include "tests/integration/daily_chart.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using jov::bench::Median;
using jov::bench::SetCpus;

namespace fs = std::filesystem;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using jov::test::ProgramProcess;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRounds = 11;
constexpr int kBars = 5000;
constexpr int kCells = 1000;
constexpr std::int32_t kYahooSource = 1001;

std::string CellsSymbol(int round) { return "CELLS" + std::to_string(round); }
std::string FirstSymbol(int round) { return "FIRST" + std::to_string(round); }
std::string IndicatorSymbol(int round) { return "CALC" + std::to_string(round); }

std::string CloseFormula(const std::string& symbol, std::int32_t date) {
    return "=jovhClose(\"" + symbol + "\"," + std::to_string(date) + ",\"YAHOO\")";
}

// A home whose engine has fetched and stored every symbol the rounds ask, then started again
// with nothing in memory; a copy of its Yahoo database for the raw scans.
class StoredRoad {
  public:
    static StoredRoad& Get() {
        static StoredRoad road;
        return road;
    }
    bool Ready() const { return ready_; }
    const jov::test::DailyChart& Chart() const { return chart_; }

    // The closes of the 1,000 newest bars of the symbol, read raw from the copy; -1 on failure.
    double RawScan(const std::string& symbol, int& rows) {
        std::unique_ptr<CVDBRecHistSymbol> record = symbols_->GetSymbolRecord(
            CString(std::wstring(symbol.begin(), symbol.end()).c_str()), false, index_);
        if (!record) return -1;
        const std::int64_t key = static_cast<std::int64_t>(record->GetSymbolId()) << 32;
        const auto start = Clock::now();
        sqlite3_bind_int64(scan_, 1, key + FirstCellDate());
        sqlite3_bind_int64(scan_, 2, key + chart_.SheetDate(kBars - 1));
        rows = 0;
        double sum = 0;
        while (sqlite3_step(scan_) == SQLITE_ROW) {
            sum += sqlite3_column_double(scan_, 0);
            ++rows;
        }
        sqlite3_reset(scan_);
        benchmark::DoNotOptimize(sum);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    std::int32_t FirstCellDate() const { return chart_.SheetDate(kBars - kCells); }

    ~StoredRoad() {
        if (scan_) sqlite3_finalize(scan_);
        symbols_.reset();
        copy_.Close();
        StopEngine();
        if (!home_.empty()) {
            std::error_code ignored;
            fs::remove_all(home_, ignored);
        }
    }

  private:
    StoredRoad() : yahoo_(jov::test::FakeHttpServer::Scheme::Https), chart_(kBars) {
        char home[] = "/tmp/jov-history-road-bench-XXXXXX";
        if (!mkdtemp(home)) return;
        home_ = home;
        setenv("JOV_HOME", home, 1);
        yahoo_.SetRecording(false);
        yahoo_.SetFallback([this](const HttpRequestSeen& request) {
            const std::string prefix = "/v8/finance/chart/";
            const std::string path = request.Path();
            if (path.compare(0, prefix.size(), prefix) != 0) return HttpAnswer::Text(404, "");
            return HttpAnswer::Text(200, chart_.Json(path.substr(prefix.size())),
                                    {{"Content-Type", "application/json"}});
        });
        if (!jov::test::UseFakeYahooHistory(yahoo_.BaseUrl(), jov::test::TestPki().caFile)) return;
        // The engine fetches and stores every symbol of the rounds, as a user's first look at them.
        if (!StartEngine()) return;
        std::vector<std::string> seeds;
        for (int round = 0; round < kRounds; ++round)
            for (const std::string& symbol : {CellsSymbol(round), FirstSymbol(round), IndicatorSymbol(round)})
                seeds.push_back("=jovhClose(\"" + symbol + "\",-1,\"YAHOO\")");
        std::vector<std::string> arguments{"--timeout", "600"};
        arguments.insert(arguments.end(), seeds.begin(), seeds.end());
        ProgramProcess seed(JOVSHEET_PROGRAM, arguments);
        const std::string stored = seed.ReadToEnd(900s);
        if (!WIFEXITED(seed.WaitForExit(30s))) return;
        std::ostringstream newest;
        newest.precision(15);
        newest << "\t" << jov::test::DailyChart::Close(kBars - 1) << "\n";
        std::size_t answered = 0;
        for (std::size_t at = stored.find(newest.str()); at != std::string::npos;
             at = stored.find(newest.str(), at + 1))
            ++answered;
        if (answered != seeds.size()) {
            std::fprintf(stderr, "the engine stored %zu of %zu symbols:\n%s", answered, seeds.size(),
                         stored.c_str());
            return;
        }
        // The engine ends, so that the next one starts with nothing asked; the raw scans read a
        // copy of the file it wrote.
        StopEngine();
        if (!CopyDatabase()) return;
        if (!StartEngine()) return;
        // The pinned CPU: the last one this process may use. The processes started from here on
        // (jovsheet, and the bridge that it starts) inherit it.
        cpu_set_t allowed;
        sched_getaffinity(0, sizeof(allowed), &allowed);
        int cpu = 0;
        for (int i = 0; i < CPU_SETSIZE; ++i)
            if (CPU_ISSET(i, &allowed)) cpu = i;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        SetCpus(getpid(), one);
        SetCpus(engine_->Pid(), one);
        ready_ = true;
    }

    bool StartEngine() {
        engine_ = std::make_unique<ProgramProcess>(JOV_ENGINE_PROGRAM, std::vector<std::string>{},
                                                   (home_ / "engine.out").string());
        const std::size_t before = startsSeen_;
        return jov::test::WaitFor([&] {
            const std::string out = jov::test::ReadTextFile(home_ / "engine.out");
            std::size_t count = 0;
            for (std::size_t at = out.find("Crash Reporting"); at != std::string::npos;
                 at = out.find("Crash Reporting", at + 1))
                ++count;
            if (count <= before) return false;
            startsSeen_ = count;
            return true;
        });
    }
    void StopEngine() {
        if (!engine_) return;
        engine_->Signal(SIGTERM);
        engine_->WaitForExit(30s);
        engine_.reset();
    }

    bool CopyDatabase() {
        const fs::path copy = home_ / "raw-copy";
        std::error_code ec;
        fs::create_directories(copy, ec);
        fs::path base;
        for (const auto& entry : fs::recursive_directory_iterator(home_, ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().parent_path() == copy || name.rfind("h2_yahoo", 0) != 0) continue;
            fs::copy_file(entry.path(), copy / name, fs::copy_options::overwrite_existing, ec);
            if (name.find('-') == std::string::npos) base = copy / entry.path().stem();
        }
        if (base.empty()) return false;
        // The engine's settings give the key its databases are encrypted with.
        CGlobalOptions options;
        options.Initialize();
        OpenLocalDatabase(&copy_, CString(base.wstring().c_str()), 1);
        if (!copy_.Kit()) return false;
        symbols_ = std::make_unique<CVDBTableSymbols>(&copy_, kYahooSource);
        const std::string sql = std::string("SELECT \"") +
                                CString(hist_columns::ColumnName(hist_columns::kClose)).ToUtf8() +
                                "\" FROM HistDataDay WHERE fldAB BETWEEN ?1 AND ?2";
        return sqlite3_prepare_v2(copy_.Kit()->Handle(), sql.c_str(), -1, &scan_, nullptr) == SQLITE_OK;
    }

    fs::path home_;
    jov::test::FakeHttpServer yahoo_;
    jov::test::DailyChart chart_;
    std::unique_ptr<ProgramProcess> engine_;
    std::size_t startsSeen_ = 0;
    CVDBDatabase copy_;
    CHistSymbolIndex index_;
    std::unique_ptr<CVDBTableSymbols> symbols_;
    sqlite3_stmt* scan_ = nullptr;
    bool ready_ = false;
};

// Watches the formulas from their entry (the first line jovsheet prints) until every cell shows
// a number; the seconds that took, -1 on time-out. `wanted` gives each cell's value, or NaN
// for any number.
double WatchUntilShown(const std::vector<std::string>& formulas, const std::vector<double>& wanted,
                       double* allEntered = nullptr) {
    ProgramProcess sheet(JOVSHEET_PROGRAM, [&] {
        std::vector<std::string> arguments{"--watch"};
        arguments.insert(arguments.end(), formulas.begin(), formulas.end());
        return arguments;
    }());
    const bool labelled = formulas.size() > 1;
    std::vector<bool> shown(formulas.size(), false);
    std::size_t left = formulas.size();
    Clock::time_point entered{};
    bool started = false;
    // jovsheet prints each cell as it enters it, then the cells RTD changes.
    std::size_t lines = 0;
    for (const auto deadline = Clock::now() + 60s; left > 0 && Clock::now() < deadline;) {
        const std::string line = sheet.ReadLine(1s);
        if (line.empty()) continue;
        if (!started) {
            entered = Clock::now();
            started = true;
        }
        if (++lines == formulas.size() && allEntered)
            *allEntered = std::chrono::duration<double>(Clock::now() - entered).count();
        std::size_t cell = 0;
        std::string text = line;
        if (labelled || line.rfind("A", 0) == 0) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            cell = std::stoul(line.substr(1, tab - 1)) - 1;
            text = line.substr(tab + 1);
        }
        if (cell >= shown.size() || shown[cell]) continue;
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0') continue;
        if (!std::isnan(wanted[cell]) && std::abs(value - wanted[cell]) > 1e-9) continue;
        shown[cell] = true;
        --left;
    }
    const double spent = std::chrono::duration<double>(Clock::now() - entered).count();
    sheet.Signal(SIGTERM);
    sheet.WaitForExit(10s);
    return left == 0 ? spent : -1;
}

void BM_StoredHistoryThroughTheRoad(benchmark::State& state) {
    StoredRoad& road = StoredRoad::Get();
    if (!road.Ready()) return state.SkipWithError("the road could not be set up");
    jov::com::test::RawRoundTrip raw;
    if (!raw.Ready()) return state.SkipWithError("no raw round trip");
    const jov::test::DailyChart& chart = road.Chart();
    std::vector<double> sheet, entry, reference, ratio, first, indicators;
    int round = 0;
    for (auto _ : state) {
        // The reference: the raw scan of the same rows and the raw round trips.
        int rows = 0;
        const double scan = road.RawScan(CellsSymbol(round), rows);
        const auto tripsStart = Clock::now();
        bool trips = true;
        for (int i = 0; i < kCells && trips; ++i) trips = raw.Once();
        const double roundTrips = std::chrono::duration<double>(Clock::now() - tripsStart).count();
        if (scan < 0 || rows != kCells || !trips) {
            const std::string why = "the reference failed: " + std::to_string(rows) + " rows scanned";
            return state.SkipWithError(why.c_str());
        }

        std::vector<std::string> formulas;
        std::vector<double> closes;
        for (int i = kBars - kCells; i < kBars; ++i) {
            formulas.push_back(CloseFormula(CellsSymbol(round), chart.SheetDate(i)));
            closes.push_back(jov::test::DailyChart::Close(i));
        }
        double entering = 0;
        const double cells = WatchUntilShown(formulas, closes, &entering);
        const double one = WatchUntilShown({CloseFormula(FirstSymbol(round), chart.SheetDate(kBars - 1))},
                                           {jov::test::DailyChart::Close(kBars - 1)});
        const std::string symbol = IndicatorSymbol(round);
        const double calc = WatchUntilShown({"=jovxhSMA(\"" + symbol + "\",-1,20,\"YAHOO\")",
                                             "=jovxhRSI(\"" + symbol + "\",-1,14,\"YAHOO\")"},
                                            {std::nan(""), std::nan("")});
        if (cells < 0 || one < 0 || calc < 0) return state.SkipWithError("a cell showed no stored value");
        state.SetIterationTime(cells);
        sheet.push_back(cells * 1000);
        entry.push_back(entering * 1000);
        reference.push_back((scan + roundTrips) * 1000);
        ratio.push_back(cells / (scan + roundTrips));
        first.push_back(one * 1000);
        indicators.push_back(calc * 1000);
        ++round;
    }
    state.counters["sheet_1000_ms"] = Median(sheet);
    state.counters["raw_reference_ms"] = Median(reference);
    // How long the 1,000 entries took of it, as jovsheet printed them.
    state.counters["sheet_entry_ms"] = Median(entry);
    state.counters["ratio"] = Median(ratio);
    state.counters["first_cell_ms"] = Median(first);
    state.counters["sma_rsi_ms"] = Median(indicators);
}
BENCHMARK(BM_StoredHistoryThroughTheRoad)
    ->UseManualTime()
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);

}  // namespace
