// Scripts on Linux reach jovCom as scripts on Windows do: a Python script of a few lines with the
// module jov, and jovcall from a terminal, in a fresh home where nothing is registered, against
// fake providers on 127.0.0.1. jovCom is registered from the build folder by the first creation,
// and starts (and registers) the engine as every client does; it ends with its script, however
// the script ends.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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
    // it loads when this build has them. The program and its arguments.
    static std::pair<std::string, std::vector<std::string>> PythonCommand(const std::string& body) {
        const std::string preload = JOV_PYTHON_PRELOAD;
        if (preload.empty()) return {PYTHON3_PROGRAM, {"-c", PythonScript(body)}};
        return {"/usr/bin/env",
                {"LD_PRELOAD=" + preload, "ASAN_OPTIONS=detect_leaks=0", PYTHON3_PROGRAM, "-c",
                 PythonScript(body)}};
    }
    static jov::test::ProgramRun Python(const std::string& body) {
        const auto [program, arguments] = PythonCommand(body);
        return Run(program, arguments);
    }
    // The script as a process of its own that the test can stop or kill.
    static std::unique_ptr<ProgramProcess> StartPython(const std::string& body) {
        const auto [program, arguments] = PythonCommand(body);
        return std::make_unique<ProgramProcess>(program, arguments);
    }
    bool NoJovComWithin(std::chrono::seconds limit) const {
        return jov::test::WaitFor([&] { return jov::test::ProcessOfThisHome("jovCom", home_) == 0; }, limit);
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

// A damaged settings file that a script is the first to open is kept aside, as every program
// keeps it, and the script's user hears of it: jovcall on standard error, a Python script as a
// warning. The object is had all the same.
TEST_F(ScriptClientRoadTest, ADamagedSettingsFileThatAScriptFindsIsReported) {
    const std::string notice =
        "Settings file damaged; kept as " + (home_ / "config" / "registry.sqlite").string();
    jov::test::DamageSettingsFile();
    const jov::test::ProgramRun call = Jovcall({"jovCom.jovAPI", "jovNoSuchMethod"});
    EXPECT_TRUE(call.Ended(1)) << call.err;
    EXPECT_NE(call.err.find("jovcall: " + notice), std::string::npos) << call.err;
    EXPECT_NE(call.err.find("has no method jovNoSuchMethod"), std::string::npos) << call.err;

    jov::test::DamageSettingsFile();
    const jov::test::ProgramRun python = Python("api = jov.create(\"jovCom.jovAPI\")\nprint(\"created\")\n");
    EXPECT_TRUE(python.Ended(0)) << python.err;
    EXPECT_EQ(python.out, "created\n");
    EXPECT_NE(python.err.find("RuntimeWarning: " + notice), std::string::npos) << python.err;
}

// Output that cannot be written (a full disk) is no success for any command, and says so.
TEST_F(ScriptClientRoadTest, OutputThatCannotBeWrittenIsNoSuccessAndSaysSo) {
    const struct {
        std::string command;
        const char* program;
    } cases[] = {
        {std::string(JOVSHEET_PROGRAM) + " '=1+1' '=A1*3'", "jovsheet"},
        {std::string(JOVSHEET_PROGRAM) + " --watch '=1+1'", "jovsheet"},
        {std::string(JOVSHEET_PROGRAM) + " --help", "jovsheet"},
        {std::string(JOVSETTINGS_PROGRAM) + " get 254", "jovsettings"},
        {std::string(JOVSETTINGS_PROGRAM) + " list", "jovsettings"},
        {std::string(JOVCALL_PROGRAM) + " jovCom.jovAPI jovDayValue jovPrice AAPL EODHD ?", "jovcall"},
        {std::string(JOVCALL_PROGRAM) + " --help", "jovcall"},
    };
    for (const auto& c : cases) {
        const jov::test::ProgramRun run = Run("/bin/sh", {"-c", c.command + " > /dev/full"});
        EXPECT_TRUE(run.Ended(1)) << c.command << ": " << run.status << "\n" << run.err;
        EXPECT_NE(run.err.find(std::string(c.program) + ": the output cannot be written any more"),
                  std::string::npos)
            << c.command << ": " << run.err;
    }
}

// An unknown symbol: the cell shows #N/A, and the README's script loop ("ask again while 2")
// ends on 10, "no value", instead of spinning for ever.
TEST_F(ScriptClientRoadTest, AValueThatCannotComeAnswersNoValueInsteadOfBusy) {
    eodhd_.Route("/api/real-time/NOPE.US",
                 HttpAnswer::Text(200,
                                  "code,timestamp,gmtoffset,open,high,low,close,volume,"
                                  "previousClose,change,change_p\n"
                                  "NOPE.US,NA,0,NA,NA,NA,NA,NA,NA,NA,NA\n"));
    const jov::test::ProgramRun run = Python(
        "api = jov.create(\"jovCom.jovAPI\")\n"
        "for attempt in range(120):\n"
        "    status, price = api.jovDayValue(\"jovPrice\", \"NOPE\", \"EODHD\", jov.OUT)\n"
        "    if status != 2:\n"
        "        break\n"
        "    time.sleep(0.5)\n"
        "print(status, price)\n");
    EXPECT_TRUE(run.Ended(0)) << run.err << Logs();
    EXPECT_EQ(run.out, "10 0.0\n") << run.err << Logs();
    const jov::test::ProgramRun sheet =
        jov::test::RunToEnd(JOVSHEET_PROGRAM, {"=jovPrice(\"NOPE\",\"EODHD\")"}, "", 120s);
    EXPECT_EQ(sheet.out, "#N/A\n") << "the cell's text for the same answer";
    const jov::test::ProgramRun call =
        Jovcall({"jovCom.jovAPI", "jovDayValue", "jovPrice", "NOPE", "EODHD", "?"});
    EXPECT_EQ(call.out, "10\n0\n") << call.err;
}

// Scripts started together on a fresh installation: each registers jovCom as it finds it missing
// while the others look it up, and every one of them gets its object and an answer.
TEST_F(ScriptClientRoadTest, ScriptsStartedTogetherOnAFreshInstallationAllGetTheirObject) {
    constexpr int kScripts = 24;
    std::vector<std::unique_ptr<ProgramProcess>> calls;
    for (int i = 0; i < kScripts; ++i)
        calls.push_back(std::make_unique<ProgramProcess>(
            JOVCALL_PROGRAM,
            std::vector<std::string>{"jovCom.jovAPI", "jovDayValue", "jovPrice", "AAPL", "EODHD", "?"}));
    for (int i = 0; i < kScripts; ++i) {
        ProgramProcess& call = *calls[static_cast<std::size_t>(i)];
        const std::string out = call.ReadToEnd(120s);
        const int status = call.WaitForExit(10s);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "script " << i << ": " << call.ErrorSoFar() << Logs();
        // Answered (0), or busy (2) while the engine's first poll is on its way.
        EXPECT_TRUE(out == "0\n190.25\n" || out.rfind("2\n", 0) == 0) << "script " << i << ": " << out;
    }
}

// The engine stops answering (SIGSTOP) while a script waits in a call, and the script is killed:
// its jovCom, which served that script alone, ends within seconds instead of waiting out the
// call; and one whose script was killed while its object was still being made ends too.
TEST_F(ScriptClientRoadTest, AScriptKilledInTheMiddleOfACallLeavesNoJovCom) {
    const std::filesystem::path go = home_ / "go";
    const std::unique_ptr<ProgramProcess> script = StartPython(
        "import os\n"
        "api = jov.create(\"jovCom.jovAPI\")\n"
        "print(api.jovDayValue(\"jovPrice\", \"AAPL\", \"EODHD\", jov.OUT)[0], flush=True)\n"
        "while not os.path.exists(\"" +
        go.string() +
        "\"):\n"
        "    time.sleep(0.05)\n"
        "print(\"calling\", flush=True)\n"
        "api.jovDayValue(\"jovPrice\", \"AAPL\", \"EODHD\", jov.OUT)\n");
    ASSERT_FALSE(script->ReadLine(120s).empty()) << script->ErrorSoFar() << Logs();
    const pid_t engine = jov::test::ProcessOfThisHome("jovEng1", home_);
    ASSERT_NE(engine, 0);
    ASSERT_NE(jov::test::ProcessOfThisHome("jovCom", home_), 0);
    ASSERT_EQ(kill(engine, SIGSTOP), 0);
    std::ofstream(go.string()) << "go\n";
    ASSERT_EQ(script->ReadLine(30s), "calling") << script->ErrorSoFar();
    std::this_thread::sleep_for(1s);  // the call is out and waits on the stopped engine
    script->Signal(SIGKILL);
    script->WaitForExit(10s);
    EXPECT_TRUE(NoJovComWithin(10s)) << "jovCom outlived its script\n" << Logs();

    // Killed while it waits for its object: the engine keeps the new jovCom from serving it.
    const std::unique_ptr<ProgramProcess> creating =
        StartPython("api = jov.create(\"jovCom.jovAPI\")\nprint(\"created\", flush=True)\n");
    ASSERT_TRUE(jov::test::WaitFor([&] { return jov::test::ProcessOfThisHome("jovCom", home_) != 0; }, 60s));
    std::this_thread::sleep_for(1s);
    creating->Signal(SIGKILL);
    creating->WaitForExit(10s);
    // The new jovCom waits out its sign-on with the engine first (the call time-out), then goes
    // unclaimed.
    EXPECT_TRUE(NoJovComWithin(150s)) << "an unclaimed jovCom stayed\n" << Logs();
    kill(engine, SIGCONT);
}

}  // namespace
