// One value into a script: jovsheet called without --watch in a fresh home, where nothing is
// registered and no engine runs, against fake providers on 127.0.0.1. It starts every program
// the formula needs (registering each from the build folder as an installer would), waits until
// the cells have their answers, prints them and ends with its status.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/client/engine_ids.h"
#include "platform/com/com_runtime.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/provider_answers.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

class OneShotRoadTest : public ::testing::Test {
  protected:
    void SetUp() override { home_ = jov::test::TestHome(); }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        // What COM started for the test ends with it.
        for (const char* program : {"jovEng1", "jov2Bridge"})
            if (const pid_t pid = jov::test::ProcessOfThisHome(program, home_); pid > 0)
                jov::test::EndEngine(pid);
    }

    // jovsheet as typed in a terminal: run to its end.
    static jov::test::ProgramRun OneShot(const std::vector<std::string>& arguments,
                                         std::chrono::seconds limit = 120s) {
        return jov::test::RunToEnd(JOVSHEET_PROGRAM, arguments, "", limit);
    }
    std::string EngineLog() const { return jov::test::ReadTextFile(home_ / "data" / "jovEng1.log"); }
    std::string Diagnosis(const jov::test::ProgramRun& run) const {
        return "status " + std::to_string(run.status) + "\njovsheet printed:\n" + run.out + "\n[stderr]\n" +
               run.err + "\nengine:\n" + EngineLog();
    }

    std::filesystem::path home_;
};

class OneShotHistoryRoadTest : public OneShotRoadTest {
  protected:
    OneShotHistoryRoadTest() : yahoo_(jov::test::FakeHttpServer::Scheme::Https) {}
    void SetUp() override {
        OneShotRoadTest::SetUp();
        // The provider answers after a while, as one over the network does.
        HttpAnswer chart = HttpAnswer::Text(200, jov::test::ReadTestDataFile("yahoo/chart_ibm_daily.json"),
                                            {{"Content-Type", "application/json"}});
        chart.delay = 2s;
        yahoo_.Route("/v8/finance/chart/IBM", chart);
        yahoo_.Route("/v8/finance/chart/TEST",
                     HttpAnswer::Text(200, jov::test::ReadTestDataFile("yahoo/chart_test_daily.json"),
                                      {{"Content-Type", "application/json"}}));
        ASSERT_TRUE(jov::test::UseFakeYahooHistory(yahoo_.BaseUrl(), jov::test::TestPki().caFile));
    }

    jov::test::FakeHttpServer yahoo_;
};

TEST_F(OneShotHistoryRoadTest, ACloseInAFreshHomeStartsWhatItNeedsAndPrintsTheClose) {
    const jov::test::ProgramRun run = OneShot({"=jovhClose(\"IBM\",DATE(2024,3,1),\"YAHOO\")"});
    EXPECT_TRUE(run.Ended(0)) << Diagnosis(run);
    EXPECT_EQ(run.out, "188.2\n") << Diagnosis(run);
    // The engine was registered from the build folder, as its installer would.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    std::filesystem::path server;
    EXPECT_EQ(jov::com::LocalServerPath(CLSID_jovEng1Document, server), S_OK);
    EXPECT_EQ(server, std::filesystem::path(JOV_ENGINE_PROGRAM));
    CoUninitialize();
    // Its log names the history source by its name.
    EXPECT_NE(EngineLog().find("YAHOO history: "), std::string::npos) << EngineLog();
}

TEST_F(OneShotHistoryRoadTest, DatesArithmeticAndReferencesFeedTheFormula) {
    const jov::test::ProgramRun run =
        OneShot({"=DATE(2024,3,1)", "=A1+1", "=jovhClose(\"IBM\",A2-1,\"YAHOO\")"});
    EXPECT_TRUE(run.Ended(0)) << Diagnosis(run);
    EXPECT_EQ(run.out, "A1\t45352\nA2\t45353\nA3\t188.2\n") << Diagnosis(run);
}

// As in Excel, a formula may read a cell typed below it: A1 takes the date once A2 is entered,
// not the empty cell's 0, and the close is asked for that date.
TEST_F(OneShotHistoryRoadTest, AFormulaReadsTheDateTypedBelowIt) {
    const jov::test::ProgramRun run = OneShot({"=A2", "=DATE(2024,3,1)", "=jovhClose(\"IBM\",A1,\"YAHOO\")"});
    EXPECT_TRUE(run.Ended(0)) << Diagnosis(run);
    EXPECT_EQ(run.out, "A1\t45352\nA2\t45352\nA3\t188.2\n") << Diagnosis(run);
}

TEST_F(OneShotHistoryRoadTest, AnIndicatorIsPrintedOnceComputed) {
    // Closes 1 to 30: the 3-bar average of the newest bar is 29.
    const jov::test::ProgramRun run = OneShot({"=jovxhSMA(\"TEST\",-1,3,\"YAHOO\")"});
    EXPECT_TRUE(run.Ended(0)) << Diagnosis(run);
    EXPECT_EQ(run.out, "29\n") << Diagnosis(run);
}

TEST_F(OneShotHistoryRoadTest, AMistypedFormulaShowsExcelsErrorWithItsReason) {
    const jov::test::ProgramRun run =
        OneShot({"=jovhClose(\"IBM\",DATE(2024,3),\"YAHOO\")", "=jovhClose(\"IBM\",\"soon\"+1,\"YAHOO\")",
                 "=jovhClos(\"IBM\",45352,\"YAHOO\")"});
    EXPECT_TRUE(run.Ended(0)) << Diagnosis(run);
    EXPECT_EQ(run.out, "A1\t#VALUE!\nA2\t#VALUE!\nA3\t#NAME?\n") << Diagnosis(run);
    EXPECT_NE(run.err.find("A1: DATE takes 3 arguments"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("A2: the text \"soon\" is not a number"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("A3: no function jovhClos"), std::string::npos) << run.err;
}

// Twelve one-shots started together in a fresh home: they race to register and start the
// programs, and some ask before the engine's historic thread can answer. Each waits for the
// close the provider sent and prints it, never a value nobody sent. Ten rounds, each in a
// fresh home of its own.
class OneShotsTogetherRoadTest : public OneShotHistoryRoadTest, public ::testing::WithParamInterface<int> {};

TEST_P(OneShotsTogetherRoadTest, EveryOneShotPrintsTheProvidersClose) {
    constexpr int kTogether = 12;
    std::vector<std::unique_ptr<ProgramProcess>> sheets;
    for (int i = 0; i < kTogether; ++i)
        sheets.push_back(std::make_unique<ProgramProcess>(
            JOVSHEET_PROGRAM, std::vector<std::string>{"=jovhClose(\"IBM\",45352,\"YAHOO\")"}));
    for (int i = 0; i < kTogether; ++i) {
        const std::string out = sheets[i]->ReadToEnd(120s);
        const int status = sheets[i]->WaitForExit(10s);
        EXPECT_EQ(out, "188.2\n") << "one-shot " << i << ", status " << status << "\n[stderr]\n"
                                  << sheets[i]->ErrorSoFar() << "\nengine:\n"
                                  << EngineLog();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "one-shot " << i << ": " << status;
    }
}

INSTANTIATE_TEST_SUITE_P(Rounds, OneShotsTogetherRoadTest, ::testing::Range(0, 10));

class OneShotEodhdRoadTest : public OneShotRoadTest {
  protected:
    void SetUp() override {
        OneShotRoadTest::SetUp();
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        eodhd_.Route("/api/real-time/AAPL.US",
                     HttpAnswer::Text(200, jov::test::EodhdRealTimeCsv({{"AAPL.US", "190.25"}})));
        // A provider that takes the request and never answers it in time.
        HttpAnswer stalled = HttpAnswer::Text(200, jov::test::EodhdRealTimeCsv({{"MSFT.US", "401.5"}}));
        stalled.delay = 60s;
        eodhd_.Route("/api/real-time/MSFT.US", stalled);
        // What the EODHD database's updater asks for a symbol's fundamentals.
        eodhd_.Route("/api/user/",
                     HttpAnswer::Text(200, jov::test::ReadTestDataFile("eodhd/user_account.json")));
        eodhd_.Route("/api/exchanges-list/",
                     HttpAnswer::Text(200, jov::test::ReadTestDataFile("eodhd/exchanges_list.json")));
        eodhd_.Route(
            "/api/exchange-symbol-list/US",
            HttpAnswer::Text(200, R"([{"Code":"TEST","Name":"Test Company Inc","Country":"USA",)"
                                  R"("Exchange":"NASDAQ","Currency":"USD","Type":"Common Stock"}])"));
        eodhd_.Route("/api/fundamentals/TEST.US",
                     HttpAnswer::Text(200, jov::test::ReadTestDataFile("eodhd/fundamentals_test_us.json")));
        eodhd_.SetFallback([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(200, "[]"); });
        ASSERT_TRUE(jov::test::UseFakeEodhd(eodhd_.BaseUrl(), L"eodhd-one-shot-key", 1));
    }

    jov::test::FakeHttpServer eodhd_;
};

TEST_F(OneShotEodhdRoadTest, AQuotePrintsThePriceOnceTheProviderAnswered) {
    const jov::test::ProgramRun run = OneShot({"=jovPrice(\"AAPL\",\"EODHD\")"});
    EXPECT_TRUE(run.Ended(0)) << Diagnosis(run);
    EXPECT_EQ(run.out, "190.25\n") << Diagnosis(run);
}

// Arithmetic on the quote shows #VALUE! until the provider answered: the run waits past it.
TEST_F(OneShotEodhdRoadTest, ArithmeticOnAQuotePrintsOnceThePriceCame) {
    const jov::test::ProgramRun run = OneShot({"=jovPrice(\"AAPL\",\"EODHD\")*2"});
    EXPECT_TRUE(run.Ended(0)) << Diagnosis(run);
    EXPECT_EQ(run.out, "380.5\n") << Diagnosis(run);
    EXPECT_EQ(run.err, "") << Diagnosis(run);
}

TEST_F(OneShotEodhdRoadTest, AFundamentalWaitsForTheUpdatedDatabase) {
    // The latest quarter's total assets: the statement is fetched with the symbol's fundamentals
    // and stored by the updater.
    const jov::test::ProgramRun run = OneShot({"=jovhbsqTotalAssets(\"TEST.US\",-1,\"EODHD\")"});
    EXPECT_TRUE(run.Ended(0)) << Diagnosis(run);
    EXPECT_EQ(run.out, "337411000000\n") << Diagnosis(run);
}

TEST_F(OneShotEodhdRoadTest, AProviderThatNeverAnswersEndsWithTheCellAfterTheTimeOut) {
    const auto start = std::chrono::steady_clock::now();
    const jov::test::ProgramRun run = OneShot({"--timeout", "5", "=jovPrice(\"MSFT\",\"EODHD\")"}, 60s);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(run.Ended(1)) << Diagnosis(run);
    EXPECT_TRUE(run.out == "Busy...\n" || run.out == "#jov\n") << Diagnosis(run);
    EXPECT_NE(run.err.find("no answer within 5 s"), std::string::npos) << run.err;
    EXPECT_GE(took, 5s);
    EXPECT_LT(took, 30s);
}

}  // namespace
