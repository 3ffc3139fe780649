// The road of a history formula: jovsheet with the add-in evaluates a daily close and its bar
// date for IBM on Yahoo; the engine program (started by COM) answers from its Yahoo database,
// finds IBM missing, fetches its chart from a fake Yahoo query host in the background and
// answers the close on a later request. A second engine start answers from the database alone.
// The same road for a PremiumData source reads the close from a MetaStock folder written by the
// test.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/historic/metastock/tests/metastock_test_files.h"
#include "engine/settings/global_options.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "platform/win/registry_key.h"
#include "platform/win/text_convert.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/pending_earnings.h"
#include "tests/integration/program_process.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;
constexpr const char* kChartPath = "/v8/finance/chart/IBM";
constexpr const char* kTestChartPath = "/v8/finance/chart/TEST";
// 2024-03-01 as a worksheet date.
const std::vector<std::string> kFormulas = {"=jovhClose(\"IBM\", 45352, \"YAHOO\")",
                                            "=jovhDate(\"IBM\", 45352, \"YAHOO\")"};

class HistoryRoadTest : public ::testing::Test {
  protected:
    HistoryRoadTest() : server_(jov::test::FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(jov::test::UseFakeYahooHistory(server_.BaseUrl(), jov::test::TestPki().caFile));
        // The provider answers after a while, as a real one over the network does: the cells
        // show their pending answer first however quickly the engine reaches it.
        HttpAnswer chart = HttpAnswer::Text(200, jov::test::ReadTestDataFile("yahoo/chart_ibm_daily.json"),
                                            {{"Content-Type", "application/json"}});
        chart.delay = std::chrono::seconds(3);
        server_.Route(kChartPath, chart);
        HttpAnswer closes = HttpAnswer::Text(200, jov::test::ReadTestDataFile("yahoo/chart_test_daily.json"),
                                             {{"Content-Type", "application/json"}});
        closes.delay = std::chrono::seconds(1);
        server_.Route(kTestChartPath, closes);
        previous_ = jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        ASSERT_EQ(jov::test::RegisterEngineForCom(kEngine, home_), S_OK);
    }
    void TearDown() override {
        jov::SetMessageBoxHandler(previous_);
        if (pid_t engine = jov::test::RegisteredEnginePid(home_); engine > 0) jov::test::EndEngine(engine);
        CoUninitialize();
    }

    // Watches the formulas until every line is shown (or the time is up); the output so far.
    static std::string WatchUntil(const std::vector<std::string>& lines, std::chrono::seconds limit,
                                  const std::vector<std::string>& formulas = kFormulas) {
        std::vector<std::string> arguments{"--watch"};
        arguments.insert(arguments.end(), formulas.begin(), formulas.end());
        ProgramProcess jovsheet(JOVSHEET_PROGRAM, arguments);
        auto allShown = [&] {
            for (const std::string& line : lines)
                if (!Shows("\n" + jovsheet.OutputSoFar(), line)) return false;
            return true;
        };
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!allShown() && std::chrono::steady_clock::now() < deadline)
            jovsheet.ReadLine(std::chrono::seconds(1));
        const std::string output = "\n" + jovsheet.OutputSoFar() + "\n[stderr]\n" + jovsheet.ErrorSoFar();
        jovsheet.Signal(SIGTERM);
        const int status = jovsheet.WaitForExit(std::chrono::seconds(10));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return output;
    }

    static bool Shows(const std::string& output, const std::string& line) {
        return output.find("\n" + line + "\n") != std::string::npos;
    }

    // Ends the engine COM started and waits until it is gone.
    void EndEngine() {
        const pid_t engine = jov::test::RegisteredEnginePid(home_);
        if (engine <= 0) return;
        kill(engine, SIGTERM);
        EXPECT_TRUE(jov::test::WaitFor([&] { return jov::test::ProcessGone(engine); }));
    }

    jov::test::FakeHttpServer server_;
    std::filesystem::path home_;
    jov::MessageBoxHandler previous_;
};

TEST_F(HistoryRoadTest, CloseIsPendingThenFetchedThenAnsweredFromTheDatabase) {
    // While the bars are fetched the close shows no value (its topic stays "#jov") and the date
    // "#Fetch"; the fetched close then shows.
    const std::string first = WatchUntil({"A2\t#Fetch", "A1\t188.2"}, std::chrono::seconds(60));
    EXPECT_TRUE(Shows(first, "A2\t#Fetch")) << first << jov::test::ReadTextFile(home_ / "engine.out");
    EXPECT_TRUE(Shows(first, "A1\t188.2")) << first << jov::test::ReadTextFile(home_ / "engine.out");
    EXPECT_FALSE(Shows(first, "A1\t0")) << "no 0 the provider did not send\n" << first;
    EXPECT_EQ(server_.RequestCount(), 1u);

    EndEngine();
    const std::string again = WatchUntil({"A1\t188.2"}, std::chrono::seconds(30));
    EXPECT_TRUE(Shows(again, "A1\t188.2")) << again;
    // A second engine answered, from its database, without a chart request. (A client that
    // arrives while the first engine is still ending may start one more that gives way to it.)
    std::ifstream starts(home_ / "engine.starts");
    int startCount = 0;
    for (std::string line; std::getline(starts, line);) startCount += line.empty() ? 0 : 1;
    EXPECT_GE(startCount, 2);
    EXPECT_LE(startCount, 3);
    EXPECT_EQ(server_.RequestCount(), 1u) << "the second engine answers from its database";
}

// The provider fails the fetches (a server fault, say, or a key it refuses): the engine holds
// the symbol back for a pause before asking again. The user stops the engine within such a
// pause, twice on the same day (the day's first start asks every stored symbol anyway), mends
// the provider and starts it again: the symbol is asked as soon as a cell wants it, rather than
// leave the cell waiting until the next day.
TEST_F(HistoryRoadTest, AFetchThatFailedBeforeTheEngineStoppedIsAskedInTheNextRun) {
    server_.Route(kChartPath, HttpAnswer::Text(500, "Internal Server Error"));
    const auto pausesTold = [&] {
        const std::string log = jov::test::ReadTextFile(home_ / "engine.out");
        size_t count = 0;
        for (size_t at = log.find("D IBM Update Failed, retry in"); at != std::string::npos;
             at = log.find("D IBM Update Failed, retry in", at + 1))
            ++count;
        return count;
    };
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const size_t asked = server_.RequestCount();
        const size_t told = pausesTold();
        std::vector<std::string> arguments{"--watch"};
        arguments.insert(arguments.end(), kFormulas.begin(), kFormulas.end());
        ProgramProcess watch(JOVSHEET_PROGRAM, arguments);
        ASSERT_TRUE(
            jov::test::WaitFor([&] { return server_.RequestCount() > asked; }, std::chrono::seconds(60)))
            << jov::test::ReadTextFile(home_ / "engine.out");
        ASSERT_TRUE(jov::test::WaitFor([&] { return pausesTold() > told; }))
            << jov::test::ReadTextFile(home_ / "engine.out");
        watch.Signal(SIGTERM);
        watch.WaitForExit(std::chrono::seconds(10));
        EndEngine();
    }
    server_.Route(kChartPath, HttpAnswer::Text(200, jov::test::ReadTestDataFile("yahoo/chart_ibm_daily.json"),
                                               {{"Content-Type", "application/json"}}));
    const std::string again = WatchUntil({"A1\t188.2"}, std::chrono::seconds(60));
    EXPECT_TRUE(Shows(again, "A1\t188.2")) << again << jov::test::ReadTextFile(home_ / "engine.out");
}

TEST_F(HistoryRoadTest, IndicatorIsComputedFromTheStoredCloses) {
    // The closes are fetched and stored first; the indicator is then asked of the database.
    const std::string stored =
        WatchUntil({"A1\t30"}, std::chrono::seconds(60), {"=jovhClose(\"TEST\", -1, \"YAHOO\")"});
    ASSERT_TRUE(Shows(stored, "A1\t30")) << stored << jov::test::ReadTextFile(home_ / "engine.out");
    // Closes 1 to 30: the 3-bar average of the newest bar is 29, of the one before 28.
    const std::vector<std::string> formulas = {"=jovxhSMA(\"TEST\", -1, 3, \"YAHOO\")",
                                               "=jovxhSMA(\"TEST\", -2, 3, \"YAHOO\")"};
    const std::string output = WatchUntil({"A1\t29", "A2\t28"}, std::chrono::seconds(60), formulas);
    const std::string logs = jov::test::ReadTextFile(home_ / "engine.out") +
                             jov::test::ReadTextFile(home_ / "data" / "jovEng1.log");
    EXPECT_TRUE(Shows(output, "A1\t29") && Shows(output, "A2\t28")) << output << logs;
    // The calculation step usually runs before the sheet's next refresh, so the pending answer
    // may be replaced unseen; when it shows, it shows first.
    if (Shows(output, "A1\t#JOVCALC")) {
        EXPECT_LT(output.find("A1\t#JOVCALC"), output.find("A1\t29"));
    }
    EXPECT_NE(logs.find("Processing jovxh... Calculations (1)"), std::string::npos) << logs;
}

TEST_F(HistoryRoadTest, FlexibleAverageAndPopulationDeviationFromTheStoredCloses) {
    const std::string stored =
        WatchUntil({"A1\t30"}, std::chrono::seconds(60), {"=jovhClose(\"TEST\", -1, \"YAHOO\")"});
    ASSERT_TRUE(Shows(stored, "A1\t30")) << stored << jov::test::ReadTextFile(home_ / "engine.out");
    // Closes 1 to 30: the weighted 3-bar average of the newest bar is (28 + 2 * 29 + 3 * 30) / 6,
    // the population deviation of 28, 29, 30 is the root of 2/3.
    const std::vector<std::string> formulas = {"=jovxhFlexAve(\"TEST\", -1, 3, 3, 6, 0, \"YAHOO\")",
                                               "=jovxhStdDevP(\"TEST\", -1, 3, 0, \"YAHOO\")"};
    const std::string output =
        WatchUntil({"A1\t29.3333333333333", "A2\t0.816496580927726"}, std::chrono::seconds(60), formulas);
    const std::string logs = jov::test::ReadTextFile(home_ / "engine.out") +
                             jov::test::ReadTextFile(home_ / "data" / "jovEng1.log");
    EXPECT_TRUE(Shows(output, "A1\t29.3333333333333") && Shows(output, "A2\t0.816496580927726"))
        << output << logs;
    if (Shows(output, "A1\t#JOVCALC")) {
        EXPECT_LT(output.find("A1\t#JOVCALC"), output.find("A1\t29.3333333333333"));
    }
}

TEST_F(HistoryRoadTest, IndicatorColumnsAreStoredWithTheBars) {
    const std::string stored =
        WatchUntil({"A1\t30"}, std::chrono::seconds(60), {"=jovhClose(\"TEST\", -1, \"YAHOO\")"});
    ASSERT_TRUE(Shows(stored, "A1\t30")) << stored << jov::test::ReadTextFile(home_ / "engine.out");
    // Closes 1 to 30: the newest change is 1/29 (3.45 %), a series that only rises has an RSI of
    // 100, and the 30-bar average of the closes is 15.5.
    const std::vector<std::string> formulas = {"=jovhChangePercent(\"TEST\", -1, \"YAHOO\")",
                                               "=jovhRSI(\"TEST\", -1, \"YAHOO\")",
                                               "=jovhSMAX(\"TEST\", -1, \"YAHOO\")"};
    const std::vector<std::string> answers = {"A1\t3.45", "A2\t100", "A3\t15.5"};
    const std::string output = WatchUntil(answers, std::chrono::seconds(60), formulas);
    const std::string logs = jov::test::ReadTextFile(home_ / "engine.out") +
                             jov::test::ReadTextFile(home_ / "data" / "jovEng1.log");
    for (const std::string& answer : answers) EXPECT_TRUE(Shows(output, answer)) << answer << output << logs;
}

// The history of a symbol on EODHD, which the engine asks of the technical endpoint
// (split-adjusted daily bars, CSV): three days of a recent week, by the machine's clock.
class EodhdHistoryRoadTest : public HistoryRoadTest {
  protected:
    static constexpr const char* kTechnicalPath = "/api/technical/MSFT.US";

    void SetUp() override {
        HistoryRoadTest::SetUp();
        // The Wednesday at least a week back (OLE day 0 is a Saturday).
        wednesday_ = jov::test::PendingEarnings::Today() - 7;
        while (wednesday_ % 7 != 4) --wednesday_;
        CGlobalOptions options;
        options.Initialize();
        options.SetStringOption(
            904, CString(jov::WideFromUtf8(server_.BaseUrl() + "/").c_str()));  // the EODHD API host
        options.SetStringOption(260, L"eodhd-history-key");
        server_.Route(kTechnicalPath, Bars("410.5"));
    }
    // Monday to Wednesday, Wednesday closing as given.
    HttpAnswer Bars(const std::string& wednesdayClose) const {
        using jov::test::PendingEarnings;
        return HttpAnswer::Text(
            200,
            "Date,Open,High,Low,Close,Volume\n" + PendingEarnings::IsoDate(wednesday_ - 2) +
                ",407.99,408.32,405.32,407.72,13183100\n" + PendingEarnings::IsoDate(wednesday_ - 1) +
                ",408.64,414.2,405.92,413.64,31947300\n" + PendingEarnings::IsoDate(wednesday_) +
                ",411.27,415.87,410.88," + wednesdayClose + ",17823400\n",
            {{"Content-Type", "text/csv"}});
    }

    std::int32_t wednesday_ = 0;
};

// Another client deletes a symbol's history (a script's jovhDelete; the stock manager does the
// same on the desktop) while a sheet shows its close, the provider having corrected that close
// since: the sheet's cell is asked again, the engine fetches the symbol anew and the cell shows
// the corrected close rather than keep the deleted bar's value. The engine has answered the cell
// from its database (a restart since the fetch).
TEST_F(EodhdHistoryRoadTest, ASymbolAnotherClientDeletesIsFetchedAgainForTheOpenSheet) {
    const std::string close = "=jovhClose(\"MSFT.US\", " + std::to_string(wednesday_) + ", \"EODHD\")";
    const std::string first = WatchUntil({"A1\t410.5"}, std::chrono::seconds(60), {close});
    ASSERT_TRUE(Shows(first, "A1\t410.5")) << first << jov::test::ReadTextFile(home_ / "engine.out");
    EndEngine();
    server_.Route(kTechnicalPath, Bars("412.25"));

    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", close});
    ASSERT_TRUE(watch.WaitForLine("A1\t410.5", std::chrono::seconds(60)))
        << watch.OutputSoFar() << jov::test::ReadTextFile(home_ / "engine.out");
    // The engine's start has ended (its clock is set), so that nothing of it tells the sheet's
    // bridge to ask its cells again.
    ASSERT_TRUE(jov::test::WaitFor([&] {
        return jov::test::ReadTextFile(home_ / "engine.out").find("IB history: Historic Update Time set") !=
               std::string::npos;
    })) << jov::test::ReadTextFile(home_ / "engine.out");
    ProgramProcess deleting(JOVSHEET_PROGRAM, {"=jovhDelete(\"MSFT.US\", \"EODHD\")"});
    const int status = deleting.WaitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << deleting.ErrorSoFar();
    EXPECT_TRUE(watch.WaitForLine("A1\t412.25", std::chrono::seconds(60)))
        << watch.OutputSoFar() << jov::test::ReadTextFile(home_ / "engine.out");
    watch.Signal(SIGTERM);
    watch.WaitForExit(std::chrono::seconds(10));
}

// The MetaStock folder setting points at a tree of the test's own; its "US" market holds ABC.
class MetaStockRoadTest : public HistoryRoadTest {
  protected:
    static constexpr std::int32_t kOptionMetaStockFolder = 932;

    void SetUp() override {
        HistoryRoadTest::SetUp();
        const std::filesystem::path root = home_ / "metastock";
        using namespace jov::metastock::test;
        WriteMaster(root / "US" / "MASTER", {{1, "ABC", "ABC Corp"}, {2, "HALT", "Halted Corp"}});
        WriteDataFile(root / "US" / "F1.dat", {{1240102, 10, 12, 9, 11, 1000, 0},
                                               {1240103, 11, 13, 10, 12, 1100, 0},
                                               {1240104, 12, 14, 11, 13.25f, 1200, 0},
                                               {1240105, 13, 15, 12, 14.5f, 1300, 0}});
        // A day whose close the file holds as 0, between two that traded.
        WriteDataFile(root / "US" / "F2.dat", {{1240103, 10, 10, 10, 10, 1000, 0},
                                               {1240104, 10, 10, 10, 0, 0, 0},
                                               {1240105, 12, 12, 12, 12, 1000, 0}});
        WriteMaster(root / "Futures" / "MASTER", {{1, "ES", "E-mini S&P 500"}});
        WriteDataFile(root / "Futures" / "F1.dat", {{1240104, 4700, 4750, 4690, 4725.5f, 2000, 0},
                                                    {1240105, 4725, 4760, 4710, 4741.25f, 2100, 0}});
        CGlobalOptions options;
        options.Initialize();
        options.SetStringOption(kOptionMetaStockFolder, CString(root.wstring()));
    }
};

TEST_F(MetaStockRoadTest, DailyCloseComesFromTheMetaStockFolderAndWeeklyIsAnError) {
    // 2024-01-05 as a worksheet date; weekly bars are not offered by these sources.
    const std::vector<std::string> formulas = {"=jovhClose(\"ABC\", 45296, \"PREMIUMDATA-US\")",
                                               "=jovhwClose(\"ABC\", 45296, \"PREMIUMDATA-US\")"};
    const std::string output = WatchUntil({"A1\t14.5", "A2\t#ERROR"}, std::chrono::seconds(60), formulas);
    // The close is read from local files: on a loaded machine it may be ready before the cell's
    // first answer, so the pending 0 may not show; it never shows after the close.
    EXPECT_TRUE(Shows(output, "A1\t14.5")) << output << jov::test::ReadTextFile(home_ / "engine.out");
    const size_t lastPendingClose = output.rfind("A1\t0");
    EXPECT_TRUE(lastPendingClose == std::string::npos || lastPendingClose < output.find("A1\t14.5"))
        << output;
    // The weekly cell answers its error as soon as the engine has its sources (a loaded machine
    // may show it pending while the engine starts) and never goes back to pending.
    EXPECT_TRUE(Shows(output, "A2\t#ERROR")) << output;
    const size_t lastPending = output.rfind("A2\t0");
    EXPECT_TRUE(lastPending == std::string::npos || lastPending < output.find("A2\t#ERROR")) << output;
}

TEST_F(MetaStockRoadTest, FuturesAndAWrappedFormulaOverADateTextAnswerTheirCloses) {
    // The futures market is a source of its own. The wrapper reads the date text that cell A2
    // holds (a formula's text answer, "2024-01-05") as the date it names, as it reads the same
    // text typed into its argument.
    const std::vector<std::string> formulas = {"=jovhClose(\"ES\", 45296, \"PREMIUMDATA-FUT\")",
                                               "=jov2ReverseString(\"50-10-4202\")",
                                               "=jovFx(\"jovhClose\", \"ABC\", \"PREMIUMDATA-US\", A2)"};
    const std::string output = WatchUntil({"A1\t4741.25", "A3\t14.5"}, std::chrono::seconds(60), formulas);
    const std::string logs = jov::test::ReadTextFile(home_ / "engine.out");
    EXPECT_TRUE(Shows(output, "A1\t4741.25")) << output << logs;
    EXPECT_TRUE(Shows(output, "A3\t14.5")) << output << logs;
    EXPECT_EQ(output.find("#VALUE!"), std::string::npos) << output;
}

}  // namespace

namespace {

// A bar that closed at 0 changed by its whole prior close, -100 %; the bar after it by its whole
// close, with no percentage of a 0.
TEST_F(MetaStockRoadTest, ABarClosedAtZeroChangesFromThePriorCloseAndTheNextFromThatZero) {
    const std::string stored =
        WatchUntil({"A1\t12"}, std::chrono::seconds(60), {"=jovhClose(\"HALT\", 45296, \"PREMIUMDATA-US\")"});
    ASSERT_TRUE(Shows(stored, "A1\t12")) << stored << jov::test::ReadTextFile(home_ / "engine.out");
    // Stored now: a plain call prints what the bars' rows hold (2024-01-04 and 2024-01-05).
    const jov::test::ProgramRun changes =
        jov::test::RunToEnd(JOVSHEET_PROGRAM,
                            {"=jovhChange(\"HALT\", 45295, \"PREMIUMDATA-US\")",
                             "=jovhChangePercent(\"HALT\", 45295, \"PREMIUMDATA-US\")",
                             "=jovhChange(\"HALT\", 45296, \"PREMIUMDATA-US\")",
                             "=jovhChangePercent(\"HALT\", 45296, \"PREMIUMDATA-US\")"},
                            "", std::chrono::seconds(60));
    EXPECT_TRUE(changes.Ended(0)) << changes.err;
    EXPECT_EQ(changes.out, "A1\t-10\nA2\t-100\nA3\t12\nA4\t0\n") << changes.err;
}

}  // namespace
