// The README's examples as a reader types them, read from the README as it stands: every "$ "
// line of its shell blocks runs in a terminal whose build/ is this build, in one fresh home and
// in the README's order (an example may lean on what an earlier one stored), against fake
// providers on 127.0.0.1, and prints the lines the README shows (a watch's cells as the README
// presents them); its Python scripts run, the example of `jovcall --help` answers, and every
// formula of its prose is one the sheet knows. A README line that stops being true fails here.
//
// The providers: EODHD prices AAPL at 190.25, and once a watch has shown that price it moves on
// to 191.5; its minute bars of 2024-03-01 close at 179.72 at 09:30. Yahoo's daily chart of IBM
// closes at 188.2 on 2024-03-01. A line that sets a provider's host to its real address runs as
// written; the host is then pointed at the fake again.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/integration/readme_shell_examples.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/provider_answers.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using jov::test::ProgramProcess;
using jov::test::ProgramRun;
using jov::test::ShellCommand;
using namespace std::chrono_literals;

// Examples that cannot run on this machine (the real Excel, a real broker's account), by a text
// of their command, with the reason; the others all run.
struct NotRunHere {
    const char* command;
    const char* reason;
};
const std::vector<NotRunHere> kNotRunHere = {};

constexpr const char* kEodhdKey = "eodhd-readme-key-7c21";
constexpr const char* kFirstPrice = "190.25";
constexpr const char* kMovedPrice = "191.5";
// 2024-03-01 09:30 in New York (14:30 UTC).
constexpr long long kIntradayOpen = 1709303400;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The text in single quotes for the shell.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The fake providers of the examples, in their published shapes.
class ReadmeProviders {
  public:
    ReadmeProviders() : yahoo_(jov::test::FakeHttpServer::Scheme::Https) {
        yahoo_.Route("/v8/finance/chart/IBM",
                     HttpAnswer::Text(200, jov::test::ReadTestDataFile("yahoo/chart_ibm_daily.json"),
                                      {{"Content-Type", "application/json"}}));
        eodhd_.Route("/api/user/",
                     HttpAnswer::Text(200, jov::test::ReadTestDataFile("eodhd/user_account.json")));
        eodhd_.Route("/api/exchanges-list/",
                     HttpAnswer::Text(200, jov::test::ReadTestDataFile("eodhd/exchanges_list.json")));
        eodhd_.SetFallback([this](const HttpRequestSeen& request) {
            if (request.Path() == "/api/real-time/AAPL.US")
                return HttpAnswer::Text(200, jov::test::EodhdRealTimeCsv(
                                                 {{"AAPL.US", moved_.load() ? kMovedPrice : kFirstPrice}}));
            if (request.Path() == "/api/intraday/AAPL.US")
                return HttpAnswer::Text(200, jov::test::EodhdIntradayCsv(
                                                 {{kIntradayOpen, "179.55,179.9,179.41,179.72,1534620"},
                                                  {kIntradayOpen + 60, "179.71,179.86,179.5,179.61,412350"}},
                                                 request.target));
            return HttpAnswer::Text(200, "[]");
        });
    }

    // The settings an engine started afterwards reads: the providers at the fakes, the EODHD key.
    bool StoreSettings() const {
        const std::string key = kEodhdKey;
        return jov::test::UseFakeYahooHistory(yahoo_.BaseUrl(), jov::test::TestPki().caFile) &&
               jov::test::UseFakeEodhd(eodhd_.BaseUrl(), std::wstring(key.begin(), key.end()).c_str(), 1);
    }
    // The hosts as a user sets them, so that a running engine is told.
    std::vector<std::string> HostSettingLines() const {
        return {"build/bin/jovsettings set 904 " + eodhd_.BaseUrl() + "/",
                "build/bin/jovsettings set 907 " + yahoo_.BaseUrl()};
    }
    // Each example starts from the first price.
    void Reset() { moved_.store(false); }
    // A watch showed the text: the price moves on once it has been seen.
    void Saw(const std::string& text) {
        if (text == kFirstPrice) moved_.store(true);
    }
    std::string Requests() const {
        std::string seen;
        for (const HttpRequestSeen& request : eodhd_.Requests()) seen += "EODHD " + request.target + "\n";
        for (const HttpRequestSeen& request : yahoo_.Requests()) seen += "Yahoo " + request.target + "\n";
        return seen;
    }

  private:
    jov::test::FakeHttpServer eodhd_;
    jov::test::FakeHttpServer yahoo_;
    std::atomic<bool> moved_{false};
};

// A terminal in a folder whose build/ is this build, as a reader's checkout has it: the README's
// lines run there through the shell exactly as written.
class ReadmeTerminal {
  public:
    explicit ReadmeTerminal(const std::filesystem::path& home) : folder_(home / "checkout") {
        std::filesystem::create_directories(folder_);
        std::filesystem::create_directory_symlink(JOV_BUILD_DIR, folder_ / "build");
    }
    // Runs the line to its end; standard error goes with the output, as a terminal shows both.
    ProgramRun Run(const std::string& line, std::chrono::seconds limit = 120s) const {
        return jov::test::RunToEnd(
            "/bin/bash", {"-c", "cd " + Quoted(folder_.string()) + " && { " + line + "\n} 2>&1"}, "", limit);
    }
    // Runs the line with the text as its standard input, for a script given to an interpreter.
    ProgramRun RunWithInput(const std::string& line, const std::string& input) const {
        return jov::test::RunToEnd("/bin/bash", {"-c", "cd " + Quoted(folder_.string()) + " && " + line},
                                   input, 120s);
    }
    // Starts a line that stays (a watch); its output is read as it comes.
    std::unique_ptr<ProgramProcess> Start(const std::string& line) const {
        return std::make_unique<ProgramProcess>(
            "/bin/bash", std::vector<std::string>{"-c", "cd " + Quoted(folder_.string()) + " && " + line});
    }
    // Ctrl+C: the watch's jovsheet is interrupted, and the line ends with it.
    static int Interrupt(ProgramProcess& shell, const std::filesystem::path& home) {
        for (pid_t pid : jov::test::ProcessesOfHome(home, JOVSHEET_PROGRAM)) ::kill(pid, SIGINT);
        const int status = shell.WaitForExit(20s);
        if (status == -1) shell.Signal(SIGKILL);
        return status;
    }

  private:
    std::filesystem::path folder_;
};

class ReadmeExamplesRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        readme_ = jov::test::ReadTextFile(JOV_README);
        ASSERT_FALSE(readme_.empty()) << JOV_README;
        // The engines of the examples poll every second instead of the shortest minute a user sets.
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        setenv("EODHD_KEY", kEodhdKey, 1);
        ASSERT_TRUE(providers_.StoreSettings());
        terminal_ = std::make_unique<ReadmeTerminal>(home_);
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        unsetenv("EODHD_KEY");
    }

    // What the programs of the last example started ends before the next: the engine 3 s after
    // its last client, each bridge and jovCom with its client.
    void WaitUntilTheProgramsEnded() {
        if (jov::test::WaitFor([&] { return jov::test::ProcessesOfHome(home_).empty(); }, 30s)) return;
        ADD_FAILURE() << "programs of the home still running 30 s after the example:\n" << EngineLog();
        for (pid_t pid : jov::test::ProcessesOfHome(home_)) jov::test::EndEngine(pid);
    }

    void RunCommand(const ShellCommand& command) {
        for (const NotRunHere& skipped : kNotRunHere)
            if (command.command.find(skipped.command) != std::string::npos) {
                std::printf("README line %d not run here: %s\n", command.line, skipped.reason);
                return;
            }
        if (command.IsWatch())
            RunWatch(command);
        else
            RunOnce(command);
        // A provider's host set to the real service is pointed at the fake again.
        if (command.command.find("jovsettings set ") != std::string::npos) {
            for (const std::string& line : providers_.HostSettingLines()) {
                ASSERT_TRUE(terminal_->Run(line).Ended(0)) << line;
            }
        }
    }

    void RunOnce(const ShellCommand& command) {
        const ProgramRun run = terminal_->Run(command.command);
        const std::string where = "README line " + std::to_string(command.line) + ": " + command.command;
        if (command.printed.empty()) {
            // The README shows no output: that the command works is all it says.
            EXPECT_TRUE(run.Ended(0)) << where << "\nstatus " << run.status << ", printed:\n"
                                      << run.out << Diagnosis();
            return;
        }
        EXPECT_EQ(run.out, Joined(command.printed)) << where << Diagnosis();
    }

    void RunWatch(const ShellCommand& command) {
        const std::string where = "README line " + std::to_string(command.line) + ": " + command.command;
        std::unique_ptr<ProgramProcess> shell = terminal_->Start(command.command);
        ASSERT_TRUE(shell->Started()) << where;
        jov::test::WatchTranscript transcript(command.printed);
        std::string printed;
        bool followed = true;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (followed && !transcript.Complete() && std::chrono::steady_clock::now() < deadline) {
            const std::string line = shell->ReadLine(5s);
            if (line.empty()) continue;
            printed += line + "\n";
            followed = transcript.Take(line);
            providers_.Saw(jov::test::ReadCellLine(line).text);
        }
        const int status = ReadmeTerminal::Interrupt(*shell, home_);
        EXPECT_TRUE(followed && transcript.Complete()) << where << "\nprinted:\n"
                                                       << printed << "still to come:\n"
                                                       << transcript.StillToCome() << "standard error:\n"
                                                       << shell->ErrorSoFar() << Diagnosis();
        // Ctrl+C ends the watch cleanly.
        EXPECT_TRUE(status != -1 && WIFEXITED(status)) << where << ": status " << status;
    }

    // The interpreter is not built with the sanitizers: it gets their runtimes for the library it
    // loads when this build has them.
    ProgramRun RunPython(const std::string& script) const {
        const std::string preload = JOV_PYTHON_PRELOAD;
        const std::string python = std::string(PYTHON3_PROGRAM) + " -";
        return terminal_->RunWithInput(
            preload.empty() ? python : "LD_PRELOAD=" + preload + " ASAN_OPTIONS=detect_leaks=0 " + python,
            script);
    }

    // The engine's latest status lines (its start-up alone fills a screen).
    std::string EngineLog() const {
        const std::vector<std::string> lines = Lines(jov::test::ReadTextFile(home_ / "data" / "jovEng1.log"));
        const std::size_t kept = 60;
        return Joined(std::vector<std::string>(lines.end() - std::min(kept, lines.size()), lines.end()));
    }
    std::string Diagnosis() const {
        return "\nengine log, its end:\n" + EngineLog() + "requests:\n" + providers_.Requests();
    }

    std::filesystem::path home_;
    std::string readme_;
    ReadmeProviders providers_;
    std::unique_ptr<ReadmeTerminal> terminal_;
};

// The README's shell examples and Python scripts in the README's order, one home for them all.
TEST_F(ReadmeExamplesRoadTest, EveryShellExamplePrintsWhatTheReadmeShows) {
    const std::vector<jov::test::ShellExample> examples = jov::test::ReadShellExamples(readme_);
    const std::vector<jov::test::CodeBlock> scripts = jov::test::ReadCodeBlocks(readme_, "python");
    ASSERT_FALSE(examples.empty()) << "no shell example found in " << JOV_README;
    std::size_t script = 0;
    for (const jov::test::ShellExample& example : examples) {
        for (; script < scripts.size() && scripts[script].line < example.line; ++script) {
            SCOPED_TRACE("README line " + std::to_string(scripts[script].line));
            providers_.Reset();
            const ProgramRun run = RunPython(scripts[script].code);
            // The script prints the value it waited for.
            EXPECT_TRUE(run.Ended(0)) << run.status << "\n" << run.out << run.err << Diagnosis();
            EXPECT_EQ(run.out, std::string(kFirstPrice) + "\n") << run.err << Diagnosis();
            WaitUntilTheProgramsEnded();
        }
        SCOPED_TRACE("README line " + std::to_string(example.line));
        providers_.Reset();
        for (const ShellCommand& command : example.commands) RunCommand(command);
        WaitUntilTheProgramsEnded();
    }
}

// The example `jovcall --help` gives answers as the help says: the status, then the price.
TEST_F(ReadmeExamplesRoadTest, TheExampleOfJovcallsHelpAnswersThePrice) {
    const ProgramRun help = terminal_->Run("build/bin/jovcall --help");
    ASSERT_TRUE(help.Ended(0)) << help.out;
    const std::size_t at = help.out.find("example: ");
    ASSERT_NE(at, std::string::npos) << help.out;
    const std::string example = help.out.substr(at + 9, help.out.find('\n', at) - at - 9);
    // 2 while the value is on its way: call again.
    ProgramRun run;
    for (int attempt = 0; attempt < 60; ++attempt) {
        run = terminal_->Run("build/bin/" + example);
        if (!run.out.starts_with("2\n")) break;
        std::this_thread::sleep_for(1s);
    }
    EXPECT_EQ(run.out, "0\n" + std::string(kFirstPrice) + "\n") << example << Diagnosis();
}

// Every formula the prose shows is one the sheet knows, with arguments of the kinds it takes: the
// host's own errors never answer it, whatever the source answers.
TEST_F(ReadmeExamplesRoadTest, EveryFormulaOfTheProseIsOneTheSheetKnows) {
    const std::vector<std::string> formulas = jov::test::ReadProseFormulas(readme_);
    ASSERT_FALSE(formulas.empty());
    std::string line = "build/bin/jovsheet --timeout 5";
    for (const std::string& formula : formulas) line += " " + Quoted(formula);
    const ProgramRun run = terminal_->Run(line);
    // The cells by their addresses; the reasons of the host's errors come between them.
    std::map<std::string, std::string> cells;
    for (const std::string& printed : Lines(run.out))
        if (std::regex_match(printed, std::regex("A[0-9]+\t.*"))) {
            const jov::test::CellText cell = jov::test::ReadCellLine(printed);
            cells[cell.cell] = cell.text;
        }
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        const std::string address = "A" + std::to_string(i + 1);
        ASSERT_EQ(cells.count(address), 1u) << address << " is not printed:\n" << run.out;
        for (const char* hostError : {"#NAME?", "#VALUE!", "#NUM!", "#REF!"})
            EXPECT_NE(cells[address], hostError) << formulas[i] << "\n" << run.out;
    }
}

// The reading of the README's blocks, on a small text with each kind of line.
TEST(ReadmeShellExamplesTest, CommandsTheirLinesAndWatchesAreReadAsATerminalShowsThem) {
    const std::string markdown =
        "text `=jovPrice(\"AAPL\",\n  \"EODHD\")` more\n"
        "```\n"
        "$ build/bin/jovsheet '=A1'\n"
        "A1\t1\n"
        "$ echo '=x' | build/bin/jovsheet --watch\n"
        "#jov\n"
        "A1\t2\n"
        "```\n"
        "```\n"
        "make run\n"
        "```\n"
        "```python\n"
        "print(1)\n"
        "```\n";
    const auto examples = jov::test::ReadShellExamples(markdown);
    ASSERT_EQ(examples.size(), 1u);
    EXPECT_EQ(examples[0].line, 3);
    ASSERT_EQ(examples[0].commands.size(), 2u);
    EXPECT_EQ(examples[0].commands[0].line, 4);
    EXPECT_EQ(examples[0].commands[0].printed, std::vector<std::string>{"A1\t1"});
    EXPECT_FALSE(examples[0].commands[0].IsWatch());
    EXPECT_TRUE(examples[0].commands[1].IsWatch());
    EXPECT_EQ(examples[0].commands[1].printed, (std::vector<std::string>{"#jov", "A1\t2"}));
    const auto scripts = jov::test::ReadCodeBlocks(markdown, "python");
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].code, "print(1)\n");
    EXPECT_EQ(jov::test::ReadProseFormulas(markdown),
              std::vector<std::string>{"=jovPrice(\"AAPL\", \"EODHD\")"});
}

// A watch's lines against the README's: waiting texts may come or not; anything else is the
// README's next line or a fault.
TEST(ReadmeShellExamplesTest, AWatchFollowsTheReadmeButForTheTextsOfWaiting) {
    const std::vector<std::string> shown = {"#jov", "A1\tBusy...", "A1\t190.25", "A1\t191.5"};
    const struct {
        std::vector<std::string> printed;
        bool followed;
        bool complete;
    } cases[] = {
        {{"#jov", "A1\tBusy...", "A1\t190.25", "A1\t191.5"}, true, true},
        {{"#jov", "A1\t190.25", "A1\t191.5"}, true, true},  // no poll was pending
        {{"190.25", "A1\t191.5"}, true, true},              // the first text alone is A1's
        {{"#jov", "A1\t#Fetch", "A1\t190.25"}, true, false},
        {{"#jov", "A1\t191.5"}, false, false},  // a value passed over
        {{"#jov", "A1\t0"}, false, false},
        {{"#jov", "A2\t190.25"}, false, false},
    };
    for (const auto& c : cases) {
        jov::test::WatchTranscript transcript(shown);
        bool followed = true;
        for (const std::string& line : c.printed) followed = followed && transcript.Take(line);
        EXPECT_EQ(followed, c.followed) << Joined(c.printed);
        EXPECT_EQ(followed && transcript.Complete(), c.complete) << Joined(c.printed);
    }
}

}  // namespace
