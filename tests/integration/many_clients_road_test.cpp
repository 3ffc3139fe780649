// Many clients at once, as users start them: twenty `jovsheet --watch` started together, with
// the engine running and without, formulas on the command line and typed on standard input.
// They start exactly one engine between them and a bridge each (the bridge's class is single
// use), every cell shows the provider's price within seconds, and when the sheets end, their
// bridges and the engine they started end too; watches that join while the provider's first
// answer is held back get it and every later one. The provider is a fake EODHD on 127.0.0.1.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/integration/sheet_watch.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::ProgramProcess;
using jov::test::SheetWatch;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 20;
constexpr int kRounds = 10;
// Every cell shows the provider's price this soon after the sheets started. The sanitizers'
// programs run several times slower, and a full parallel suite loads the machine besides.
#if defined(__SANITIZE_ADDRESS__)
constexpr milliseconds kAnswerLimit{10000};
#else
constexpr milliseconds kAnswerLimit{5000};
#endif

// A symbol of its own for every client of every round: a quote that an earlier round left in
// the engine shows nothing but this round's price.
std::string PriceFormula(int round, int client) {
    const std::string symbol{'S', static_cast<char>('A' + round), static_cast<char>('A' + client)};
    return "=jovPrice(\"" + symbol + "\",\"EODHD\")";
}

class ManyClientsRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(jov::test::UseFakeEodhd(provider_.BaseUrl(), L"eodhd-many-clients-key", 1));
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
    }
    void TearDown() override {
        if (engine_) {
            engine_->Signal(SIGKILL);
            engine_->WaitForExit(seconds(10));
        }
        unsetenv("JOV_TEST_POLL_SECONDS");
    }

    std::vector<pid_t> Running(const char* program) const {
        return jov::test::ProcessesOfHome(home_, program);
    }
    std::size_t EngineStarts() const {
        std::istringstream in(jov::test::ReadTextFile(home_ / "engine.starts"));
        std::size_t starts = 0;
        for (long pid = 0; in >> pid;) ++starts;
        return starts;
    }

    // The first start of each program registers what it serves, as its installer would (the
    // loader, the bridge beside it): one call does it, as a user's first `jovsheet` does. The
    // rounds start their sheets on a machine where that has happened.
    void FirstStartsOfThePrograms() {
        ProgramProcess first(JOV_SHEET_PROGRAM, {"=jovPrice(\"SZZ\",\"EODHD\")"});
        EXPECT_EQ(first.ReadLine(seconds(60)), provider_.Price()) << first.ErrorSoFar();
        ASSERT_NE(first.WaitForExit(seconds(60)), -1);
        ASSERT_TRUE(jov::test::WaitFor([&] { return Running(JOV_BRIDGE_PROGRAM).empty(); }, seconds(30)));
    }

    // The engine in the foreground, as `make run` starts it, printing to `output`; then the
    // programs' first starts.
    void StartEngineAsMakeRunDoes(const std::filesystem::path& output) {
        engine_ =
            std::make_unique<ProgramProcess>(JOV_ENGINE_PROGRAM, std::vector<std::string>{}, output.string());
        ASSERT_TRUE(jov::test::WaitFor(
            [&] { return jov::test::ReadTextFile(output).find("Crash Reporting") != std::string::npos; }));
        FirstStartsOfThePrograms();
    }

    // One round: the clients start together, half with the formula on the command line, half
    // typing it; every cell shows the price within the limit and nothing the provider did not
    // send; each client has a bridge of its own. Then they end, and so do their bridges.
    void Round(int round, const std::string& price) {
        SCOPED_TRACE("round " + std::to_string(round));
        provider_.SetPrice(price);
        std::vector<std::unique_ptr<SheetWatch>> watches;
        const auto started = Clock::now();
        for (int client = 0; client < kClients; ++client)
            watches.push_back(std::make_unique<SheetWatch>(
                JOV_SHEET_PROGRAM, std::vector<std::string>{PriceFormula(round, client)},
                client % 2 == 0 ? SheetWatch::Input::CommandLine : SheetWatch::Input::StandardInput));
        milliseconds slowest{0};
        for (auto& watch : watches) {
            const auto left =
                std::chrono::duration_cast<milliseconds>(kAnswerLimit - (Clock::now() - started));
            EXPECT_TRUE(watch->WaitUntil("A1", price, std::max(left, milliseconds(0))))
                << "answered only after "
                << std::chrono::duration_cast<milliseconds>(Clock::now() - started).count()
                << " ms, if at all\n"
                << watch->Transcript();
            slowest = std::max(slowest, std::chrono::duration_cast<milliseconds>(Clock::now() - started));
        }
        std::printf("round %d: every cell answered within %lld ms\n", round,
                    static_cast<long long>(slowest.count()));
        for (auto& watch : watches) {
            // Also what comes after the price (a cell that fell back to 0 or an error).
            watch->Read(milliseconds(0));
            EXPECT_TRUE(watch->TextsOtherThan({"#jov", "Busy...", price}).empty()) << watch->Transcript();
        }
        EXPECT_EQ(Running(JOV_BRIDGE_PROGRAM).size(), static_cast<std::size_t>(kClients))
            << "one bridge per client";
        for (auto& watch : watches) watch->Process().Signal(SIGTERM);
        for (auto& watch : watches) EXPECT_NE(watch->Process().WaitForExit(seconds(15)), -1);
        watches.clear();
        EXPECT_TRUE(jov::test::WaitFor([&] { return Running(JOV_BRIDGE_PROGRAM).empty(); }, seconds(15)))
            << Running(JOV_BRIDGE_PROGRAM).size() << " bridges outlived their clients";
    }

    std::filesystem::path home_;
    jov::test::EodhdQuoteFake provider_;
    std::unique_ptr<ProgramProcess> engine_;
};

// No engine runs: the first clients' activation starts exactly one between them, round after
// round (the engine ends with the last client of each round).
TEST_F(ManyClientsRoadTest, TwentyWatchesStartedTogetherWithoutAnEngine) {
    ASSERT_EQ(jov::test::RegisterEngineForCom(JOV_ENGINE_PROGRAM, home_), S_OK);
    FirstStartsOfThePrograms();
    ASSERT_TRUE(jov::test::WaitFor([&] { return Running(JOV_ENGINE_PROGRAM).empty(); }, seconds(30)));
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        const std::size_t before = EngineStarts();
        Round(round, std::to_string(150 + round) + ".25");
        EXPECT_EQ(EngineStarts(), before + 1) << "one engine per round";
        EXPECT_TRUE(jov::test::WaitFor([&] { return Running(JOV_ENGINE_PROGRAM).empty(); }, seconds(30)))
            << "the engine outlived its clients";
    }
}

// The engine runs as `make run` starts it: every round's clients use it.
TEST_F(ManyClientsRoadTest, TwentyWatchesStartedTogetherWithARunningEngine) {
    const std::filesystem::path output = home_ / "engine.out";
    ASSERT_NO_FATAL_FAILURE(StartEngineAsMakeRunDoes(output));
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        Round(round, std::to_string(170 + round) + ".75");
        EXPECT_EQ(Running(JOV_ENGINE_PROGRAM), std::vector<pid_t>{engine_->Pid()})
            << "no other engine started, and the one running went on; what it printed:\n"
            << jov::test::ReadTextFile(output);
    }
}

// The engine runs; in every round the first watch of a new symbol starts the provider's first
// poll, which the fake holds back for 3 s, and 19 more watches of the same symbol join while it
// is out. Every one of them shows the price when the answer comes, and the price's next move.
TEST_F(ManyClientsRoadTest, WatchesThatJoinWhileTheFirstPollIsHeldBackGetEveryAnswer) {
    constexpr int kJoinRounds = 20;
    constexpr milliseconds kHold{3000};
    ASSERT_NO_FATAL_FAILURE(StartEngineAsMakeRunDoes(home_ / "engine.out"));
    for (int round = 0; round < kJoinRounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string first = std::to_string(120 + round) + ".5";
        const std::string next = std::to_string(120 + round) + ".75";
        const std::string symbol{'J', static_cast<char>('A' + round)};
        const std::string formula = "=jovPrice(\"" + symbol + "\",\"EODHD\")";
        provider_.SetPrice(first);
        const std::size_t heldBefore = provider_.HeldAnswers();
        provider_.HoldNextAnswer(kHold);
        std::vector<std::unique_ptr<SheetWatch>> watches;
        watches.push_back(std::make_unique<SheetWatch>(JOV_SHEET_PROGRAM, std::vector<std::string>{formula},
                                                       SheetWatch::Input::CommandLine));
        // The first poll is out, and held, before the others start.
        ASSERT_TRUE(jov::test::WaitFor([&] { return provider_.HeldAnswers() > heldBefore; }, seconds(30)))
            << watches.front()->Transcript();
        const auto joined = Clock::now();
        for (int client = 1; client < kClients; ++client)
            watches.push_back(std::make_unique<SheetWatch>(
                JOV_SHEET_PROGRAM, std::vector<std::string>{formula},
                client % 2 == 0 ? SheetWatch::Input::CommandLine : SheetWatch::Input::StandardInput));
        for (auto& watch : watches)
            EXPECT_TRUE(watch->WaitUntil("A1", first, seconds(30))) << watch->Transcript();
        const auto waited = [](SheetWatch& watch) {
            const auto& shown = watch.History("A1");
            return std::find(shown.begin(), shown.end(), "Busy...") != shown.end();
        };
        EXPECT_TRUE(std::any_of(watches.begin(), watches.end(), [&](auto& watch) { return waited(*watch); }))
            << "no watch joined while the first poll was out";
        provider_.SetPrice(next);
        for (auto& watch : watches)
            EXPECT_TRUE(watch->WaitUntil("A1", next, seconds(30))) << watch->Transcript();
        std::printf(
            "round %d: every watch showed both prices %lld ms after the last one started\n", round,
            static_cast<long long>(std::chrono::duration_cast<milliseconds>(Clock::now() - joined).count()));
        for (auto& watch : watches) {
            watch->Read(milliseconds(0));
            EXPECT_TRUE(watch->TextsOtherThan({"#jov", "Busy...", first, next}).empty())
                << watch->Transcript();
        }
        for (auto& watch : watches) watch->Process().Signal(SIGTERM);
        for (auto& watch : watches) EXPECT_NE(watch->Process().WaitForExit(seconds(15)), -1);
    }
}

// A home no program has run in yet, in every round: twenty watches started together, while the
// provider's first answer is held back, start one engine between them and register the add-in
// loader and the bridge as their first starts do; each of them gets its loader (its commands
// show), the price and the price's next move. A watch that read another's registration half
// written once went on without the loader, showed "Busy..." and never moved.
TEST_F(ManyClientsRoadTest, WatchesStartedTogetherInAFreshHomeEachGetTheLoaderAndEveryAnswer) {
    constexpr int kFreshRounds = 5;
    for (int round = 0; round < kFreshRounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The round's own home, set as a user sets it: the engine's and the watches' alike.
        home_ = jov::test::TestHome() / ("fresh-" + std::to_string(round));
        std::filesystem::create_directories(home_);
        setenv("JOV_HOME", home_.c_str(), 1);
        const std::string port = std::to_string(jov::test::MarketHoursTimeServerPort());
        for (const std::vector<std::string>& set :
             {std::vector<std::string>{"set", "904", provider_.BaseUrl() + "/"},
              {"set", "TIMESERVERS", "127.0.0.1"},
              {"set", "TIMESERVERPORT", port}})
            ASSERT_TRUE(jov::test::RunToEnd(JOVSETTINGS_PROGRAM, set).Ended(0)) << set[1];
        ASSERT_TRUE(
            jov::test::RunToEnd(JOVSETTINGS_PROGRAM, {"set-secret", "260"}, "eodhd-fresh-key").Ended(0));

        const std::string first = std::to_string(130 + round) + ".5";
        const std::string next = std::to_string(130 + round) + ".75";
        provider_.SetPrice(first);
        provider_.HoldNextAnswer(milliseconds(3000));
        std::vector<std::unique_ptr<SheetWatch>> watches;
        for (int client = 0; client < kClients; ++client)
            watches.push_back(std::make_unique<SheetWatch>(
                JOV_SHEET_PROGRAM, std::vector<std::string>{"=jovPrice(\"FRESH\",\"EODHD\")"},
                SheetWatch::Input::StandardInput));
        for (auto& watch : watches)
            EXPECT_TRUE(watch->WaitUntil("A1", first, seconds(60))) << watch->Transcript();
        provider_.SetPrice(next);
        for (auto& watch : watches)
            EXPECT_TRUE(watch->WaitUntil("A1", next, seconds(30))) << watch->Transcript();
        // The loader answers the ribbon's commands: a sheet without it has none.
        for (auto& watch : watches) watch->Type(":commands");
        for (auto& watch : watches) {
            const auto listed = [&] {
                watch->Read(milliseconds(100));
                const std::vector<std::string>& shown = watch->History("A1");
                return std::find(shown.begin(), shown.end(), "    Refresh All - Refresh all JOV formulae") !=
                       shown.end();
            };
            EXPECT_TRUE(jov::test::WaitFor(listed, seconds(15))) << watch->Transcript();
        }
        EXPECT_EQ(Running(JOV_BRIDGE_PROGRAM).size(), static_cast<std::size_t>(kClients))
            << "one bridge each";
        for (auto& watch : watches) watch->Process().Signal(SIGTERM);
        for (auto& watch : watches) EXPECT_NE(watch->Process().WaitForExit(seconds(15)), -1);
        watches.clear();
        EXPECT_TRUE(jov::test::WaitFor([&] { return Running(JOV_ENGINE_PROGRAM).empty(); }, seconds(30)))
            << "the engine outlived its clients";
        for (const char* program : {JOV_BRIDGE_PROGRAM, JOV_ENGINE_PROGRAM})
            for (pid_t pid : Running(program)) jov::test::EndEngine(pid);
    }
    setenv("JOV_HOME", jov::test::TestHome().c_str(), 1);
}

}  // namespace
