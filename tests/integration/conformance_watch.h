#pragma once
// A sheet of formulas typed into `jovsheet --watch`, each with the text its cell must come to
// show: the watch reads the cells' updates until every cell shows its expected text (or the time
// is up) and names each cell that does not, with the formula and what the cell showed last.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/integration/program_process.h"

namespace jov::test {

struct ExpectedCell {
    std::string formula;
    std::string shows;
};

class ConformanceWatch {
  public:
    // Starts `jovsheet --watch` with the formulas of the cells, in order (A1, A2, ...).
    ConformanceWatch(const std::string& sheetProgram, std::vector<ExpectedCell> cells);
    ~ConformanceWatch();

    // Reads updates until every cell's latest text is the expected one; false at the limit.
    bool WaitUntilAllShow(std::chrono::seconds limit);
    // Reads updates until the cell of that formula shows the text; false at the limit.
    bool WaitUntilShows(const std::string& formula, const std::string& text, std::chrono::seconds limit);
    // One line per cell whose latest text differs from the expected one.
    std::string Mismatches() const;
    // The latest text of the cell of that formula ("" before its first update).
    std::string Latest(const std::string& formula) const;

    ProgramProcess& Sheet() { return *sheet_; }
    // Ends the sheet with SIGTERM; false when it did not end cleanly.
    bool End();

  private:
    void ReadUpdates(std::chrono::milliseconds wait);
    std::size_t IndexOf(const std::string& formula) const;

    std::vector<ExpectedCell> cells_;
    std::map<std::string, std::string> latest_;  // by cell address
    std::unique_ptr<ProgramProcess> sheet_;
    bool ended_ = false;
};

}  // namespace jov::test
