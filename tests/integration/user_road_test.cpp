// The road as a user walks it, every program a real process started as the README says: the
// engine as `make run` starts it, `jovsheet` as typed in a second terminal, nothing registered
// beforehand, a fake EODHD server on 127.0.0.1 as the provider.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "common/client/engine_ids.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/com/local_socket.h"
#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/process_table.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kProviderKey = "eodhd-road-key-5f3a";
constexpr const char* kPriceFormula = "=jovPrice(\"AAPL\",\"EODHD\")";

// EODHD's real-time CSV answer for one symbol.
std::string CsvAnswer(const std::string& price) {
    return "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n"
           "AAPL.US,1700000000,0,189.5,191.25,188.75," +
           price + ",51234567,189,1.1,0.582\n";
}

using jov::test::ProcessOfThisHome;

// Stops a server that COM is starting once it listens where its client waits for it (the socket
// its launcher named, whose name the client removes once it has connected), so that the
// client's first call finds it silent. The name is looked at at once after the stop, before the
// client can go on; the socket's file is there from its bind, a moment before it listens, so a
// server stopped in between (whose client's connect would be refused until it gave up starting
// it) does not count either. Otherwise the stop is let go of and taken again.
bool StopOnceItListensForItsClient(pid_t server) {
    // "<class> <socket>"
    std::string launch = jov::test::EnvironmentOf(server, "JOV_COM_LAUNCH");
    launch.erase(0, launch.find(' ') == std::string::npos ? launch.size() : launch.find(' ') + 1);
    std::error_code ec;
    for (int tries = 0; tries < 20000; ++tries) {
        if (kill(server, SIGSTOP) != 0) return false;
        if (launch.empty()) return true;
        const bool bound = std::filesystem::exists(launch, ec);
        if (bound && jov::test::IsListeningAt(launch)) return true;
        kill(server, SIGCONT);
        // Bound, it listens within microseconds, and its client tries again a millisecond or more
        // after its refused connect: taken again at once.
        if (!bound) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
}

class UserRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        const std::string keyText = kProviderKey;
        ASSERT_TRUE(jov::test::UseFakeEodhd(fake_.BaseUrl(),
                                            std::wstring(keyText.begin(), keyText.end()).c_str(), 1));
        // The shortest poll a user can set is one minute; the engines this test starts inherit
        // the test-only interval of one second.
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        SetPrice("190.25");
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        watch_.reset();
        if (engine_) {
            engine_->Signal(SIGKILL);
            engine_->WaitForExit(seconds(10));
        }
    }

    void SetPrice(const std::string& price) {
        fake_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer(price)));
    }
    std::string EngineOutput() const {
        return jov::test::ReadTextFile(home_ / "engine.out") +
               jov::test::ReadTextFile(home_ / "engine-again.out");
    }

    // `make run`: the engine in the foreground of a terminal of its own.
    void StartEngine(const std::string& output = "engine.out") {
        engine_ = std::make_unique<ProgramProcess>(JOV_ENGINE_PROGRAM, std::vector<std::string>{},
                                                   (home_ / output).string());
        ASSERT_TRUE(engine_->Started());
        ASSERT_TRUE(jov::test::WaitFor([&] {
            return jov::test::ReadTextFile(home_ / output).find("Crash Reporting") != std::string::npos;
        })) << EngineOutput();
    }
    void ShowsThePrice() {
        EXPECT_EQ(watch_->ReadLine(seconds(30)), "#jov") << Diagnosis();
        ASSERT_TRUE(watch_->WaitForLine("A1\t190.25", seconds(30))) << Diagnosis();
    }
    // `jovsheet --watch` with the formula typed on its standard input, which stays open.
    void StartWatch() {
        watch_ = std::make_unique<ProgramProcess>(JOV_SHEET_PROGRAM, std::vector<std::string>{"--watch"});
        ASSERT_TRUE(watch_->Started());
        watch_->WriteInput(std::string(kPriceFormula) + "\n");
    }
    std::string Diagnosis() {
        return "jovsheet printed:\n" +
               (watch_ ? watch_->OutputSoFar() + "\nstandard error:\n" + watch_->ErrorSoFar() : "") +
               "\nengine:\n" + EngineOutput();
    }

    std::filesystem::path home_;
    jov::test::FakeHttpServer fake_;
    std::unique_ptr<ProgramProcess> engine_;
    std::unique_ptr<ProgramProcess> watch_;
};

TEST_F(UserRoadTest, WatchShowsBusyThenThePriceThenItsChange) {
    StartEngine();
    StartWatch();
    // The formula's first answer: its RTD topic has no data yet. Then the engine's answers.
    EXPECT_EQ(watch_->ReadLine(seconds(30)), "#jov") << Diagnosis();
    // "Busy..." until the provider's first answer; a busy machine may refresh the cell only once
    // the price is there.
    std::string line = watch_->ReadLine(seconds(30));
    if (line == "A1\tBusy...") line = watch_->ReadLine(seconds(30));
    ASSERT_EQ(line, "A1\t190.25") << Diagnosis();
    SetPrice("191.5");
    ASSERT_EQ(watch_->ReadLine(seconds(30)), "A1\t191.5") << Diagnosis();

    watch_->Signal(SIGTERM);
    const int status = watch_->WaitForExit(seconds(10));
    ASSERT_NE(status, -1) << "jovsheet did not end on SIGTERM";
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(watch_->OutputSoFar().find(kProviderKey), std::string::npos);
    EXPECT_EQ(watch_->ErrorSoFar().find(kProviderKey), std::string::npos);
    EXPECT_EQ(EngineOutput().find(kProviderKey), std::string::npos);
    // The source's own status lines reach the engine's terminal under its name.
    EXPECT_NE(EngineOutput().find(" EODHD: "), std::string::npos) << EngineOutput();
}

// The engine dies while a price is watched: the cell says that no engine runs, not the old
// price; a new engine started by the user brings the price back without a new jovsheet.
TEST_F(UserRoadTest, WatchedCellFollowsTheEngineAwayAndBack) {
    StartEngine();
    StartWatch();
    ShowsThePrice();
    engine_->Signal(SIGKILL);
    ASSERT_NE(engine_->WaitForExit(seconds(10)), -1);
    ASSERT_TRUE(watch_->WaitForLine("A1\t#ENGINE_NOT_RUNNING", seconds(5))) << Diagnosis();

    SetPrice("191.5");
    StartEngine("engine-again.out");
    ASSERT_TRUE(watch_->WaitForLine("A1\t191.5", seconds(30))) << Diagnosis();
}

// The bridge dies while a price is watched: the cell shows an error text instead of the price
// that no longer moves, then the price again within 5 s through a new bridge, with no new formula.
TEST_F(UserRoadTest, WatchedCellComesBackByItselfWhenTheBridgeDies) {
    StartEngine();
    StartWatch();
    ShowsThePrice();
    const pid_t bridge = ProcessOfThisHome("jov2Bridge", home_);
    ASSERT_GT(bridge, 0);
    ASSERT_EQ(kill(bridge, SIGKILL), 0);
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(watch_->WaitForLine("A1\t#N/A", seconds(5))) << Diagnosis();
    const auto left = seconds(5) - (std::chrono::steady_clock::now() - killed);
    EXPECT_TRUE(watch_->WaitForLine("A1\t190.25", std::chrono::duration_cast<milliseconds>(left)))
        << Diagnosis();
    const pid_t again = ProcessOfThisHome("jov2Bridge", home_);
    EXPECT_GT(again, 0);
    EXPECT_NE(again, bridge);
}

// `jovsheet --watch | head -2`: once the reader has its lines and ends, the watch ends with it
// (and its bridge), whether or not a value moves again; ending so needs no word.
TEST_F(UserRoadTest, AWatchWhoseReaderEndsEndsWithIt) {
    StartEngine();
    StartWatch();
    ShowsThePrice();
    ASSERT_GT(ProcessOfThisHome("jov2Bridge", home_), 0);
    watch_->CloseOutput();
    const int status = watch_->WaitForExit(seconds(10));
    ASSERT_NE(status, -1) << "jovsheet went on watching for nobody\n" << Diagnosis();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(watch_->ErrorSoFar(), "");
    EXPECT_TRUE(jov::test::WaitFor([&] { return ProcessOfThisHome("jov2Bridge", home_) == 0; }));
}

// The README's and `jovsheet --help`'s examples, on a fresh install without provider keys.
TEST_F(UserRoadTest, ReadmeExamplesAnswerAsShown) {
    const char* convert = "=jov2OptionSymbolConvert(\"AAPL240119C00150000\",\"YAHOO\",\"IB\")";
    {
        ProgramProcess call(JOV_SHEET_PROGRAM, {convert});
        EXPECT_EQ(call.ReadLine(seconds(30)), "AAPL  240119C00150000[SMART,OPT,USD]") << call.ErrorSoFar();
    }
    {
        ProgramProcess help(JOV_SHEET_PROGRAM, {"--help"});
        const std::string& text = help.ReadToEnd(seconds(10));
        EXPECT_NE(text.find(std::string("example: jovsheet '") + convert + "'"), std::string::npos) << text;
        EXPECT_NE(text.find("prints AAPL  240119C00150000[SMART,OPT,USD]"), std::string::npos) << text;
    }
    {
        CGlobalOptions options;
        options.Initialize();
        options.SetStringOption(260, L"");
    }
    StartEngine();
    struct Example {
        const char* formula;
        const char* answer;
    };
    for (const Example& example : {Example{kPriceFormula, "A1\t#SOURCE_NOT_SUBSCRIBED"},
                                   Example{"=jovPrice(\"MSFT\",\"YAHOO\")", "A1\t#INVALID_DATASOURCE"}}) {
        ProgramProcess watch(JOV_SHEET_PROGRAM, {"--watch", example.formula});
        EXPECT_EQ(watch.ReadLine(seconds(30)), "#jov") << example.formula;
        EXPECT_TRUE(watch.WaitForLine(example.answer, seconds(30))) << example.formula << "\n"
                                                                    << watch.OutputSoFar();
    }
}

// A stopped engine (alive, answering nothing) holds no formula for long: a new jovsheet call
// answers that no engine runs, and SIGTERM ends a jovsheet that waits on it.
TEST_F(UserRoadTest, StoppedEngineIsAnsweredAsNotRunningInTime) {
    StartEngine();
    {
        ProgramProcess first(JOV_SHEET_PROGRAM, {kPriceFormula});
        EXPECT_EQ(first.ReadLine(seconds(30)), "190.25") << EngineOutput();
        EXPECT_NE(first.WaitForExit(seconds(30)), -1);
    }
    // The first call's bridge has gone with its host.
    ASSERT_TRUE(jov::test::WaitFor([&] { return ProcessOfThisHome("jov2Bridge", home_) == 0; }));
    engine_->Signal(SIGSTOP);
    ASSERT_TRUE(jov::test::WaitFor([&] { return jov::test::IsStopped(engine_->Pid()); }));
    const auto started = std::chrono::steady_clock::now();
    {
        // The cell answers at once, or shows the text as soon as the bridge has found no engine.
        ProgramProcess call(JOV_SHEET_PROGRAM, {"--watch", kPriceFormula});
        const std::string first = call.ReadLine(seconds(10));
        if (first != "#ENGINE_NOT_RUNNING") {
            EXPECT_EQ(first, "#jov");
            const auto left = std::chrono::duration_cast<milliseconds>(
                seconds(10) - (std::chrono::steady_clock::now() - started));
            EXPECT_TRUE(call.WaitForLine("A1\t#ENGINE_NOT_RUNNING", left))
                << call.OutputSoFar() << call.ErrorSoFar();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(10));
    }

    ProgramProcess waiting(JOV_SHEET_PROGRAM, {"--watch", kPriceFormula});
    std::this_thread::sleep_for(milliseconds(500));
    waiting.Signal(SIGTERM);
    EXPECT_NE(waiting.WaitForExit(seconds(5)), -1) << "jovsheet did not end on SIGTERM";
    engine_->Signal(SIGCONT);
}

// jovsheet is the first program to open a damaged settings file: it keeps the file aside, as the
// engine does, and says so on standard error; the formula is answered all the same.
TEST_F(UserRoadTest, ADamagedSettingsFileThatJovsheetFindsIsReported) {
    const std::filesystem::path settings = jov::test::DamageSettingsFile();
    ProgramProcess call(JOV_SHEET_PROGRAM,
                        {"=jov2OptionSymbolConvert(\"AAPL240119C00150000\",\"YAHOO\",\"IB\")"});
    EXPECT_EQ(call.ReadLine(seconds(30)), "AAPL  240119C00150000[SMART,OPT,USD]");
    ASSERT_NE(call.WaitForExit(seconds(30)), -1);
    EXPECT_NE(
        call.ErrorSoFar().find("jovsheet: Settings file damaged; kept as " + settings.string() + ".damaged-"),
        std::string::npos)
        << call.ErrorSoFar();
}

// An engine that cannot be started (its registered program fails at once): the cell says that
// no engine runs, and the bridge and the loader, which keep trying, say why once, not once per
// try.
TEST_F(UserRoadTest, AnEngineThatCannotStartIsReportedOnceNotOncePerTry) {
    ASSERT_EQ(jov::test::RegisterEngineClass("/bin/false"), S_OK);
    StartWatch();
    // At once, or as soon as the bridge has found no engine.
    if (watch_->ReadLine(seconds(30)) != "#ENGINE_NOT_RUNNING") {
        ASSERT_TRUE(watch_->WaitForLine("A1\t#ENGINE_NOT_RUNNING", seconds(30))) << Diagnosis();
    }
    std::this_thread::sleep_for(seconds(6));
    const auto count = [](const std::string& text) {
        std::size_t found = 0;
        for (std::size_t at = text.find("JOVD Unable to create"); at != std::string::npos;
             at = text.find("JOVD Unable to create", at + 1))
            ++found;
        return found;
    };
    EXPECT_LE(count(jov::test::ReadTextFile(home_ / "data" / "jov2Bridge.log")), 1u)
        << jov::test::ReadTextFile(home_ / "data" / "jov2Bridge.log");
    EXPECT_LE(count(watch_->ErrorSoFar()), 1u) << watch_->ErrorSoFar();
}

// The first line of a plain call is the cell's answer, whatever else runs: an engine started
// for the call writes nothing into jovsheet's output. Servers that COM starts write into a log
// file of their own, not into their client's output, once the launcher gives them one.
TEST_F(UserRoadTest, FirstLineOfAPlainCallIsTheCellValue) {
    // The user's first `make run` registered the engine; it is stopped again.
    StartEngine();
    engine_->Signal(SIGTERM);
    ASSERT_NE(engine_->WaitForExit(seconds(30)), -1);
    ProgramProcess call(JOV_SHEET_PROGRAM, {kPriceFormula});
    EXPECT_EQ(call.ReadLine(seconds(30)), "190.25") << call.ErrorSoFar();
    EXPECT_EQ(call.WaitForExit(seconds(30)) >> 8, 0) << call.ErrorSoFar();
    EXPECT_EQ(call.OutputSoFar().find("Crash Reporting"), std::string::npos) << call.OutputSoFar();
}

// An engine that COM has just started and that is slow to answer its first calls (a loaded
// machine): the plain call waits for it and prints the price, not that no engine runs. The
// engine is held from the moment it offers its class until the bridge has given up signing on,
// which is far shorter than an engine may stay silent before it counts as not running.
TEST_F(UserRoadTest, AnEngineSlowToAnswerItsFirstCallsIsWaitedFor) {
    StartEngine();
    engine_->Signal(SIGTERM);
    ASSERT_NE(engine_->WaitForExit(seconds(30)), -1);
    const std::filesystem::path offered = jov::com::net::ClassSocketPath(CLSID_jovEng1Document);
    ASSERT_FALSE(offered.empty());
    const std::filesystem::path bridgeLog = home_ / "data" / "jov2Bridge.log";
    ProgramProcess call(JOV_SHEET_PROGRAM, {kPriceFormula});
    pid_t started = 0;
    ASSERT_TRUE(
        jov::test::WaitFor([&] { return (started = ProcessOfThisHome("jovEng1", home_)) > 0; }, seconds(60)))
        << call.ErrorSoFar();
    std::error_code ec;
    const auto limit = std::chrono::steady_clock::now() + seconds(60);
    while (!std::filesystem::exists(offered, ec) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    ASSERT_TRUE(StopOnceItListensForItsClient(started));
    const bool bridgeGaveUp = jov::test::WaitFor(
        [&] { return jov::test::ReadTextFile(bridgeLog).find("JOVD Unable to create") != std::string::npos; },
        seconds(30));
    kill(started, SIGCONT);
    ASSERT_TRUE(bridgeGaveUp) << "the bridge's sign-on waited for the held engine";
    EXPECT_EQ(call.ReadLine(seconds(60)), "190.25")
        << call.ErrorSoFar() << jov::test::ReadTextFile(bridgeLog);
    EXPECT_EQ(call.WaitForExit(seconds(30)) >> 8, 0) << call.ErrorSoFar();
    jov::test::EndEngine(started);
}

// A key EODHD does not take (its answer 401): the watched cell says the source does not serve it
// rather than "Busy..." for ever, the engine's terminal says why, and once the provider takes
// the key the price comes without a new formula.
TEST_F(UserRoadTest, ARefusedKeyIsSaidInTheCellAndTheEnginesTerminal) {
    fake_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(401, R"({"message":"Unauthenticated."})"));
    StartEngine();
    StartWatch();
    ASSERT_TRUE(watch_->WaitForLine("A1\t#SOURCE_NOT_SUBSCRIBED", seconds(30))) << Diagnosis();
    EXPECT_TRUE(jov::test::WaitFor([&] {
        return EngineOutput().find(
                   "EODHD: Request failed (HTTP 401): the API key (setting 260) was not accepted") !=
               std::string::npos;
    })) << EngineOutput();
    EXPECT_EQ(EngineOutput().find("EODHD: Connection OK"), std::string::npos) << EngineOutput();
    SetPrice("190.25");
    ASSERT_TRUE(watch_->WaitForLine("A1\t190.25", seconds(30))) << Diagnosis();
}

// A symbol EODHD does not cover, asked alone (its answer 404 "Ticker Not Found."): a plain call
// ends with the cell's error instead of waiting out its time.
TEST_F(UserRoadTest, ALoneUnknownSymbolEndsAsNotAvailable) {
    fake_.Route("/api/real-time/XXXX.US", HttpAnswer::Text(404, "Ticker Not Found."));
    StartEngine();
    ProgramProcess call(JOV_SHEET_PROGRAM, {"=jovPrice(\"XXXX\",\"EODHD\")"});
    EXPECT_EQ(call.ReadLine(seconds(30)), "#N/A") << call.ErrorSoFar();
    EXPECT_EQ(call.WaitForExit(seconds(30)) >> 8, 0) << call.ErrorSoFar();
}

}  // namespace

// With intraday recording on (every tick its own record), the newest tick of the quote's ring
// is what `jovIntraPrice` with offset 0 shows; a new price from the provider is a new tick.
TEST_F(UserRoadTest, IntradayPriceShowsTheNewestTickOfTheRing) {
    {
        CGlobalOptions options;
        options.Initialize();
        options.SetLongOption(29, 0);  // INTRAFREQUENCY: every tick is a record
    }
    StartEngine();
    watch_ = std::make_unique<ProgramProcess>(
        JOV_SHEET_PROGRAM, std::vector<std::string>{"--watch", "=jovIntraPrice(\"AAPL\",0,\"EODHD\")"});
    ASSERT_TRUE(watch_->Started());
    ASSERT_TRUE(watch_->WaitForLine("A1\t190.25", seconds(30))) << Diagnosis();
    SetPrice("191.5");
    ASSERT_TRUE(watch_->WaitForLine("A1\t191.5", seconds(30))) << Diagnosis();
}
