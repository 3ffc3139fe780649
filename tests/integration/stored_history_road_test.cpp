// History the engine has stored, through the whole road (jovsheet with the add-in, the RTD
// bridge, the engine program started by COM, a fake Yahoo query host on 127.0.0.1): the bars
// are fetched and stored by a first engine; a second one, which knows them only from its
// database, answers a close, a bar date and an indicator in the pass that asks for them (the
// date never shows "#Fetch", the indicator never "#JOVCALC"), and the closes of many symbols at
// once.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/client/engine_driver.h"
#include "common/client/engine_ids.h"
#include "common/client/request_array.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "platform/win/messages.h"
#include "tests/integration/daily_chart_host.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr int kBars = 300;
constexpr int kManySymbols = 30;

std::string Formula(const std::string& function, const std::string& symbol, const std::string& arguments) {
    return "=" + function + "(\"" + symbol + "\"," + arguments + ",\"YAHOO\")";
}

class StoredHistoryRoadTest : public ::testing::Test {
  protected:
    StoredHistoryRoadTest() : server_(jov::test::FakeHttpServer::Scheme::Https), chart_(kBars) {}

    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(jov::test::UseFakeYahooHistory(server_.BaseUrl(), jov::test::TestPki().caFile));
        jov::test::ServeDailyCharts(server_, chart_);
        previous_ = jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        ASSERT_EQ(jov::test::RegisterEngineForCom(JOV_ENGINE_PROGRAM, home_), S_OK);
    }
    void TearDown() override {
        jov::SetMessageBoxHandler(previous_);
        if (pid_t engine = jov::test::RegisteredEnginePid(home_); engine > 0) jov::test::EndEngine(engine);
        CoUninitialize();
    }

    // The newest close of every symbol fetched and stored by an engine that then ends; a second
    // engine is started and has answered from its database before the test goes on.
    void StoreThenRestart(const std::vector<std::string>& symbols) {
        std::vector<std::string> formulas{"--timeout", "120"};
        for (const std::string& symbol : symbols) formulas.push_back(Formula("jovhClose", symbol, "-1"));
        ASSERT_EQ(OneShot(formulas),
                  Expected(symbols.size(), jov::test::SheetNumber(jov::test::DailyChart::Close(kBars - 1))));
        const pid_t engine = jov::test::RegisteredEnginePid(home_);
        ASSERT_GT(engine, 0);
        kill(engine, SIGTERM);
        ASSERT_TRUE(jov::test::WaitFor([&] { return jov::test::ProcessGone(engine); }));
        ASSERT_EQ(OneShot({Formula("jovhClose", symbols.front(), "-1")}),
                  jov::test::SheetNumber(jov::test::DailyChart::Close(kBars - 1)) + "\n");
    }

    static std::string OneShot(const std::vector<std::string>& arguments) {
        ProgramProcess sheet(JOVSHEET_PROGRAM, arguments);
        const std::string output = sheet.ReadToEnd(180s);
        sheet.WaitForExit(10s);
        return output;
    }
    // What a one-shot run of n formulas prints when each shows `value`.
    static std::string Expected(std::size_t n, const std::string& value) {
        if (n == 1) return value + "\n";
        std::string lines;
        for (std::size_t i = 0; i < n; ++i) lines += "A" + std::to_string(i + 1) + "\t" + value + "\n";
        return lines;
    }

    // Watches the formulas until every line is shown (or the time is up); the output so far.
    static std::string WatchUntil(const std::vector<std::string>& formulas,
                                  const std::vector<std::string>& lines) {
        std::vector<std::string> arguments{"--watch"};
        arguments.insert(arguments.end(), formulas.begin(), formulas.end());
        ProgramProcess sheet(JOVSHEET_PROGRAM, arguments);
        auto allShown = [&] {
            for (const std::string& line : lines)
                if (!Shows("\n" + sheet.OutputSoFar(), line)) return false;
            return true;
        };
        for (const auto deadline = std::chrono::steady_clock::now() + 60s;
             !allShown() && std::chrono::steady_clock::now() < deadline;)
            sheet.ReadLine(1s);
        const std::string output = "\n" + sheet.OutputSoFar();
        sheet.Signal(SIGTERM);
        sheet.WaitForExit(10s);
        return output;
    }
    static bool Shows(const std::string& output, const std::string& line) {
        return output.find("\n" + line + "\n") != std::string::npos;
    }
    std::string Logs() const {
        return jov::test::ReadTextFile(home_ / "engine.out") +
               jov::test::ReadTextFile(home_ / "data" / "jovEng1.log");
    }

    jov::test::FakeHttpServer server_;
    jov::test::DailyChart chart_;
    std::filesystem::path home_;
    jov::MessageBoxHandler previous_;
};

TEST_F(StoredHistoryRoadTest, StoredCloseDateAndIndicatorAnswerInThePassThatAsks) {
    ASSERT_NO_FATAL_FAILURE(StoreThenRestart({"STORED"}));
    const int bar = kBars - 40;
    const std::string date = std::to_string(chart_.SheetDate(bar));
    // The 3-bar average of the newest bar: its close and the two before.
    const double average =
        (jov::test::DailyChart::Close(kBars - 1) + jov::test::DailyChart::Close(kBars - 2) +
         jov::test::DailyChart::Close(kBars - 3)) /
        3;
    const std::vector<std::string> lines = {
        "A1\t" + jov::test::SheetNumber(jov::test::DailyChart::Close(bar)), "A2\t" + date,
        "A3\t" + jov::test::SheetNumber(average)};
    const std::string output =
        WatchUntil({Formula("jovhClose", "STORED", date), Formula("jovhDate", "STORED", date),
                    Formula("jovxhSMA", "STORED", "-1,3")},
                   lines);
    for (const std::string& line : lines) EXPECT_TRUE(Shows(output, line)) << line << output << Logs();
    EXPECT_FALSE(Shows(output, "A2\t#Fetch")) << "the stored date waits for no pass\n" << output;
    EXPECT_FALSE(Shows(output, "A3\t#JOVCALC")) << "the indicator is computed when asked\n" << output;
    EXPECT_EQ(server_.RequestCount(), 1u) << "the second engine answers from its database";
}

TEST_F(StoredHistoryRoadTest, ManySymbolsAnswerTheirStoredClosesAtOnce) {
    std::vector<std::string> symbols;
    for (int i = 0; i < kManySymbols; ++i) symbols.push_back("MANY" + std::to_string(i));
    ASSERT_NO_FATAL_FAILURE(StoreThenRestart(symbols));
    // Each symbol asked at a bar of its own, so that the answers tell the symbols apart.
    std::vector<std::string> formulas, lines;
    for (int i = 0; i < kManySymbols; ++i) {
        const int bar = kBars - 2 - i * 5;
        formulas.push_back(Formula("jovhClose", symbols[static_cast<std::size_t>(i)],
                                   std::to_string(chart_.SheetDate(bar))));
        lines.push_back("A" + std::to_string(i + 1) + "\t" +
                        jov::test::SheetNumber(jov::test::DailyChart::Close(bar)));
    }
    const std::string output = WatchUntil(formulas, lines);
    for (const std::string& line : lines) EXPECT_TRUE(Shows(output, line)) << line << output << Logs();
    EXPECT_EQ(server_.RequestCount(), static_cast<std::size_t>(kManySymbols));
}

// An engine client's owner that counts the engine's "history ready" events.
class ReadyCounter : public CSinkCallBack {
  public:
    void OnEngineEvent(short code, const CString& text) override {
        if (code == kHistoryReadyEventCode && text == kHistoryReadyEvent) ++ready;
    }
    int ready = 0;
};

// A client whose history waits on a fetch is told when its answers are ready, and then finds
// them: it need not poll.
TEST_F(StoredHistoryRoadTest, AClientWaitingOnAFetchHearsHistoryReadyAndFindsTheBars) {
    ReadyCounter owner;
    CJOVEngineDriver client;
    ASSERT_TRUE(client.Connect(&owner));
    const int bar = kBars - 1;
    auto ask = [&](CRequestArray& request) {
        request.SetRowCount(1);
        request.CreateHeader(kRequestField, L"READY", 1001, 0);
        request.AddRow(10000, chart_.SheetDate(bar));  // the close at the bar's date
        EXPECT_TRUE(client.GetGroupInfo(request));
    };
    // Asked until the historic side has started and taken the request: its bars are fetched.
    bool fetched = false;
    ASSERT_TRUE(jov::test::WaitFor([&] {
        CRequestArray first;
        ask(first);
        fetched = first.GetCellType(1, 1) != VT_R8;
        return first.GetStatus() != kStatusHistoricNotReady;
    }));
    ASSERT_TRUE(fetched) << "the bars are fetched first";
    // The client asks again only when the engine says answers changed (the events arrive
    // through this thread's message loop): the bars come with one of those events.
    const UINT_PTR tick = ::SetTimer(nullptr, 0, 10, nullptr);
    MSG msg;
    int heard = 0;
    bool answered = false;
    for (const auto deadline = std::chrono::steady_clock::now() + 60s;
         !answered && std::chrono::steady_clock::now() < deadline && GetMessage(&msg, nullptr, 0, 0);) {
        DispatchMessage(&msg);
        if (owner.ready == heard) continue;
        heard = owner.ready;
        CRequestArray again;
        ask(again);
        answered = again.GetCellType(1, 1) == VT_R8;
        if (answered) {
            EXPECT_DOUBLE_EQ(again.GetRowNumber(1), jov::test::DailyChart::Close(bar));
        }
    }
    ::KillTimer(nullptr, tick);
    EXPECT_TRUE(answered) << heard << " events heard\n" << Logs();
    client.Disconnect();
}

}  // namespace
