// The statuses a quote request through the engine program carries when it cannot be answered
// with values: a refused source, a source whose access key is not set, a symbol the source
// refuses, and a new symbol that no provider has answered yet. Every provider host points at a
// closed port on 127.0.0.1, so nothing is fetched and nothing leaves the machine.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/client/engine_driver.h"
#include "common/client/request_array.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/support/cstring_print.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/test_home.h"

namespace {

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;
constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";

constexpr LONG kSourceUnused = 4;
constexpr LONG kSourceEodhd = 16;  // key: EODHDToken, set below
constexpr LONG kSourceFmp = 18;    // key: FMPToken, left empty
constexpr std::int32_t kOptionEodhdToken = 260;
constexpr LONG kFieldLast = 100;

struct StatusCase {
    const char* name;
    LONG source;
    const wchar_t* symbol;
    SHORT status;
    const wchar_t* text;
};

const StatusCase kCases[] = {
    {"source 4 is refused", kSourceUnused, L"AAPL", kStatusSourceRefused, L"#SOURCE!"},
    {"a source without its key", kSourceFmp, L"AAPL", kStatusSourceNotSubscribed, L"#SOURCE_NOT_SUBSCRIBED"},
    {"a symbol with a character EODHD refuses", kSourceEodhd, L"AA=PL", kStatusInvalidData, L"#INVALID_DATA"},
    {"a path character in the symbol", kSourceEodhd, L"BRK/B", kStatusInvalidData, L"#INVALID_DATA"},
    {"a new symbol no provider has answered", kSourceEodhd, L"MSFT", kStatusBusy, L"Busy..."},
};

class QuoteStatusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        // The engine reads these at its start: both polling providers it may start for these
        // requests are sent to the closed port; only EODHD has a key.
        {
            CGlobalOptions options;
            options.Initialize();
            const std::string url = "http://127.0.0.1:" + std::to_string(closed_.Port()) + "/";
            const CString host(std::wstring(url.begin(), url.end()).c_str());
            options.SetStringOption(jov::options::ids::kEodhdApiHost, host);
            options.SetStringOption(jov::options::ids::kFmpApiHost, host);
            options.SetStringOption(kOptionEodhdToken, L"eodhd-test-key");
        }
        previous_ = jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        ASSERT_EQ(jov::test::RegisterEngineForCom(kEngine, home_), S_OK);
    }
    void TearDown() override {
        jov::SetMessageBoxHandler(previous_);
        jov::test::EndEngine(enginePid_);
        CoUninitialize();
    }

    jov::test::ClosedPort closed_;
    std::filesystem::path home_;
    pid_t enginePid_ = -1;
    jov::MessageBoxHandler previous_;
};

TEST_F(QuoteStatusTest, UnanswerableQuoteRequestsCarryTheirStatus) {
    CJOVEngineDriver client;
    ASSERT_TRUE(client.Connect(nullptr));
    enginePid_ = jov::test::RegisteredEnginePid(home_);

    for (const StatusCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CRequestArray quote;
        quote.SetRowCount(1);
        quote.CreateHeader(kRequestField, c.symbol, c.source, 0);
        quote.AddRow(kFieldLast, 0);
        client.GetGroupInfo(quote);
        EXPECT_EQ(c.status, quote.GetStatus());
        EXPECT_EQ(CString(c.text), GetStatusText(quote.GetStatus(), quote.GetFieldId(1)));
        EXPECT_NE(VT_R8, quote.GetCellType(1, 1)) << "no value is answered";
    }
    client.Disconnect();
    EXPECT_TRUE(jov::test::WaitFor([&] { return jov::test::ProcessGone(enginePid_); }));
}

}  // namespace
