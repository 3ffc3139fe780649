#include "tests/integration/readme_shell_examples.h"

#include <regex>
#include <sstream>

namespace jov::test {

namespace {

constexpr const char* kFence = "```";
constexpr const char* kPrompt = "$ ";

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The fenced blocks of the text, each with its opening line, its language and its lines.
struct FencedBlock {
    int line = 0;
    std::string language;
    std::vector<std::string> lines;
};

std::vector<FencedBlock> ReadFencedBlocks(const std::string& markdown) {
    std::vector<FencedBlock> blocks;
    std::istringstream text(markdown);
    std::string line;
    bool inside = false;
    for (int number = 1; std::getline(text, line); ++number) {
        if (StartsWith(line, kFence)) {
            inside = !inside;
            if (inside) blocks.push_back({number, line.substr(3), {}});
            continue;
        }
        if (inside) blocks.back().lines.push_back(line);
    }
    return blocks;
}

}  // namespace

bool ShellCommand::IsWatch() const {
    return std::regex_search(command, std::regex(R"((^|\s)build/bin/jovsheet\s(.*\s)?--watch(\s|$))"));
}

std::vector<ShellExample> ReadShellExamples(const std::string& markdown) {
    std::vector<ShellExample> examples;
    for (const FencedBlock& block : ReadFencedBlocks(markdown)) {
        ShellExample example{block.line, {}};
        for (std::size_t i = 0; i < block.lines.size(); ++i) {
            const std::string& line = block.lines[i];
            if (StartsWith(line, kPrompt))
                example.commands.push_back({block.line + 1 + static_cast<int>(i), line.substr(2), {}});
            else if (!example.commands.empty())
                example.commands.back().printed.push_back(line);
        }
        if (!example.commands.empty()) examples.push_back(std::move(example));
    }
    return examples;
}

std::vector<CodeBlock> ReadCodeBlocks(const std::string& markdown, const std::string& language) {
    std::vector<CodeBlock> code;
    for (const FencedBlock& block : ReadFencedBlocks(markdown)) {
        if (block.language != language) continue;
        std::string text;
        for (const std::string& line : block.lines) text += line + "\n";
        code.push_back({block.line, block.language, text});
    }
    return code;
}

std::vector<std::string> ReadProseFormulas(const std::string& markdown) {
    std::vector<std::string> formulas;
    // A formula broken over two lines of the prose is one formula.
    const std::regex formula("`(=[^`]+)`");
    for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), formula);
         it != std::sregex_iterator(); ++it)
        formulas.push_back(std::regex_replace((*it)[1].str(), std::regex(R"(\s*\n\s*)"), " "));
    return formulas;
}

CellText ReadCellLine(const std::string& line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return {"A1", line};
    return {line.substr(0, tab), line.substr(tab + 1)};
}

bool IsWaitingText(const std::string& text) {
    // The cell texts whose meaning the README's table gives as "wait".
    for (const char* waiting : {"#jov", "Busy...", "#Fetch", "#JOVCALC", "#Init"})
        if (text == waiting) return true;
    return false;
}

WatchTranscript::WatchTranscript(const std::vector<std::string>& shown) {
    for (const std::string& line : shown) shown_.push_back(ReadCellLine(line));
}

bool WatchTranscript::Take(const std::string& printed) {
    const CellText cell = ReadCellLine(printed);
    for (std::size_t at = next_; at < shown_.size(); ++at) {
        if (shown_[at] == cell) {
            next_ = at + 1;
            return true;
        }
        if (!IsWaitingText(shown_[at].text)) break;
    }
    return IsWaitingText(cell.text);
}

bool WatchTranscript::Complete() const {
    for (std::size_t at = next_; at < shown_.size(); ++at)
        if (!IsWaitingText(shown_[at].text)) return false;
    return true;
}

std::string WatchTranscript::StillToCome() const {
    std::string lines;
    for (std::size_t at = next_; at < shown_.size(); ++at)
        lines += shown_[at].cell + "\t" + shown_[at].text + "\n";
    return lines;
}

}  // namespace jov::test
