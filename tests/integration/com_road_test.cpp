// The road of a script: an automation client creates "jovCom.jovAPI" as a script does, COM starts
// jovCom for it, jovCom starts the engine program through COM, and the engine answers from a fake
// provider on 127.0.0.1 (EODHD for day quotes, a Yahoo query host for history).

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "com-api/com_ids.h"
#include "com-api/tests/script_client.h"
#include "engine/settings/global_options.h"
#include "platform/com/com_runtime.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/norgate_installation.h"
#include "tests/integration/program_process.h"
#include "tests/support/aaii_database.h"
#include "tests/support/cstring_print.h"
#include "tests/support/norgate/fake_norgate_data.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace {

using namespace std::chrono_literals;
using jov::script::test::Number;
using jov::script::test::Out;
using jov::script::test::ScriptClient;
using jov::script::test::ScriptVariable;
using jov::script::test::Text;
using jov::test::HttpAnswer;
using jov::test::WaitFor;

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;

std::string CsvAnswer(const std::string& code, const std::string& price) {
    return "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n" + code +
           ",1700000000,0,189.5,191.25,188.75," + price + ",51234567,189,1.1,0.582\n";
}

class ComRoadTest : public ::testing::Test {
  protected:
    explicit ComRoadTest(jov::test::FakeHttpServer::Scheme scheme = jov::test::FakeHttpServer::Scheme::Http)
        : server_(scheme) {}
    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        jov::test::ProgramProcess registration(JOVCOM_PROGRAM, {"/RegServer"});
        ASSERT_EQ(0, WEXITSTATUS(registration.WaitForExit(10s)));
        ASSERT_EQ(jov::test::RegisterEngineForCom(kEngine, home_), S_OK);
    }
    void TearDown() override {
        client_.reset();
        if (pid_t engine = jov::test::RegisteredEnginePid(home_); engine > 0) jov::test::EndEngine(engine);
        CoUninitialize();
    }
    // The script's CreateObject("jovCom.jovAPI").
    void CreateScriptObject() {
        client_ = ScriptClient::CreateObject(kComProgId);
        ASSERT_NE(nullptr, client_);
    }
    short DayValue(const wchar_t* fx, const wchar_t* source, double* value) {
        ScriptVariable result;
        const short status =
            client_->Call(L"jovDayValue", {Text(fx), Text(L"AAPL"), Text(source), Out(&result.value)});
        *value = result.Number();
        return status;
    }
    std::string EngineOutput() const { return jov::test::ReadTextFile(home_ / "engine.out"); }
    int CountStarts() const {
        std::ifstream starts(home_ / "engine.starts");
        int count = 0;
        for (std::string line; std::getline(starts, line);) count += line.empty() ? 0 : 1;
        return count;
    }

    jov::test::FakeHttpServer server_;
    std::filesystem::path home_;
    std::unique_ptr<ScriptClient> client_;
};

TEST_F(ComRoadTest, DayQuoteIsBusyThenThePriceUntilTheEngineExits) {
    server_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer("AAPL.US", "190.25")));
    ASSERT_TRUE(jov::test::UseFakeEodhd(server_.BaseUrl(), L"eodhd-demo-key"));
    CreateScriptObject();
    double value = -1;
    EXPECT_EQ(2, DayValue(L"jovPrice", L"EODHD", &value)) << "\"Busy...\" until the first poll";
    EXPECT_EQ(0.0, value);
    ASSERT_TRUE(WaitFor([&] { return DayValue(L"jovPrice", L"EODHD", &value) == 0; })) << EngineOutput();
    EXPECT_EQ(190.25, value);
    EXPECT_EQ(0, DayValue(L"jovPrice", L" eodhd ", &value));
    EXPECT_EQ(190.25, value) << "the source name is trimmed and upper-cased";
    EXPECT_EQ(1, DayValue(L"jovName", L"EODHD", &value)) << "a text is not a day value";

    // The name is a day text: answered as a text (the engine's EODHD quote keeps what the
    // provider's real-time answer carries, which has no name column).
    ScriptVariable name;
    EXPECT_EQ(0, client_->Call(L"jovDayString",
                               {Text(L"jovName"), Text(L"AAPL"), Text(L"EODHD"), Out(&name.value)}));
    EXPECT_EQ(VT_BSTR, name.value.vt);
    EXPECT_TRUE(WaitFor([&] { return client_->Call(L"IsDataReady", {}) == 1; }));

    // The engine announces its exit: every call answers 2 at once.
    const pid_t engine = jov::test::RegisteredEnginePid(home_);
    ASSERT_GT(engine, 0);
    kill(engine, SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return jov::test::ProcessGone(engine); }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(2, DayValue(L"jovPrice", L"EODHD", &value));
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(0, client_->Call(L"IsDataReady", {}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(1, CountStarts()) << "no engine is started again";
}

class ComHistoryRoadTest : public ComRoadTest {
  protected:
    ComHistoryRoadTest() : ComRoadTest(jov::test::FakeHttpServer::Scheme::Https) {}

    void RouteChart(const char* symbol, const std::string& file) {
        server_.Route(
            std::string("/v8/finance/chart/") + symbol,
            HttpAnswer::Text(200, jov::test::ReadTestDataFile(file), {{"Content-Type", "application/json"}}));
    }
    // The script's jovHistValue2(fx, "TEST", date, period, "YAHOO").
    short TestHistValue2(const wchar_t* fx, double date, double period, double* value) {
        ScriptVariable result;
        const short status = client_->Call(
            L"jovHistValue2",
            {Text(fx), Text(L"TEST"), Number(date), Number(period), Text(L"YAHOO"), Out(&result.value)});
        *value = result.Number();
        return status;
    }
    // Asks until the status is `wanted` (bounded by the wait's timeout) and returns the last one;
    // every status seen is kept in `seen`, so a caller can tell what showed before.
    short AskUntil(short wanted, const wchar_t* fx, double date, double period, double* value,
                   std::vector<short>& seen) {
        seen.clear();
        WaitFor(
            [&] {
                seen.push_back(TestHistValue2(fx, date, period, value));
                return seen.back() == wanted;
            },
            60000ms);
        return seen.back();
    }

    static constexpr short kCalculatingStatus = 20;
};

TEST_F(ComHistoryRoadTest, StoredCloseAnswersHistValue) {
    ASSERT_TRUE(jov::test::UseFakeYahooHistory(server_.BaseUrl(), jov::test::TestPki().caFile));
    RouteChart("IBM", "yahoo/chart_ibm_daily.json");
    CreateScriptObject();
    // 2024-03-01 as a worksheet date: fetched in the background, then answered from the database.
    ScriptVariable close;
    auto ask = [&] {
        return client_->Call(L"jovHistValue", {Text(L"jovhClose"), Text(L"ibm"), Number(45352),
                                               Text(L"YAHOO"), Out(&close.value)});
    };
    ASSERT_TRUE(WaitFor([&] { return ask() == 0; }, 60000ms)) << EngineOutput();
    EXPECT_DOUBLE_EQ(188.2, close.Number());
    EXPECT_EQ(1u, server_.RequestCount());
}

TEST_F(ComHistoryRoadTest, IndicatorIsPendingThenComputedFromTheStoredCloses) {
    ASSERT_TRUE(jov::test::UseFakeYahooHistory(server_.BaseUrl(), jov::test::TestPki().caFile));
    RouteChart("TEST", "yahoo/chart_test_daily.json");
    CreateScriptObject();
    // The closes 1 to 30 are fetched and stored first; the indicator is then asked of the database.
    double value = 0;
    ASSERT_TRUE(WaitFor([&] { return TestHistValue2(L"jovhClose", -1, 0, &value) == 0; }, 60000ms))
        << EngineOutput();
    ASSERT_EQ(30.0, value);

    // The 3-bar average of the newest bar is 29, of the one before 28. The calculation step may
    // finish before the next call, so the pending 20 may go unseen; when it shows, it shows first.
    std::vector<short> seen;
    ASSERT_EQ(0, AskUntil(0, L"jovxhSMA", -1, 3, &value, seen)) << EngineOutput();
    EXPECT_EQ(29.0, value);
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_EQ(kCalculatingStatus, seen[i]) << "call " << i;
    ASSERT_EQ(0, AskUntil(0, L"jovxhSMA", -2, 3, &value, seen));
    EXPECT_EQ(28.0, value);
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_EQ(kCalculatingStatus, seen[i]) << "call " << i;
    EXPECT_EQ(0, TestHistValue2(L"jovxhSMA", -1, 3, &value)) << "a computed value stays answered";
    EXPECT_EQ(29.0, value);

    // 2023-12-01, before the first stored bar (2024-01-02): the engine first looks for older
    // bars (its 205, which the method answers as 2), then answers out of range (206): 10.
    ASSERT_EQ(10, AskUntil(10, L"jovxhSMA", 45261, 3, &value, seen)) << EngineOutput();
    EXPECT_EQ(0.0, value);
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_EQ(2, seen[i]) << "call " << i;
}

TEST_F(ComRoadTest, AaiiItemAnswersFromTheDatabaseOfTheSettings) {
    // The main AAII database prices AAPL at 100 (first in its list).
    const auto database = home_ / "aaii-main";
    jov::test::WriteSampleAaiiDatabase(database, {"AAPL", "MSFT"});
    {
        constexpr std::int32_t kOptionMainAaiiDatabase = 49;
        CGlobalOptions options;
        options.Initialize();
        options.SetStringOption(kOptionMainAaiiDatabase, CString(database.string().c_str()));
    }
    CreateScriptObject();
    ScriptVariable number;
    ScriptVariable text;
    auto ask = [&](const wchar_t* symbol) {
        return client_->Call(L"jovAAII", {Text(symbol), Text(L"LastPrice"), Number(0.0), Out(&number.value),
                                          Out(&text.value)});
    };
    ASSERT_TRUE(WaitFor([&] { return ask(L"AAPL") == 0; }, 60000ms)) << EngineOutput();
    EXPECT_EQ(100.0, number.Number());
    // The engine answers a ticker the database lacks with a failed row: the method's "no value"
    // (10), no price.
    EXPECT_EQ(10, ask(L"NOBODY"));
    EXPECT_EQ(0.0, number.Number());
}

TEST_F(ComRoadTest, NorgateIndexMembershipComesThroughTheBridge) {
    CFakeNorgateData data;
    data.Initialised().Database(2, 45001.0).Database(3, 45000.0);
    data.Asset(3, 900, "$SPX", "S&P 500");
    data.Asset(2, 101, "MSFT", "Microsoft Corporation");
    data.Asset(2, 102, "AAPL", "Apple Inc");
    data.Line("indexlist", {{"symbol", "$SPX"}, {"id", "900"}, {"kind", "2"}, {"current", "1"}});
    data.Line("member", {{"id", "101"}, {"symbol", "MSFT"}});
    data.Write();
    jov::test::InstallFakeNorgate();
    CreateScriptObject();
    ScriptVariable number;
    ScriptVariable text;
    auto ask = [&](const wchar_t* symbol) {
        return client_->Call(L"jovHistNorgate",
                             {Text(L"jovhIsMemberOfIndex"), Text(symbol), Text(L"$SPX"), Number(0.0),
                              Text(L"NORGATE-US"), Out(&number.value), Out(&text.value)});
    };
    ASSERT_TRUE(WaitFor([&] { return ask(L"MSFT") == 0 && number.Number() == 1.0; }, 60000ms))
        << EngineOutput();
    // A stock of the table that is no member of the index.
    ASSERT_TRUE(WaitFor([&] { return ask(L"AAPL") == 0; }, 30000ms)) << EngineOutput();
    EXPECT_EQ(0.0, number.Number());
}

}  // namespace
