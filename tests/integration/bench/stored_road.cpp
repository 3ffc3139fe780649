#include "tests/integration/bench/stored_road.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <benchmark/benchmark.h>

#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/table_hist_data.h"
#include "engine/settings/global_options.h"
#include "tests/integration/bench/bench_rounds.h"
#include "tests/integration/bench/chart_answers.h"
#include "tests/integration/engine_harness.h"
#include "tests/support/peers/test_certificates.h"

namespace jov::bench {

namespace fs = std::filesystem;
using jov::test::ProgramProcess;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {
constexpr std::int32_t kYahooSource = 1001;
// A symbol of the road's own, stored with the others and asked by no round: its close, asked
// once the engine has started again, tells that the engine answers from its databases.
constexpr const char* kReadySymbol = "ROADREADY";
}  // namespace

StoredRoad::StoredRoad(int bars, const std::vector<std::string>& symbols)
    : yahoo_(jov::test::FakeHttpServer::Scheme::Https), chart_(bars) {
    char home[] = "/tmp/jov-stored-road-bench-XXXXXX";
    if (!mkdtemp(home)) return;
    home_ = home;
    setenv("JOV_HOME", home, 1);
    AnswerDailyCharts(yahoo_, chart_);
    if (!jov::test::UseFakeYahooHistory(yahoo_.BaseUrl(), jov::test::TestPki().caFile)) return;
    // The engine fetches and stores every symbol of the rounds, as a user's first look at them.
    if (!StartEngine()) return;
    std::vector<std::string> arguments{"--timeout", "900", CloseFormula(kReadySymbol, -1)};
    for (const std::string& symbol : symbols) arguments.push_back(CloseFormula(symbol, -1));
    ProgramProcess seed(JOVSHEET_PROGRAM, arguments);
    const std::string stored = seed.ReadToEnd(1200s);
    if (!WIFEXITED(seed.WaitForExit(30s))) return;
    std::ostringstream newest;
    newest.precision(15);
    newest << "\t" << jov::test::DailyChart::Close(bars - 1) << "\n";
    std::size_t answered = 0;
    for (std::size_t at = stored.find(newest.str()); at != std::string::npos;
         at = stored.find(newest.str(), at + 1))
        ++answered;
    if (answered != symbols.size() + 1) {
        std::fprintf(stderr, "the engine stored %zu of %zu symbols:\n%s", answered, symbols.size() + 1,
                     stored.c_str());
        return;
    }
    // The engine ends, so that the next one starts with nothing asked; the raw scans read a
    // copy of the file it wrote.
    StopEngine();
    if (!CopyDatabase()) return;
    if (!StartEngine() || !WaitUntilAnswering()) return;
    // The pinned CPU: the last one this process may use.
    sched_getaffinity(0, sizeof(all_), &all_);
    int cpu = 0;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &all_)) cpu = i;
    CPU_ZERO(&one_);
    CPU_SET(cpu, &one_);
    Pin();
    ready_ = true;
}

StoredRoad::~StoredRoad() {
    if (scan_) sqlite3_finalize(scan_);
    symbols_.reset();
    copy_.Close();
    StopEngine();
    if (!home_.empty()) {
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }
}

void StoredRoad::Pin() {
    SetCpus(getpid(), one_);
    if (engine_) SetCpus(engine_->Pid(), one_);
}

void StoredRoad::Unpin() {
    SetCpus(getpid(), all_);
    if (engine_) SetCpus(engine_->Pid(), all_);
}

double StoredRoad::RawScan(const std::string& symbol, int first, int last, int& rows) {
    rows = 0;
    std::unique_ptr<CVDBRecHistSymbol> record =
        symbols_->GetSymbolRecord(CString(std::wstring(symbol.begin(), symbol.end()).c_str()), false, index_);
    if (!record) return -1;
    const std::int64_t key = static_cast<std::int64_t>(record->GetSymbolId()) << 32;
    const auto start = Clock::now();
    sqlite3_bind_int64(scan_, 1, key + chart_.SheetDate(first));
    sqlite3_bind_int64(scan_, 2, key + chart_.SheetDate(last));
    double sum = 0;
    while (sqlite3_step(scan_) == SQLITE_ROW) {
        sum += sqlite3_column_double(scan_, 0);
        ++rows;
    }
    sqlite3_reset(scan_);
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool StoredRoad::StartEngine() {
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

bool StoredRoad::WaitUntilAnswering() {
    // The rounds time pastes into a running engine, as a user's is; its start (its databases
    // opened and checked) is engine_start_bench's to time.
    ProgramProcess probe(JOVSHEET_PROGRAM, {"--timeout", "300", CloseFormula(kReadySymbol, -1)});
    std::ostringstream newest;
    newest.precision(15);
    newest << jov::test::DailyChart::Close(chart_.Count() - 1) << "\n";
    const bool answered = probe.ReadToEnd(360s) == newest.str() && WIFEXITED(probe.WaitForExit(30s));
    if (!answered) std::fprintf(stderr, "the engine did not answer once started again\n");
    // The first round starts with no bridge of the probe's left.
    return answered &&
           jov::test::WaitFor([&] { return jov::test::ProcessOfThisHome("jov2Bridge", home_) == 0; },
                              std::chrono::milliseconds(10000));
}

void StoredRoad::StopEngine() {
    if (!engine_) return;
    engine_->Signal(SIGTERM);
    engine_->WaitForExit(30s);
    engine_.reset();
}

bool StoredRoad::CopyDatabase() {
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

}  // namespace jov::bench
