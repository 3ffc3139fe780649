// The road of a live quote through the RTD bridge, every piece a real process: "Excel" (this test)
// asks jov2Bridge for an RTD topic, the bridge asks the engine jovEng1 with GetGroupInfo, and the
// engine's EODHD polling thread fills the quote from a fake EODHD server on 127.0.0.1. When the
// provider's price changes, the bridge's UpdateNotify brings the new value.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/com/ole_types.h"
// (the engine ids need the COM types first)
#include "common/client/engine_ids.h"
#include "platform/com/apartment.h"
#include "platform/com/class_registration.h"
#include "platform/com/tests/fixtures/child_process.h"
#include "platform/excel/com_rtd_server.h"
#include "platform/excel/excel_application_object.h"
#include "platform/excel/excel_host.h"
#include "platform/win/library.h"
#include "platform/win/message_box.h"
#include "rtd-bridge/tests/bridge_test_support.h"
#include "tests/integration/engine_harness.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using std::chrono::milliseconds;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ProcessGone(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    return kill(pid, 0) != 0;
}

// EODHD's real-time CSV answer for one symbol.
std::string CsvAnswer(const std::string& code, const std::string& price) {
    return "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n" + code +
           ",1700000000,0,189.5,191.25,188.75," + price + ",51234567,189,1.1,0.582\n";
}

class BridgeRoadTest : public ::testing::Test, protected jov::bridgetest::ExcelSide {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        jov::com::RegisterRtdInterfaces();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // The engine's EODHD host is the fake server, polled at the shortest interval.
        ASSERT_TRUE(jov::test::UseFakeEodhd(server_.BaseUrl(), L"eodhd-demo-key", 1));
        // The engine the test starts polls every second instead of every minute.
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        previous_ = jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        const std::filesystem::path script = home_ / "engine.sh";
        std::ofstream(script) << "#!/bin/sh\necho $$ > \"" << (home_ / "engine.pid").string() << "\"\nexec \""
                              << JOV_ENGINE_PROGRAM << "\" \"$@\" >> \"" << (home_ / "engine.out").string()
                              << "\" 2>&1\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        jov::com::ClassRegistration registration;
        registration.clsid = CLSID_jovEng1Document;
        registration.friendlyName = L"jovEng1 Document";
        registration.progId = kEngineProgId;
        registration.server = script;
        ASSERT_EQ(jov::com::RegisterClassServer(registration), S_OK);
        jov::com::test::ChildProcess registering(JOV_BRIDGE_PROGRAM, {"/RegServer"});
        ASSERT_EQ(WEXITSTATUS(registering.Wait()), 0);
    }
    void TearDown() override {
        server.Release();
        jov::SetMessageBoxHandler(previous_);
        const std::string pid = ReadFile(home_ / "engine.pid");
        const pid_t enginePid = static_cast<pid_t>(std::stol("0" + pid));
        if (enginePid > 0 && !ProcessGone(enginePid)) kill(enginePid, SIGKILL);
        CoUninitialize();
        unsetenv("JOV_TEST_POLL_SECONDS");
    }

    jov::test::FakeHttpServer server_;
    std::filesystem::path home_;
    jov::MessageBoxHandler previous_;
};

TEST_F(BridgeRoadTest, RtdTopicShowsTheProvidersPriceAndFollowsItsChange) {
    server_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer("AAPL.US", "190.25")));
    StartServer();
    // The add-in loader's control topic: the handle with which the bridge's clients sign on.
    Connect(1, {L"-999", L"FromExcel", L"FromExcel", L"7", L"1000", L"0"});
    VARIANT first = Connect(2, {L"100", L"AAPL", L"EODHD"});
    ASSERT_EQ(first.vt, VT_R8);
    EXPECT_EQ(first.dblVal, -986732145.0);

    ASSERT_TRUE(WaitForNumber(2, 190.25)) << ReadFile(home_ / "engine.out");
    server_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer("AAPL.US", "191.5")));
    ASSERT_TRUE(WaitForNumber(2, 191.5, std::chrono::seconds(30))) << ReadFile(home_ / "engine.out");
    EXPECT_EQ(server->ServerTerminate(), S_OK);
}

// The whole road: a formula typed into the host (Excel's stand-in), the add-in library and the
// add-in loader started from their registration, the loader's RTD request to the bridge, the
// bridge asking the engine, the engine polling the provider. The cell shows the provider's price
// and then its new price.
TEST_F(BridgeRoadTest, FormulaInTheHostShowsTheLiveQuoteThroughTheBridge) {
    server_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer("AAPL.US", "190.25")));
    HMODULE loader = LoadLibrary(CString(JOV_LOADER_LIBRARY));
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(reinterpret_cast<HRESULT (*)()>(GetProcAddress(loader, "DllRegisterServer"))(), S_OK);
    jov::excel::InstallComRtdServers();
    {
        jov::excel::ExcelHost host;
        jov::excel::ComAddinHost addins(host);
        ASSERT_EQ(addins.StartRegisteredAddins(), 1);
        const auto cell = host.CellAt(0, 0);
        host.Evaluate(cell, "=jovPrice(\"AAPL\", \"EODHD\")");
        // The test's thread is the host's single-threaded apartment: it runs the bridge's
        // UpdateNotify while it waits here, then takes the new values.
        auto apartment = jov::com::Apartment::Current();
        auto waitForCell = [&](double expected, std::chrono::seconds limit) {
            const auto until = std::chrono::steady_clock::now() + limit;
            while (std::chrono::steady_clock::now() < until) {
                apartment->WaitAndRunPending(100);
                for (const auto& [address, value] : host.RefreshRtd())
                    if (address == cell && value == jov::excel::ExcelValue::Number(expected)) return true;
            }
            return false;
        };
        ASSERT_TRUE(waitForCell(190.25, std::chrono::seconds(30))) << ReadFile(home_ / "engine.out");
        server_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer("AAPL.US", "191.5")));
        ASSERT_TRUE(waitForCell(191.5, std::chrono::seconds(30))) << ReadFile(home_ / "engine.out");
        addins.Shutdown();
    }
    jov::excel::ExcelHost::SetDefaultRtdServerFactory(nullptr);
    FreeLibrary(loader);
}

}  // namespace
