#pragma once
// What the road tests of many clients share: a `jovsheet --watch` as a user runs it, with the
// latest text of every cell it printed and every text each cell ever showed, and a fake EODHD on
// 127.0.0.1 that prices every symbol it is asked for.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/integration/program_process.h"
#include "tests/support/peers/fake_http_server.h"

namespace jov::test {

// EODHD's real-time CSV answer for every code of a request (the path's and those of the "s="
// list), all at one price that the test sets.
class EodhdQuoteFake {
  public:
    EodhdQuoteFake();
    std::string BaseUrl() const { return server_.BaseUrl(); }
    void SetPrice(const std::string& price);
    std::string Price() const;
    std::size_t RequestCount() const { return server_.RequestCount(); }
    // The next answer waits this long before it is sent (a provider slow to answer a first poll);
    // the later ones go at once again.
    void HoldNextAnswer(std::chrono::milliseconds hold);
    // Answers sent so far that had been held.
    std::size_t HeldAnswers() const;

  private:
    HttpAnswer Answer(const HttpRequestSeen& request);

    FakeHttpServer server_;
    mutable std::mutex mutex_;
    std::string price_ = "190.25";
    std::chrono::milliseconds hold_{0};
    std::size_t held_ = 0;
};

// `jovsheet --watch`, its formulas on the command line or typed on its standard input (which
// stays open), its output read as cells: a lone first line is A1's.
class SheetWatch {
  public:
    enum class Input { CommandLine, StandardInput };
    SheetWatch(const std::filesystem::path& program, const std::vector<std::string>& formulas, Input input);

    pid_t Pid() const { return process_.Pid(); }
    ProgramProcess& Process() { return process_; }
    // Types one more formula into the next cell.
    void Type(const std::string& formula);
    // Reads what jovsheet printed until the time is up (0: only what is there).
    void Read(std::chrono::milliseconds wait);
    // Reads until every cell of `cells` shows `text` (true) or the time is up.
    bool WaitUntilAll(const std::vector<std::string>& cells, const std::string& text,
                      std::chrono::milliseconds limit);
    bool WaitUntil(const std::string& cell, const std::string& text, std::chrono::milliseconds limit) {
        return WaitUntilAll({cell}, text, limit);
    }
    // The cell's latest text; empty before it printed one.
    std::string Cell(const std::string& cell) const;
    // Every text the cell showed, in order.
    const std::vector<std::string>& History(const std::string& cell) const;
    // The texts of every cell that are none of `allowed` (as "A1: 0").
    std::vector<std::string> TextsOtherThan(const std::vector<std::string>& allowed) const;
    std::string Transcript();

  private:
    void Take(const std::string& line);

    ProgramProcess process_;
    int typed_ = 0;
    std::map<std::string, std::vector<std::string>> cells_;
};

// The address of the cell at row `row` (0-based) of column A.
std::string CellOfRow(int row);

}  // namespace jov::test
