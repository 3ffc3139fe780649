#pragma once
// A table of formulas and the cell texts their provider's answer should give, typed as a user
// types them into one `jovsheet --watch`: each row becomes the next cell (A1, A2, ...), and the
// table is met when every cell's latest text is its row's expected value.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace jov::test {

class ProgramProcess;

struct FormulaRow {
    std::string formula;
    // The cell text expected: a number is compared as a number (within a part in 10^9), any
    // other text exactly.
    std::string expected;
};

class FormulaTable {
  public:
    // `firstCell` is the row number of the first row's cell: 1 for a fresh watch, one more than
    // the rows typed before for a table typed later into the same watch.
    explicit FormulaTable(std::vector<FormulaRow> rows, std::size_t firstCell = 1);

    // Writes the formulas to the watch's input, one a line.
    void TypeInto(ProgramProcess& watch) const;
    // Reads the watch until every cell's latest text matches its row or the time is up. Empty
    // when all match; otherwise one line per row that does not, with the formula, the expected
    // value and what the cell showed last.
    std::string WaitForAll(ProgramProcess& watch, std::chrono::seconds limit) const;
    // Both: types the table, then waits for it.
    std::string TypeAndWait(ProgramProcess& watch, std::chrono::seconds limit) const;
    // The row count, so that a later table can start on the next cell.
    std::size_t NextCell() const { return firstCell_ + rows_.size(); }

    // The latest text of every cell in the watch's output (index 0 is A1; an empty text for a
    // cell that showed nothing yet).
    static std::vector<std::string> LatestCells(const std::string& output, std::size_t count);
    static bool Matches(const std::string& expected, const std::string& shown);

  private:
    std::string Mismatches(const std::vector<std::string>& cells) const;

    std::vector<FormulaRow> rows_;
    std::size_t firstCell_;
};

// The text of a fixture file of tests/data (say "tradier/quotes.json"); empty when it cannot be
// read.
std::string ReadTestData(const std::string& relativePath);

}  // namespace jov::test
