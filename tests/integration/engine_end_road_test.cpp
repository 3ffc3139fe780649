// Engines that hang or end, as users meet them: watched cells while the engine is stopped and
// continued, a stop signal to an engine that serves ten thousand live topics to three watching
// sheets, and a second one-shot call right after the first, whose engine is on its way out.
// Every program is a real process; the provider is a fake EODHD on 127.0.0.1.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/integration/sheet_watch.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::CellOfRow;
using jov::test::ProgramProcess;
using jov::test::SheetWatch;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

constexpr const char* kEngineNotRunning = "#ENGINE_NOT_RUNNING";

std::string PriceFormula(const std::string& symbol) { return "=jovPrice(\"" + symbol + "\",\"EODHD\")"; }

// Four letters per index: AAAA, AAAB, ...
std::string SymbolOf(int index) {
    std::string symbol(4, 'A');
    for (int i = 3; i >= 0; --i, index /= 26)
        symbol[static_cast<std::size_t>(i)] = static_cast<char>('A' + index % 26);
    return symbol;
}

// Whether every thread of the process is stopped (state T in /proc).
bool ProcessStopped(pid_t pid) {
    std::error_code ec;
    int threads = 0;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        const std::string stat = jov::test::ReadTextFile(task.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'T') return false;
        ++threads;
    }
    return threads > 0;
}

// What a sanitizer or the crash handler writes when a process ends badly.
bool ReportsAFault(const std::string& output) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                             "runtime error:", "fatal signal", "UndefinedBehaviorSanitizer"})
        if (output.find(mark) != std::string::npos) return true;
    return false;
}

class EngineEndRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(jov::test::UseFakeEodhd(provider_.BaseUrl(), L"eodhd-end-road-key", 1));
        // The user's shortest poll is a minute; the engines of this test poll every second.
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
    }
    void TearDown() override {
        watches_.clear();
        if (engine_) {
            engine_->Signal(SIGCONT);
            engine_->Signal(SIGKILL);
            engine_->WaitForExit(seconds(10));
        }
        for (pid_t pid : jov::test::ProcessesOfHome(home_, JOV_ENGINE_PROGRAM)) jov::test::EndEngine(pid);
        unsetenv("JOV_TEST_POLL_SECONDS");
    }

    // `make run`: the engine in the foreground, its output in a file of the home.
    void StartEngine(const std::string& output) {
        engineOutput_ = home_ / output;
        engine_ = std::make_unique<ProgramProcess>(JOV_ENGINE_PROGRAM, std::vector<std::string>{},
                                                   engineOutput_.string());
        ASSERT_TRUE(engine_->Started());
        ASSERT_TRUE(jov::test::WaitFor([&] {
            return jov::test::ReadTextFile(engineOutput_).find("Crash Reporting") != std::string::npos;
        })) << jov::test::ReadTextFile(engineOutput_);
    }
    SheetWatch& Watch(const std::vector<std::string>& formulas) {
        watches_.push_back(
            std::make_unique<SheetWatch>(JOV_SHEET_PROGRAM, formulas, SheetWatch::Input::StandardInput));
        return *watches_.back();
    }

    std::filesystem::path home_;
    jov::test::EodhdQuoteFake provider_;
    std::unique_ptr<ProgramProcess> engine_;
    std::filesystem::path engineOutput_;
    std::vector<std::unique_ptr<SheetWatch>> watches_;
};

// The engine stops answering (SIGSTOP): the watched cell says so within 10 s, and so does a
// formula typed while it is stopped, within 5 s; continued, both show the price again.
TEST_F(EngineEndRoadTest, StoppedEngineShowsNotRunningAndContinuedEngineBringsThePriceBack) {
    StartEngine("engine.out");
    SheetWatch& watch = Watch({PriceFormula("AAPL")});
    ASSERT_TRUE(watch.WaitUntil("A1", "190.25", seconds(30))) << watch.Transcript();

    engine_->Signal(SIGSTOP);
    ASSERT_TRUE(jov::test::WaitFor([&] { return ProcessStopped(engine_->Pid()); }));
    const auto stopped = Clock::now();
    std::this_thread::sleep_for(milliseconds(1000));
    watch.Type(PriceFormula("MSFT"));
    const auto typed = Clock::now();
    EXPECT_TRUE(watch.WaitUntil("A2", kEngineNotRunning, seconds(5))) << watch.Transcript();
    EXPECT_LT(Clock::now() - typed, seconds(5));
    EXPECT_TRUE(
        watch.WaitUntil("A1", kEngineNotRunning,
                        std::chrono::duration_cast<milliseconds>(seconds(10) - (Clock::now() - stopped))))
        << watch.Transcript();

    provider_.SetPrice("191.5");
    engine_->Signal(SIGCONT);
    EXPECT_TRUE(watch.WaitUntilAll({"A1", "A2"}, "191.5", seconds(30))) << watch.Transcript();
    EXPECT_TRUE(watch.TextsOtherThan({"#jov", "Busy...", "190.25", "191.5", kEngineNotRunning}).empty())
        << watch.Transcript();
}

// SIGTERM to an engine that serves ten thousand live topics to three watching sheets ends it
// cleanly, round after round: each round a new engine serves the same sheets their new price.
TEST_F(EngineEndRoadTest, SigtermEndsAnEngineWithTenThousandLiveTopicsCleanly) {
    constexpr int kTopics = 10000;
    constexpr int kSheets = 3;
    constexpr int kRounds = 20;
    std::vector<std::vector<std::string>> cells(kSheets);
    std::vector<std::vector<std::string>> formulas(kSheets);
    for (int i = 0; i < kTopics; ++i) {
        const int sheet = i % kSheets;
        cells[static_cast<std::size_t>(sheet)].push_back(CellOfRow(static_cast<int>(formulas[sheet].size())));
        formulas[static_cast<std::size_t>(sheet)].push_back(PriceFormula(SymbolOf(i)));
    }
    for (int round = 0; round < kRounds; ++round) {
        const std::string price = std::to_string(100 + round) + ".5";
        provider_.SetPrice(price);
        StartEngine("engine-" + std::to_string(round) + ".out");
        if (round == 0)
            for (const auto& sheet : formulas) Watch(sheet);
        for (int sheet = 0; sheet < kSheets; ++sheet)
            ASSERT_TRUE(watches_[static_cast<std::size_t>(sheet)]->WaitUntilAll(
                cells[static_cast<std::size_t>(sheet)], price, seconds(120)))
                << "round " << round << ", sheet " << sheet << "\n"
                << jov::test::ReadTextFile(engineOutput_);
        engine_->Signal(SIGTERM);
        const int status = engine_->WaitForExit(seconds(60));
        const std::string output = jov::test::ReadTextFile(engineOutput_);
        ASSERT_NE(status, -1) << "round " << round << ": the engine did not end\n" << output;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "round " << round << ": status " << status << "\n"
            << output;
        EXPECT_FALSE(ReportsAFault(output)) << "round " << round << "\n" << output;
        engine_.reset();
        if (::testing::Test::HasFailure()) break;
    }
}

// Two one-shot calls in a row, no engine running: the first starts one through COM and lets it
// go as it ends; the second is answered within 1.5 s of the first's end, by that engine or a
// new one, never after waiting for the first to finish ending.
TEST_F(EngineEndRoadTest, SecondOneShotCallIsAnsweredAtOnceAfterTheFirst) {
    ASSERT_EQ(jov::test::RegisterEngineForCom(JOV_ENGINE_PROGRAM, home_), S_OK);
    // Answered from the engine's memory, with no RTD server between.
    const std::string direct = "=jovPrice(\"AAPL\",\"#EODHD\")";
    for (int pair = 0; pair < 3; ++pair) {
        {
            ProgramProcess first(JOV_SHEET_PROGRAM, {direct});
            EXPECT_FALSE(first.ReadLine(seconds(30)).empty()) << first.ErrorSoFar();
            ASSERT_NE(first.WaitForExit(seconds(30)), -1);
        }
        const auto firstEnded = Clock::now();
        ProgramProcess second(JOV_SHEET_PROGRAM, {direct});
        const std::string answer = second.ReadLine(seconds(30));
        const auto waited = std::chrono::duration_cast<milliseconds>(Clock::now() - firstEnded);
        EXPECT_FALSE(answer.empty()) << second.ErrorSoFar();
        EXPECT_NE(answer, kEngineNotRunning);
        EXPECT_LT(waited, milliseconds(1500))
            << "pair " << pair << ": answered after " << waited.count() << " ms";
        ASSERT_NE(second.WaitForExit(seconds(30)), -1);
        // The engine's last client went: it ends by itself before the next pair.
        ASSERT_TRUE(jov::test::WaitFor(
            [&] { return jov::test::ProcessesOfHome(home_, JOV_ENGINE_PROGRAM).empty(); }, seconds(30)));
    }
}

}  // namespace
