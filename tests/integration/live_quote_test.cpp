// A quote request through the engine program is answered "Busy..." and then with the live
// values of a provider: here a fake EODHD server on 127.0.0.1, to which the engine's EODHD
// streaming thread is pointed by the provider-host setting.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/client/engine_driver.h"
#include "common/client/request_array.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "tests/integration/engine_harness.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProcessGone;
using jov::test::WaitFor;

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;
constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";
constexpr LONG kEodhd = 16;

// EODHD's real-time CSV answer: the column heading, then one line per symbol.
std::string CsvAnswer(const std::string& code, const std::string& price) {
    return "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n" + code +
           ",1700000000,0,189.5,191.25,188.75," + price + ",51234567,189,1.1,0.582\n";
}

class LiveQuoteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // The engine reads these settings at its start: the EODHD host is the fake server.
        ASSERT_TRUE(jov::test::UseFakeEodhd(server_.BaseUrl(), L"eodhd-demo-key"));
        previous_ = jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        // The engine as COM starts it, its process id kept in this test's home.
        ASSERT_EQ(jov::test::RegisterEngineForCom(kEngine, home_), S_OK);
    }
    void TearDown() override {
        jov::SetMessageBoxHandler(previous_);
        jov::test::EndEngine(enginePid_);
        CoUninitialize();
    }
    // One price request for the symbol on the EODHD real-time source.
    static void AskPrice(CJOVEngineDriver& client, CRequestArray& quote, const wchar_t* symbol) {
        quote.SetRowCount(1);
        quote.CreateHeader(kRequestField, symbol, kEodhd, 0);
        quote.AddRow(100, 0);
        client.GetGroupInfo(quote);
    }

    jov::test::FakeHttpServer server_;
    std::filesystem::path home_;
    pid_t enginePid_ = -1;
    jov::MessageBoxHandler previous_;
};

TEST_F(LiveQuoteTest, QuoteRequestIsBusyThenAnsweredWithTheProvidersPrice) {
    server_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer("AAPL.US", "190.25")));
    CJOVEngineDriver client;
    ASSERT_TRUE(client.Connect(nullptr));
    enginePid_ = jov::test::RegisteredEnginePid(home_);

    CRequestArray first;
    AskPrice(client, first, L"AAPL");
    EXPECT_EQ(kStatusBusy, first.GetStatus()) << "answered \"Busy...\" until the first poll";

    double price = 0;
    ASSERT_TRUE(WaitFor([&] {
        CRequestArray again;
        AskPrice(client, again, L"AAPL");
        if (again.GetStatus() != 0 || again.GetCellType(1, 1) != VT_R8) return false;
        price = again.GetRowNumber(1);
        return true;
    }));
    EXPECT_DOUBLE_EQ(190.25, price);
    ASSERT_GE(server_.RequestCount(), 1u);
    EXPECT_EQ("/api/real-time/AAPL.US?api_token=eodhd-demo-key", server_.Requests()[0].target);
    client.Disconnect();
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(enginePid_); }));
}

}  // namespace
