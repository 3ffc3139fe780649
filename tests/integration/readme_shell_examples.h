#pragma once
// The README's shell examples as a terminal shows them: every fenced block with lines that start
// with "$ " is a run of commands, each followed by the lines it prints. A watch's lines are read
// as cells, and compared the way the README presents a cell that moves: the texts a cell shows
// while it waits may come or not, as the machine's timing gives them.

#include <cstddef>
#include <string>
#include <vector>

namespace jov::test {

// One command of an example and the lines the README shows it printing.
struct ShellCommand {
    int line = 0;  // the README's line of the "$ " line, counted from 1
    std::string command;
    std::vector<std::string> printed;

    bool IsWatch() const;  // a `jovsheet --watch`, which stays until it is stopped
};

struct ShellExample {
    int line = 0;  // the README's line of the block's opening fence
    std::vector<ShellCommand> commands;
};

// A fenced block of code in a language (```python), with its lines.
struct CodeBlock {
    int line = 0;
    std::string language;
    std::string code;
};

std::vector<ShellExample> ReadShellExamples(const std::string& markdown);
std::vector<CodeBlock> ReadCodeBlocks(const std::string& markdown, const std::string& language);
// Every formula the prose shows in backticks (`=jovPrice("AAPL","EODHD")`), one line each.
std::vector<std::string> ReadProseFormulas(const std::string& markdown);

// A line of `jovsheet --watch` as the cell and the text it shows: "A2\t190.25" is A2's; a line
// without an address is A1's (a sheet of one formula prints its first text alone).
struct CellText {
    std::string cell;
    std::string text;
    bool operator==(const CellText& other) const { return cell == other.cell && text == other.text; }
};
CellText ReadCellLine(const std::string& line);

// The texts a cell shows while its answer is on its way.
bool IsWaitingText(const std::string& text);

// Follows a watch's printed lines against the README's: each printed line must be the README's
// next one, a waiting text the README shows may be passed over, and a waiting text it does not
// show may come between.
class WatchTranscript {
  public:
    explicit WatchTranscript(const std::vector<std::string>& shown);
    // Takes one printed line: false when it is not what the README shows next.
    bool Take(const std::string& printed);
    // Every line the README shows has come, but for waiting texts passed over.
    bool Complete() const;
    // The README's lines still to come, one a line.
    std::string StillToCome() const;

  private:
    std::vector<CellText> shown_;
    std::size_t next_ = 0;
};

}  // namespace jov::test
