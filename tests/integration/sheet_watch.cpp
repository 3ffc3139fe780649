#include "tests/integration/sheet_watch.h"

#include <algorithm>
#include <sstream>

namespace jov::test {

using Clock = std::chrono::steady_clock;

EodhdQuoteFake::EodhdQuoteFake() {
    server_.SetRecording(false);
    server_.SetFallback([this](const HttpRequestSeen& request) { return Answer(request); });
}

void EodhdQuoteFake::SetPrice(const std::string& price) {
    std::lock_guard<std::mutex> lock(mutex_);
    price_ = price;
}

std::string EodhdQuoteFake::Price() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return price_;
}

void EodhdQuoteFake::HoldNextAnswer(std::chrono::milliseconds hold) {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = hold;
}

std::size_t EodhdQuoteFake::HeldAnswers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

HttpAnswer EodhdQuoteFake::Answer(const HttpRequestSeen& request) {
    const std::string prefix = "/api/real-time/";
    const std::string path = request.Path();
    if (path.compare(0, prefix.size(), prefix) != 0) return HttpAnswer::Text(404, "");
    std::vector<std::string> codes{path.substr(prefix.size())};
    if (const std::size_t list = request.target.find("&s="); list != std::string::npos) {
        std::stringstream others(request.target.substr(list + 3));
        for (std::string code; std::getline(others, code, ',');)
            codes.push_back(code.substr(0, code.find('&')));
    }
    const std::string price = Price();
    std::string body = "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n";
    for (const std::string& code : codes)
        body += code + ",1700000000,0,189.5,191.25,188.75," + price + ",51234567,189,1.1,0.582\n";
    HttpAnswer answer = HttpAnswer::Text(200, body);
    std::lock_guard<std::mutex> lock(mutex_);
    if (hold_.count() > 0) {
        answer.delay = hold_;
        hold_ = std::chrono::milliseconds(0);
        ++held_;
    }
    return answer;
}

std::string CellOfRow(int row) { return "A" + std::to_string(row + 1); }

namespace {

std::vector<std::string> WatchArguments(const std::vector<std::string>& formulas, SheetWatch::Input input) {
    std::vector<std::string> arguments{"--watch"};
    if (input == SheetWatch::Input::CommandLine)
        arguments.insert(arguments.end(), formulas.begin(), formulas.end());
    return arguments;
}

}  // namespace

SheetWatch::SheetWatch(const std::filesystem::path& program, const std::vector<std::string>& formulas,
                       Input input)
    : process_(program.string(), WatchArguments(formulas, input)) {
    if (input == Input::CommandLine) {
        typed_ = static_cast<int>(formulas.size());
        return;
    }
    std::string text;
    for (const std::string& formula : formulas) text += formula + "\n";
    process_.WriteInput(text);
    typed_ = static_cast<int>(formulas.size());
}

void SheetWatch::Type(const std::string& formula) {
    process_.WriteInput(formula + "\n");
    ++typed_;
}

void SheetWatch::Take(const std::string& line) {
    const std::size_t tab = line.find('\t');
    // The lone first value of a sheet whose first formula stood alone when it was entered.
    if (tab == std::string::npos) {
        cells_["A1"].push_back(line);
        return;
    }
    cells_[line.substr(0, tab)].push_back(line.substr(tab + 1));
}

void SheetWatch::Read(std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    for (;;) {
        const auto left =
            std::max(std::chrono::milliseconds(0),
                     std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()));
        const std::string line = process_.ReadLine(left);
        if (!line.empty()) {
            Take(line);
            continue;
        }
        if (Clock::now() >= until) return;
    }
}

bool SheetWatch::WaitUntilAll(const std::vector<std::string>& cells, const std::string& text,
                              std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    for (;;) {
        Read(std::chrono::milliseconds(0));
        if (std::all_of(cells.begin(), cells.end(),
                        [&](const std::string& cell) { return Cell(cell) == text; }))
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return false;
        const std::string line = process_.ReadLine(std::min(left, std::chrono::milliseconds(200)));
        if (!line.empty()) Take(line);
    }
}

std::string SheetWatch::Cell(const std::string& cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() || it->second.empty() ? std::string() : it->second.back();
}

const std::vector<std::string>& SheetWatch::History(const std::string& cell) const {
    static const std::vector<std::string> none;
    auto it = cells_.find(cell);
    return it == cells_.end() ? none : it->second;
}

std::vector<std::string> SheetWatch::TextsOtherThan(const std::vector<std::string>& allowed) const {
    std::vector<std::string> others;
    for (const auto& [cell, texts] : cells_)
        for (const std::string& text : texts)
            if (std::find(allowed.begin(), allowed.end(), text) == allowed.end())
                others.push_back(cell + ": " + text);
    return others;
}

std::string SheetWatch::Transcript() {
    return "jovsheet " + std::to_string(Pid()) + " printed:\n" + process_.OutputSoFar() +
           "standard error:\n" + process_.ErrorSoFar();
}

}  // namespace jov::test
