#pragma once
// The road of the stored-history benchmarks, every piece a real process (jovsheet with the add-in
// and its loader, the RTD bridge, the engine running in the foreground as `make run` starts it,
// a fake Yahoo query host on 127.0.0.1): a home whose engine has fetched and stored every symbol
// the rounds ask, then started again with nothing in memory (so that every answer comes from the
// database, never from the engine's memory of a request) and answering before the first round
// (which thus times a paste, not the engine's start), and a copy of its Yahoo database for the
// raw scans of the reference. Once set up, the benchmark and the engine run on one CPU; the
// processes started from then on (jovsheet, and the bridge that it starts) inherit the CPUs of
// the benchmark.

#include <sched.h>
#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/database/database.h"
#include "engine/database/hist_symbol_index.h"
#include "engine/database/table_symbols.h"
#include "tests/integration/daily_chart.h"
#include "tests/integration/program_process.h"
#include "tests/support/peers/fake_http_server.h"

namespace jov::bench {

class StoredRoad {
  public:
    // Stores `bars` daily bars of each symbol; Ready tells whether it worked.
    StoredRoad(int bars, const std::vector<std::string>& symbols);
    ~StoredRoad();
    StoredRoad(const StoredRoad&) = delete;
    StoredRoad& operator=(const StoredRoad&) = delete;

    bool Ready() const { return ready_; }
    const jov::test::DailyChart& Chart() const { return chart_; }
    const std::filesystem::path& Home() const { return home_; }

    // The closes of bars first to last of the symbol, read raw from the copy: the seconds it
    // took, -1 on failure; `rows` the rows read.
    double RawScan(const std::string& symbol, int first, int last, int& rows);

    // The benchmark and the engine on the one CPU, or on every CPU this benchmark was given.
    void Pin();
    void Unpin();

  private:
    bool StartEngine();
    // Waits until the engine started again answers a stored close; false when it did not.
    bool WaitUntilAnswering();
    void StopEngine();
    bool CopyDatabase();

    std::filesystem::path home_;
    jov::test::FakeHttpServer yahoo_;
    jov::test::DailyChart chart_;
    std::unique_ptr<jov::test::ProgramProcess> engine_;
    std::size_t startsSeen_ = 0;
    CVDBDatabase copy_;
    CHistSymbolIndex index_;
    std::unique_ptr<CVDBTableSymbols> symbols_;
    sqlite3_stmt* scan_ = nullptr;
    cpu_set_t all_{};
    cpu_set_t one_{};
    bool ready_ = false;
};

// A stored close as a cell asks it.
inline std::string CloseFormula(const std::string& symbol, std::int32_t date) {
    return "=jovhClose(\"" + symbol + "\"," + std::to_string(date) + ",\"YAHOO\")";
}

}  // namespace jov::bench
