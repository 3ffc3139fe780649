// Scripts on Linux reach jovCom as scripts on Windows do: a Python script of a few lines with the
// module jov, and jovcall from a terminal, in a fresh home where nothing is registered, against
// fake providers on 127.0.0.1. jovCom is registered from the build folder by the first creation,
// and starts (and registers) the engine as every client does.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// A script as a user keeps it: the module's folder put on the path as the README shows.
std::string PythonScript(const std::string& body) {
    return "import sys, time\nsys.path.insert(0, \"" + std::string(JOV_PYTHON_DIR) + "\")\nimport jov\n" +
           body;
}

class ScriptClientRoadTest : public ::testing::Test {
  protected:
    ScriptClientRoadTest() : yahoo_(jov::test::FakeHttpServer::Scheme::Https) {}
    void SetUp() override {
        home_ = jov::test::TestHome();
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        eodhd_.Route("/api/real-time/AAPL.US",
                     HttpAnswer::Text(200, jov::test::EodhdRealTimeCsv({{"AAPL.US", "190.25"}})));
        yahoo_.Route("/v8/finance/chart/IBM",
                     HttpAnswer::Text(200, jov::test::ReadTestDataFile("yahoo/chart_ibm_daily.json"),
                                      {{"Content-Type", "application/json"}}));
        ASSERT_TRUE(jov::test::UseFakeYahooHistory(yahoo_.BaseUrl(), jov::test::TestPki().caFile));
        ASSERT_TRUE(jov::test::UseFakeEodhd(eodhd_.BaseUrl(), L"eodhd-script-key", 1));
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        for (const char* program : {"jovCom", "jovEng1", "jov2Bridge"})
            while (const pid_t pid = jov::test::ProcessOfThisHome(program, home_)) jov::test::EndEngine(pid);
    }

    static jov::test::ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments,
                                     std::chrono::seconds limit = 120s) {
        return jov::test::RunToEnd(program, arguments, "", limit);
    }
    // The interpreter is not built with the sanitizers: it gets their runtimes for the library
    // it loads when this build has them.
    static jov::test::ProgramRun Python(const std::string& body) {
        const std::string preload = JOV_PYTHON_PRELOAD;
        if (preload.empty()) return Run(PYTHON3_PROGRAM, {"-c", PythonScript(body)});
        return Run("/usr/bin/env", {"LD_PRELOAD=" + preload, "ASAN_OPTIONS=detect_leaks=0", PYTHON3_PROGRAM,
                                    "-c", PythonScript(body)});
    }
    static jov::test::ProgramRun Jovcall(const std::vector<std::string>& arguments) {
        return Run(JOVCALL_PROGRAM, arguments);
    }
    std::string Logs() const {
        return jov::test::ReadTextFile(home_ / "data" / "jovCom.log") +
               jov::test::ReadTextFile(home_ / "data" / "jovEng1.log");
    }

    std::filesystem::path home_;
    jov::test::FakeHttpServer eodhd_;
    jov::test::FakeHttpServer yahoo_;
};

TEST_F(ScriptClientRoadTest, APythonScriptPrintsThePriceFromEodhd) {
    const jov::test::ProgramRun run = Python(
        "api = jov.create(\"jovCom.jovAPI\")\n"
        "for attempt in range(120):\n"
        "    status, price = api.jovDayValue(\"jovPrice\", \"AAPL\", \"EODHD\", jov.OUT)\n"
        "    if status == 0:\n"
        "        break\n"
        "    time.sleep(0.5)\n"
        "print(status, price)\n");
    EXPECT_TRUE(run.Ended(0)) << run.err << Logs();
    EXPECT_EQ(run.out, "0 190.25\n") << run.err << Logs();
}

TEST_F(ScriptClientRoadTest, JovcallPrintsAStoredHistoryValue) {
    // A sheet stores the close and keeps the engine running.
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovhClose(\"IBM\",45352,\"YAHOO\")"});
    ASSERT_TRUE(watch.WaitForLine("A1\t188.2", 120s)) << watch.OutputSoFar() << watch.ErrorSoFar() << Logs();
    const jov::test::ProgramRun run =
        Jovcall({"jovCom.jovAPI", "jovHistValue", "jovhClose", "IBM", "45352", "YAHOO", "?"});
    EXPECT_TRUE(run.Ended(0)) << run.err << Logs();
    EXPECT_EQ(run.out, "0\n188.2\n") << run.err << Logs();
    // The same by date, and a 2-D array where a date belongs.
    EXPECT_EQ(
        Jovcall({"jovCom.jovAPI", "jovHistValue", "jovhClose", "IBM", "date:2024-03-01", "YAHOO", "?"}).out,
        "0\n188.2\n");
    watch.Signal(SIGTERM);
    watch.WaitForExit(10s);
}

TEST_F(ScriptClientRoadTest, AMethodThatDoesNotExistOrArgumentsOfTheWrongKindFailClearly) {
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        {{"jovCom.jovAPI", "jovNoSuchValue", "x"}, "jovCom.jovAPI has no method jovNoSuchValue"},
        {{"jovCom.jovAPI", "jovDayValue", "jovPrice", "AAPL", "EODHD"},
         "jovDayValue of jovCom.jovAPI does not take 3 arguments"},
        {{"jovCom.jovAPI", "jovHistValue", "jovhClose", "IBM", "[1,2;3,4]", "YAHOO", "?"},
         "argument 3 of jovHistValue is not of the kind the method takes"},
        {{"Nobody.Here", "Anything"}, "no class is registered as Nobody.Here"},
    };
    for (const auto& c : cases) {
        const jov::test::ProgramRun run = Jovcall(c.arguments);
        EXPECT_TRUE(run.Ended(1)) << c.arguments[1] << ": " << run.status;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
    EXPECT_TRUE(Jovcall({"jovCom.jovAPI"}).Ended(2));
    const jov::test::ProgramRun python = Python(
        "api = jov.create(\"jovCom.jovAPI\")\n"
        "try:\n"
        "    api.jovHistValue(\"jovhClose\", \"IBM\", [[1, 2]], \"YAHOO\", jov.OUT)\n"
        "except jov.JovError as error:\n"
        "    print(error)\n"
        "    sys.exit(1)\n");
    EXPECT_TRUE(python.Ended(1)) << python.err;
    EXPECT_NE(python.out.find("argument 3 of jovHistValue is not of the kind the method takes"),
              std::string::npos)
        << python.out << python.err;
}

}  // namespace
