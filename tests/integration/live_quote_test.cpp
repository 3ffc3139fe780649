// A quote request through the engine program is answered "Busy..." and then with the live
// values of a provider: here a fake EODHD server on 127.0.0.1, to which the engine's EODHD
// streaming thread is pointed by the provider-host setting.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "common/client/engine_driver.h"
#include "common/client/engine_ids.h"
#include "common/client/request_array.h"
#include "engine/options/global_options.h"
#include "platform/com/class_registration.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "platform/win/registry_key.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using std::chrono::milliseconds;

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;
constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";
constexpr LONG kEodhd = 16;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WaitFor(const std::function<bool()>& condition, milliseconds timeout = milliseconds(20000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

bool ProcessGone(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    return kill(pid, 0) != 0;
}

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
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        // The engine reads these settings at its start: the EODHD host is the fake server and the
        // key is stored as the options store keeps keys (protected).
        {
            CGlobalOptions options;
            options.Initialize();
            const std::string url = server_.BaseUrl() + "/";
            options.SetStringOption(904, CString(std::wstring(url.begin(), url.end()).c_str()));
            options.SetStringOption(260, L"eodhd-demo-key");
        }
        previous_ = jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        // The engine as COM starts it, its process id kept in this test's home.
        const std::filesystem::path script = home_ / "engine.sh";
        std::ofstream(script) << "#!/bin/sh\necho $$ > \"" << (home_ / "engine.pid").string() << "\"\nexec \""
                              << kEngine.string() << "\" \"$@\" >> \"" << (home_ / "engine.out").string()
                              << "\" 2>&1\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        jov::com::ClassRegistration registration;
        registration.clsid = CLSID_jovEng1Document;
        registration.friendlyName = L"jovEng1 Document";
        registration.progId = kEngineProgId;
        registration.server = script;
        ASSERT_EQ(jov::com::RegisterClassServer(registration), S_OK);
    }
    void TearDown() override {
        jov::SetMessageBoxHandler(previous_);
        if (enginePid_ > 0 && !ProcessGone(enginePid_)) {
            kill(enginePid_, SIGKILL);
            WaitFor([&] { return ProcessGone(enginePid_); }, milliseconds(5000));
        }
        CoUninitialize();
    }
    pid_t EnginePid() {
        WaitFor([&] { return !ReadFile(home_ / "engine.pid").empty(); }, milliseconds(5000));
        return static_cast<pid_t>(std::stol("0" + ReadFile(home_ / "engine.pid")));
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
    enginePid_ = EnginePid();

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
