#include "tests/integration/formula_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "tests/integration/program_process.h"

namespace jov::test {

namespace {

// A whole text that reads as a number (the sheet prints numbers with up to 15 digits).
bool ReadNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

}  // namespace

FormulaTable::FormulaTable(std::vector<FormulaRow> rows, std::size_t firstCell)
    : rows_(std::move(rows)), firstCell_(firstCell) {}

void FormulaTable::TypeInto(ProgramProcess& watch) const {
    std::string lines;
    for (const FormulaRow& row : rows_) lines += row.formula + "\n";
    watch.WriteInput(lines);
}

std::vector<std::string> FormulaTable::LatestCells(const std::string& output, std::size_t count) {
    std::vector<std::string> cells(count);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 3 || line[0] != 'A') continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab < 2) continue;
        const std::size_t cell = std::strtoul(line.substr(1, tab - 1).c_str(), nullptr, 10);
        if (cell >= 1 && cell <= count) cells[cell - 1] = line.substr(tab + 1);
    }
    return cells;
}

bool FormulaTable::Matches(const std::string& expected, const std::string& shown) {
    double want = 0, got = 0;
    if (ReadNumber(expected, want) && ReadNumber(shown, got))
        return std::fabs(want - got) <= 1e-9 * std::max(1.0, std::fabs(want));
    return expected == shown;
}

std::string FormulaTable::Mismatches(const std::vector<std::string>& cells) const {
    std::string report;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const std::string& shown = cells[firstCell_ - 1 + r];
        if (Matches(rows_[r].expected, shown)) continue;
        report += "A" + std::to_string(firstCell_ + r) + " " + rows_[r].formula + ": expected \"" +
                  rows_[r].expected + "\", shown \"" + shown + "\"\n";
    }
    return report;
}

std::string FormulaTable::WaitForAll(ProgramProcess& watch, std::chrono::seconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const std::string report = Mismatches(LatestCells(watch.OutputSoFar(), NextCell() - 1));
        if (report.empty() || std::chrono::steady_clock::now() >= deadline) return report;
        watch.ReadLine(std::chrono::seconds(1));
    }
}

std::string FormulaTable::TypeAndWait(ProgramProcess& watch, std::chrono::seconds limit) const {
    TypeInto(watch);
    return WaitForAll(watch, limit);
}

std::string ReadTestData(const std::string& relativePath) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/" + relativePath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace jov::test
