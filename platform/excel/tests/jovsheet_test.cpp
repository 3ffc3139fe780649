// jovsheet as a user runs it, against the host's test add-in.

#include "platform/excel/jovsheet_app.h"

#include "platform/excel/excel_host.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <ext/stdio_filebuf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace jov::excel {
namespace {

struct SheetRun {
    int code;
    std::string out;
    std::string err;
};

SheetRun Run(std::vector<std::string> arguments, std::istream& in, bool stopped) {
    arguments.insert(arguments.begin(), "jovsheet");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    std::ostringstream out, err;
    std::atomic<bool> stop{stopped};
    int code = RunJovsheet(static_cast<int>(argv.size()), argv.data(), in, out, err, stop);
    return {code, out.str(), err.str()};
}

SheetRun Jovsheet(std::vector<std::string> arguments, const std::string& input = "") {
    std::istringstream in(input);
    return Run(std::move(arguments), in, false);
}

// A watch stopped at once: its input is left to a reader that may outlive the run, as the
// program's standard input outlives jovsheet's, so it is read from a stream that stays.
SheetRun WatchStoppedAtOnce(std::vector<std::string> arguments) {
    static std::istringstream nothing;
    return Run(std::move(arguments), nothing, true);
}

TEST(JovsheetTest, EvaluatesFormulasFromTheCommandLine) {
    SheetRun run =
        Jovsheet({"--addin", TEST_XLL_PATH, "=TestAdd(1,2)", "=TestJoin(\"a\", A1)", "=TestAdd(\"x\",1)"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "A1\t3\nA2\ta|3\nA3\t#VALUE!\n");
}

TEST(JovsheetTest, OneFormulaIsPrintedWithoutItsAddress) {
    EXPECT_EQ(Jovsheet({"--addin", TEST_XLL_PATH, "=TestAdd(1,2)"}).out, "3\n");
    EXPECT_EQ(Jovsheet({"--addin", TEST_XLL_PATH}, "=TestAdd(2,2)\n").out, "4\n");
}

TEST(JovsheetTest, ReadsOneFormulaPerLineAndReportsBadOnes) {
    SheetRun run =
        Jovsheet({"--addin", TEST_XLL_PATH}, "=TestAdd(1,2)\n\n=NoSuchFunction()\nTestAdd(1\n=TestSheet()\n");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "A1\t3\nA2\t#NAME?\nA3\t#NAME?\nA4\t[Book1.xlsx]Sheet1\n");
    EXPECT_NE(run.err.find("A2: no function NoSuchFunction"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("A3: "), std::string::npos) << run.err;
}

// A formula file saved by a Windows editor: a byte order mark before the first line and a
// carriage return ending each.
TEST(JovsheetTest, AFileSavedOnWindowsReadsAsTyped) {
    SheetRun run = Jovsheet({"--addin", TEST_XLL_PATH}, "\xEF\xBB\xBF=TestAdd(1,2)\r\n=TestAdd(A1,1)\r\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "A1\t3\nA2\t4\n");
    EXPECT_EQ(run.err, "");
}

// However long or deep a typed formula is, the sheet answers: what Excel takes is calculated,
// what goes past its limits is refused with the reason.
TEST(JovsheetTest, FormulasAtAndPastExcelsLimitsAnswerInsteadOfOverflowing) {
    auto repeat = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    std::string sum = "=1";
    for (int i = 1; i < 4095; ++i) sum += "+1";  // 8,190 characters, a chain 4,095 deep
    const std::string input =
        sum + "\n" + "=" + repeat("(", 64) + "2" + repeat(")", 64) + "\n" + "=" + repeat("TestAdd(1,", 63) +
        "1" + repeat(")", 63) + "\n" + "=" + repeat("(", 100000) + "1" + repeat(")", 100000) + "\n" + "=" +
        repeat("(", 4000) + "1" + repeat(")", 4000) + "\n" + "=" + repeat("-", 8000) + "A1\n";
    const SheetRun run = Jovsheet({"--addin", TEST_XLL_PATH}, input);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "A1\t4095\nA2\t2\nA3\t64\nA4\t#NAME?\nA5\t#NAME?\nA6\t#NAME?\n");
    EXPECT_NE(run.err.find("A4: the formula has 200002 characters; a formula holds at most 8192"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("A5: more than 64 levels of nesting"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("A6: more than 64 levels of nesting"), std::string::npos) << run.err;
}

TEST(JovsheetTest, UsageAndLoadFailures) {
    EXPECT_EQ(Jovsheet({"--help"}).code, 0);
    EXPECT_EQ(Jovsheet({"--bogus"}).code, 2);
    EXPECT_EQ(Jovsheet({"--addin"}).code, 2);
    for (const char* bad : {"x", "", "16.0.1", "0"}) {
        SheetRun run = Jovsheet({"--addin", TEST_XLL_PATH, "--excel-version", bad, "=TestAdd(1,2)"});
        EXPECT_EQ(run.code, 2) << bad;
        EXPECT_NE(run.err.find("--excel-version takes a version number"), std::string::npos)
            << bad << run.err;
    }
    SheetRun missing = Jovsheet({"--addin", "/nonexistent/libjov2.so", "=x()"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot load"), std::string::npos);
}

// The add-in's commands are lines of the watch, and its ribbon window a window of the watch on a
// display; this add-in offers no commands at all.
TEST(JovsheetTest, CommandsAreForTheWatchAndTheRibbonWindowForADisplay) {
    SheetRun once = Jovsheet({"--addin", TEST_XLL_PATH}, ":commands\n=TestAdd(1,2)\n");
    EXPECT_EQ(once.code, 0);
    EXPECT_EQ(once.out, "3\n");
    EXPECT_NE(once.err.find(":commands: the add-in's commands are for --watch"), std::string::npos)
        << once.err;
    EXPECT_EQ(Jovsheet({"--addin", TEST_XLL_PATH, "--ribbon", "=TestAdd(1,2)"}).code, 2);
    // Watching without a window to show: said once, and the commands stay at the terminal.
    SheetRun watched =
        WatchStoppedAtOnce({"--addin", TEST_XLL_PATH, "--watch", "--ribbon", ":commands", ":go"});
    EXPECT_EQ(watched.code, 0);
    EXPECT_EQ(watched.out, "The add-in offers no commands yet.\n");
    EXPECT_NE(watched.err.find("--ribbon: this jovsheet has no windows; the add-in's commands are the lines"),
              std::string::npos)
        << watched.err;
    EXPECT_NE(watched.err.find(":go: no command of the add-in has that word"), std::string::npos)
        << watched.err;
}

// An RTD server that answers "#jov" at first and 42 once `delay` has passed, as the bridge
// answers a formula whose engine answer is still to come; a negative delay never answers.
class LateRtdServer : public RtdServer {
  public:
    explicit LateRtdServer(std::chrono::milliseconds delay) : delay_(delay) {}
    ~LateRtdServer() override {
        if (notifier_.joinable()) notifier_.join();
    }
    long ServerStart(RtdUpdateEvent* callback) override {
        callback_ = callback;
        return 1;
    }
    ExcelValue ConnectData(long topicId, const std::vector<std::wstring>&, bool&) override {
        topics_.push_back(topicId);
        if (delay_.count() >= 0 && !notifier_.joinable())
            notifier_ = std::thread([this] {
                std::this_thread::sleep_for(delay_);
                callback_->UpdateNotify();
            });
        return ExcelValue::TextUtf8("#jov");
    }
    std::vector<std::pair<long, ExcelValue>> RefreshData() override {
        std::vector<std::pair<long, ExcelValue>> values;
        for (long id : topics_) values.emplace_back(id, ExcelValue::Number(42));
        return values;
    }
    void DisconnectData(long) override {}
    void ServerTerminate() override {
        if (notifier_.joinable()) notifier_.join();
    }

  private:
    std::chrono::milliseconds delay_;
    RtdUpdateEvent* callback_ = nullptr;
    std::vector<long> topics_;
    std::thread notifier_;
};

// Every host made during a test reaches LateRtdServer for "Late.Server".
class OneShotTest : public ::testing::Test {
  protected:
    void Answer(std::chrono::milliseconds delay) {
        ExcelHost::SetDefaultRtdServerFactory(
            [delay](const std::wstring& progId) -> std::unique_ptr<RtdServer> {
                if (progId != L"Late.Server") return nullptr;
                return std::make_unique<LateRtdServer>(delay);
            });
    }
    void TearDown() override { ExcelHost::SetDefaultRtdServerFactory({}); }
};

TEST_F(OneShotTest, WaitsUntilEveryCellHasItsAnswer) {
    Answer(std::chrono::milliseconds(300));
    SheetRun run = Jovsheet({"--addin", TEST_XLL_PATH, "=TestRtd(\"Late.Server\", \"T\")", "=A1+1"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "A1\t42\nA2\t43\n");
    EXPECT_EQ(run.err, "") << "the arithmetic on the pending cell is no error of the answer";
}

// Arithmetic on an answer still to come shows #VALUE! until it comes: that is no answer yet.
TEST_F(OneShotTest, WaitsForACallInArithmeticToAnswer) {
    Answer(std::chrono::milliseconds(300));
    SheetRun run = Jovsheet({"--addin", TEST_XLL_PATH, "=5", "=TestRtd(\"Late.Server\", \"T\")*2",
                             "=TestRtd(\"Late.Server\", \"U\")-A1"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "A1\t5\nA2\t84\nA3\t37\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(OneShotTest, EndsWithTheCellsAsTheyStandAfterItsTimeOut) {
    Answer(std::chrono::milliseconds(-1));
    for (const auto& [formula, shown] : {std::pair{"=TestRtd(\"Late.Server\", \"T\")", "#jov\n"},
                                         std::pair{"=TestRtd(\"Late.Server\", \"T\")*2", "#VALUE!\n"}}) {
        const auto start = std::chrono::steady_clock::now();
        SheetRun run = Jovsheet({"--addin", TEST_XLL_PATH, "--timeout", "0.3", formula});
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(run.code, 1) << formula;
        EXPECT_EQ(run.out, shown);
        EXPECT_NE(run.err.find("no answer within 0.3 s"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("is not a number"), std::string::npos)
            << "still to come, no error: " << run.err;
        EXPECT_GE(took, std::chrono::milliseconds(300)) << formula;
    }
}

TEST_F(OneShotTest, ATimeOutMustBeSecondsAboveZero) {
    for (const char* bad : {"abc", "0", "-1", "2s"}) {
        SheetRun run = Jovsheet({"--addin", TEST_XLL_PATH, "--timeout", bad, "=TestAdd(1,2)"});
        EXPECT_EQ(run.code, 2) << bad;
        EXPECT_NE(run.err.find("--timeout"), std::string::npos) << bad;
    }
}

// An RTD server whose topics' first answers come with the next refresh, told of at once (or
// when the test says, for held topics); it notes, in order, the topics connected and Excel's heartbeats.
class PromptRtdServer : public RtdServer {
  public:
    struct Log {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> events;  // "connect" and "heartbeat", in order
        std::size_t answered = 0;
        // Told of held topics' answers by the test: they come with the refresh that follows.
        RtdUpdateEvent* callback = nullptr;
        // Waits up to 10 s until `count` events of the kind were noted.
        bool WaitFor(const std::string& kind, std::size_t count) {
            std::unique_lock<std::mutex> lock(mutex);
            return changed.wait_for(lock, std::chrono::seconds(10), [&] {
                return std::count(events.begin(), events.end(), kind) >= long(count);
            });
        }
    };
    explicit PromptRtdServer(Log& log) : log_(log) {}
    long ServerStart(RtdUpdateEvent* callback) override {
        callback_ = callback;
        std::lock_guard<std::mutex> lock(log_.mutex);
        log_.callback = callback;
        return 1;
    }
    // A topic whose name begins with H is held: its answer waits until the test tells of it.
    ExcelValue ConnectData(long topicId, const std::vector<std::wstring>& strings, bool&) override {
        waiting_.push_back(topicId);
        Note("connect");
        if (strings.empty() || strings.back().rfind(L"H", 0) != 0) callback_->UpdateNotify();
        return ExcelValue::TextUtf8("#jov");
    }
    std::vector<std::pair<long, ExcelValue>> RefreshData() override {
        std::vector<std::pair<long, ExcelValue>> values;
        for (long id : waiting_) values.emplace_back(id, ExcelValue::Number(42));
        std::lock_guard<std::mutex> lock(log_.mutex);
        log_.answered += waiting_.size();
        waiting_.clear();
        log_.changed.notify_all();
        return values;
    }
    void DisconnectData(long) override {}
    void ServerTerminate() override {}
    bool Heartbeat() override {
        Note("heartbeat");
        return true;
    }

  private:
    void Note(const char* event) {
        std::lock_guard<std::mutex> lock(log_.mutex);
        log_.events.push_back(event);
        log_.changed.notify_all();
    }
    Log& log_;
    RtdUpdateEvent* callback_ = nullptr;
    std::vector<long> waiting_;
};

// The read end of a test's input pipe as a stream. A watch stopped before its reader saw the
// end of the input leaves the reader in its read, as the program leaves it on its standard
// input: the stream lives to the end of the process, like that one.
struct PipeInput {
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer;
    std::unique_ptr<std::istream> stream;
};
std::vector<PipeInput>& InputsKeptToTheEnd() {
    static auto* kept = new std::vector<PipeInput>;
    return *kept;
}

// A watch whose standard input is a pipe the test writes to, with PromptRtdServer for
// "Prompt.Server".
class WatchInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ExcelHost::SetDefaultRtdServerFactory([this](const std::wstring&) -> std::unique_ptr<RtdServer> {
            return std::make_unique<PromptRtdServer>(log_);
        });
        ASSERT_EQ(pipe(pipe_), 0);
        PipeInput input;
        input.buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(pipe_[0], std::ios::in);
        input.stream = std::make_unique<std::istream>(input.buffer.get());
        in_ = input.stream.get();
        InputsKeptToTheEnd().push_back(std::move(input));
        sheet_ = std::thread([this] {
            std::string arguments[] = {"jovsheet", "--addin", TEST_XLL_PATH, "--watch"};
            char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(),
                            arguments[3].data()};
            code_ = RunJovsheet(4, argv, *in_, out_, err_, stop_);
        });
    }
    void Write(const std::string& text) {
        ASSERT_EQ(write(pipe_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    static std::string Formula(int topic) {
        return "=TestRtd(\"Prompt.Server\",\"T" + std::to_string(topic) + "\")\n";
    }
    // Waits up to 10 s until the server has answered `count` topics.
    bool WaitAnswered(std::size_t count) {
        std::unique_lock<std::mutex> lock(log_.mutex);
        return log_.changed.wait_for(lock, std::chrono::seconds(10), [&] { return log_.answered >= count; });
    }
    // Ends the input and the watch; what it printed.
    std::string Finish() {
        close(pipe_[1]);
        stop_.store(true);
        sheet_.join();
        EXPECT_EQ(code_, 0) << err_.str();
        return out_.str();
    }
    void TearDown() override { ExcelHost::SetDefaultRtdServerFactory({}); }

    PromptRtdServer::Log log_;
    int pipe_[2] = {-1, -1};
    std::istream* in_ = nullptr;
    std::ostringstream out_, err_;
    std::atomic<bool> stop_{false};
    int code_ = -1;
    std::thread sheet_;
};

// Each line is written a moment after the one before was entered. Were the watch to take its
// input only when its wait ends, the lines would be entered one wait apart and Excel's heartbeat,
// once a second, would fall among them.
TEST_F(WatchInputTest, ALineThatArrivesIsEnteredAtOnce) {
    Write(Formula(0));
    ASSERT_TRUE(log_.WaitFor("connect", 1));
    ASSERT_TRUE(log_.WaitFor("heartbeat", 1));
    constexpr int kLines = 10;
    for (int line = 1; line <= kLines; ++line) {
        // A pause, as a user types: the watch is back in its wait when the line comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Write(Formula(line));
        ASSERT_TRUE(log_.WaitFor("connect", line + 1));
    }
    ASSERT_TRUE(WaitAnswered(kLines + 1));
    const std::string out = Finish();
    std::vector<std::string> afterBeat(std::find(log_.events.begin(), log_.events.end(), "heartbeat") + 1,
                                       log_.events.end());
    const auto nextBeat = std::find(afterBeat.begin(), afterBeat.end(), "heartbeat");
    EXPECT_EQ(std::count(afterBeat.begin(), nextBeat, "connect"), kLines);
    EXPECT_NE(out.find("A11\t42\n"), std::string::npos) << out;
}

// A formula typed above the cell it reads shows that cell's value once it is entered.
TEST_F(WatchInputTest, AFormulaAboveTheCellItReadsIsPrintedAgainWhenThatCellIsEntered) {
    // The third line's answer tells that the two before it were entered.
    Write("=A2*2\n=TestAdd(2,3)\n" + Formula(0));
    ASSERT_TRUE(WaitAnswered(1));
    const std::string out = Finish();
    // The first cell is printed before a second one is known, so without its address.
    EXPECT_EQ(out.find("0\nA2\t5\n"), 0u) << out;
    EXPECT_NE(out.find("A1\t10\n"), std::string::npos) << out;
}

// Arithmetic on an answer still to come is no mistake of the formula, in the cell that calls for
// it or in one that reads that cell: the watch tells why a cell shows its error once the answer
// is in, and only if it still shows one.
TEST_F(WatchInputTest, TellsWhyACellShowsItsErrorOnceItsAnswerCame) {
    // A4's answer is held until every line is entered; the last line's answer tells that they are.
    Write(
        "=TestRtd(\"Prompt.Server\",\"T0\")*2\n=TestJoin(TestRtd(\"Prompt.Server\",\"T1\"),\"x\")+1\n=1/0\n"
        "=TestRtd(\"Prompt.Server\",\"H2\")\n=A4*2\n=A5+1\n" +
        Formula(3));
    ASSERT_TRUE(WaitAnswered(3));
    {
        std::lock_guard<std::mutex> lock(log_.mutex);
        ASSERT_NE(log_.callback, nullptr);
        log_.callback->UpdateNotify();
    }
    ASSERT_TRUE(WaitAnswered(4));
    const std::string out = Finish();
    EXPECT_NE(out.find("A1\t84\n"), std::string::npos) << out;
    EXPECT_NE(out.find("A5\t84\n"), std::string::npos) << out;
    EXPECT_NE(out.find("A6\t85\n"), std::string::npos) << out;
    EXPECT_EQ(err_.str(),
              "jovsheet: A3: division by zero\n"
              "jovsheet: A2: the text \"42|x\" is not a number\n");
}

// The values of a large paste's first cells are printed before its last cells are entered.
TEST_F(WatchInputTest, AnswersArePrintedBetweenTheChunksOfALargePaste) {
    constexpr int kCells = 300;
    std::string paste;
    for (int cell = 0; cell < kCells; ++cell) paste += Formula(cell);
    Write(paste);
    ASSERT_TRUE(WaitAnswered(kCells));
    const std::string out = Finish();
    const std::size_t lastEntered = out.find("A300\t#jov\n");
    ASSERT_NE(lastEntered, std::string::npos) << out;
    EXPECT_LT(out.find("\t42\n"), lastEntered);
    std::size_t values = 0;
    for (std::size_t at = out.find("\t42\n"); at != std::string::npos; at = out.find("\t42\n", at + 1))
        ++values;
    EXPECT_EQ(values, static_cast<std::size_t>(kCells));
}

TEST(JovsheetTest, PlaysTheOlderExcel) {
    SheetRun run =
        Jovsheet({"--addin", TEST_XLL_PATH, "--excel-version", "11.0", "=TestEcho12(1)", "=TestAdd(2,2)"});
    EXPECT_EQ(run.out, "A1\t#NAME?\nA2\t4\n");
}

}  // namespace
}  // namespace jov::excel
