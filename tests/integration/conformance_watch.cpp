#include "tests/integration/conformance_watch.h"

#include <signal.h>
#include <sys/wait.h>

#include <sstream>

namespace jov::test {

namespace {

std::string CellAddress(std::size_t index) { return "A" + std::to_string(index + 1); }

}  // namespace

ConformanceWatch::ConformanceWatch(const std::string& sheetProgram, std::vector<ExpectedCell> cells)
    : cells_(std::move(cells)) {
    std::vector<std::string> arguments{"--watch"};
    for (const ExpectedCell& cell : cells_) arguments.push_back(cell.formula);
    sheet_ = std::make_unique<ProgramProcess>(sheetProgram, arguments);
}

ConformanceWatch::~ConformanceWatch() {
    if (!ended_) End();
}

void ConformanceWatch::ReadUpdates(std::chrono::milliseconds wait) {
    for (std::string line = sheet_->ReadLine(wait); !line.empty();
         line = sheet_->ReadLine(std::chrono::milliseconds(0))) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) latest_[line.substr(0, tab)] = line.substr(tab + 1);
    }
}

bool ConformanceWatch::WaitUntilAllShow(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (Mismatches().empty()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ReadUpdates(std::chrono::seconds(1));
    }
}

bool ConformanceWatch::WaitUntilShows(const std::string& formula, const std::string& text,
                                      std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (Latest(formula) == text) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ReadUpdates(std::chrono::seconds(1));
    }
}

std::size_t ConformanceWatch::IndexOf(const std::string& formula) const {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].formula == formula) return i;
    return cells_.size();
}

std::string ConformanceWatch::Latest(const std::string& formula) const {
    const auto found = latest_.find(CellAddress(IndexOf(formula)));
    return found == latest_.end() ? std::string() : found->second;
}

std::string ConformanceWatch::Mismatches() const {
    std::ostringstream text;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const auto found = latest_.find(CellAddress(i));
        const std::string shown = found == latest_.end() ? "(nothing yet)" : found->second;
        if (shown != cells_[i].shows)
            text << CellAddress(i) << " " << cells_[i].formula << ": expected " << cells_[i].shows
                 << ", shows " << shown << "\n";
    }
    return text.str();
}

bool ConformanceWatch::End() {
    if (ended_ || !sheet_->Started()) return false;
    ended_ = true;
    sheet_->Signal(SIGTERM);
    const int status = sheet_->WaitForExit(std::chrono::seconds(10));
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace jov::test
