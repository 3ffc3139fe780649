// The bridge as Excel meets it: jov2Bridge registered with its switches, started by COM for an
// RTD server object, fed topics, asking a stand-in engine process for the values and telling
// "Excel" (this test) through UpdateNotify when they change.

#include <gtest/gtest.h>

#include <signal.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/rtd/tests/rtd_test_support.h"
#include "common/settings/global_options_lite.h"
#include "platform/com/apartment.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/rtd_interfaces.h"
#include "platform/com/tests/fixtures/child_process.h"
#include "platform/win/folders.h"
#include "platform/win/registry.h"
#include "rtd-bridge/bridge_ids.h"
#include "rtd-bridge/tests/bridge_test_support.h"
#include "tests/support/test_home.h"

namespace {

using jov::com::test::ChildProcess;

std::string Home() {
    const char* home = std::getenv("JOV_HOME");
    return home ? home : ".";
}

void WriteQuote(const std::string& symbol, double price) {
    std::ofstream(Home() + "/quote_" + symbol + ".tmp") << price << "\n";
    std::rename((Home() + "/quote_" + symbol + ".tmp").c_str(), (Home() + "/quote_" + symbol).c_str());
}

// The engine's quote change sequence, as the stand-in engine answers it.
void WriteQuoteSequence(double sequence) {
    std::ofstream(Home() + "/quote_sequence.tmp") << sequence << "\n";
    std::rename((Home() + "/quote_sequence.tmp").c_str(), (Home() + "/quote_sequence").c_str());
}

std::vector<std::string> EngineLog() {
    std::vector<std::string> lines;
    std::ifstream in(Home() + "/engine.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int CountLines(const std::string& prefix) {
    int count = 0;
    for (const std::string& line : EngineLog())
        if (line.rfind(prefix, 0) == 0) ++count;
    return count;
}

int RunToEnd(const std::string& program, const std::vector<std::string>& args) {
    ChildProcess child(program, args);
    return child.Wait();
}

class BridgeProcessTest : public ::testing::Test, protected jov::bridgetest::ExcelSide {
  protected:
    void SetUp() override {
        ASSERT_EQ(WEXITSTATUS(RunToEnd(BRIDGE_PATH, {"/RegServer"})), 0);
        ASSERT_EQ(WEXITSTATUS(RunToEnd(FAKE_ENGINE_PATH, {"/RegServer"})), 0);
        jov::com::RegisterRtdInterfaces();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }
    void TearDown() override {
        server.Release();
        CoUninitialize();
    }
};

TEST_F(BridgeProcessTest, RegisterAndUnregisterSwitchesWriteAndRemoveTheKeys) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, L"jov2Bridge.Bridge.1\\CLSID", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, L"CLSID\\{5B2E7C14-93A1-4F6D-8C25-1E7A0D4B9F63}\\LocalServer32",
                           0, KEY_READ, &key),
              ERROR_SUCCESS);
    char path[1024] = {};
    DWORD size = sizeof(path);
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::string(path), std::string(BRIDGE_PATH));
    RegCloseKey(key);
    // Registering twice keeps one set of keys.
    ASSERT_EQ(WEXITSTATUS(RunToEnd(BRIDGE_PATH, {"/RegServer"})), 0);
    ASSERT_EQ(WEXITSTATUS(RunToEnd(BRIDGE_PATH, {"/UnregServer"})), 0);
    for (const wchar_t* removed :
         {L"jov2Bridge.Bridge.1", L"jov2Bridge.Bridge", L"CLSID\\{5B2E7C14-93A1-4F6D-8C25-1E7A0D4B9F63}",
          L"TypeLib\\{5B2E7C15-93A1-4F6D-8C25-1E7A0D4B9F63}"})
        EXPECT_NE(RegOpenKeyEx(HKEY_CLASSES_ROOT, removed, 0, KEY_READ, &key), ERROR_SUCCESS) << removed;
    // Unregistering again changes nothing and ends normally.
    EXPECT_EQ(WEXITSTATUS(RunToEnd(BRIDGE_PATH, {"/UnregServer"})), 0);
}

TEST_F(BridgeProcessTest, StartedByHandTheBridgeEndsAtOnce) {
    ChildProcess bridge(BRIDGE_PATH, {});
    EXPECT_EQ(WEXITSTATUS(bridge.Wait()), 0);
}

// The bridge is the first to open a damaged settings file: it keeps the file aside, as every
// program does, and says so where its lines go (its log when COM starts it).
TEST_F(BridgeProcessTest, ADamagedSettingsFileThatTheBridgeFindsIsReported) {
    const std::filesystem::path settings = jov::test::DamageSettingsFile();
    ChildProcess bridge("/bin/sh", {"-c", "exec \"$0\" -Embedding 2>&1", BRIDGE_PATH});
    const std::string line = bridge.ReadLine(std::chrono::seconds(30));
    EXPECT_EQ(line.rfind("jov2Bridge: Settings file damaged; kept as " + settings.string() + ".damaged-", 0),
              0u)
        << line;
}

TEST_F(BridgeProcessTest, LiveQuoteReachesExcelAndFollowsThePrice) {
    WriteQuote("IBM", 187.25);
    StartServer();
    // The add-in loader's control topic hands over the engine handle: the bridge signs on.
    Connect(1, {L"-999", L"FromExcel", L"FromExcel", L"7", L"1000", L"0"});
    VARIANT first = Connect(2, {L"100", L"ibm", L"FMP"});
    ASSERT_EQ(first.vt, VT_R8);
    EXPECT_EQ(first.dblVal, -986732145.0) << "a new data topic shows the pending mark";

    ASSERT_TRUE(WaitForNumber(2, 187.25)) << "the first quote reaches the topic";
    WriteQuote("IBM", 190.5);
    ASSERT_TRUE(WaitForNumber(2, 190.5)) << "the changed price reaches the topic";

    // Every engine client of the bridge signed on with the handle 7 and the bridge's client name.
    EXPECT_GE(CountLines("PassJOVMessage 2000 [Bridge  (64) ("), 1);
    EXPECT_TRUE(PumpUntil([] { return CountLines("PassJOVMessage 2000") >= 6; }));
    // The quotes travelled as symbol requests of the live source FMP (18).
    EXPECT_GE(CountLines("GetGroupInfo 1001 IBM 18 1"), 2);

    EXPECT_EQ(server->ServerTerminate(), S_OK);
    EXPECT_EQ(callback.disconnected.load(), 1);
    // The bridge signs off and ends: its threads with "thread", "thread A"/"thread B", itself with
    // "bridge".
    EXPECT_TRUE(PumpUntil([] { return CountLines("PassJOVMessage 2040") >= 6; }));
    EXPECT_EQ(CountLines("PassJOVMessage 2040 [Bridge  (64) ("), CountLines("PassJOVMessage 2040"));
}

// With an engine that tells its quote change sequence, live topics travel many symbols per
// request, and a topic with its answer is not asked again while the sequence stands still; when
// the sequence moves, the new price comes at once.
TEST_F(BridgeProcessTest, LiveTopicIsAskedAgainOnlyWhenTheQuotesChanged) {
    WriteQuoteSequence(41);
    WriteQuote("IBM", 187.25);
    StartServer();
    Connect(1, {L"-999", L"FromExcel", L"FromExcel", L"7", L"1000", L"0"});
    Connect(2, {L"100", L"ibm", L"FMP"});
    ASSERT_TRUE(WaitForNumber(2, 187.25));
    // The engine tells its sequence: the live topics travel in requests of many symbols.
    EXPECT_GE(CountLines("GetGroupInfo 1007  18 1"), 1);
    // Four ticks of the worker with nothing changed: no more requests for IBM.
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    const int asked = CountLines("Asked IBM 100");
    PumpUntil([] { return false; }, std::chrono::seconds(2));
    EXPECT_EQ(CountLines("Asked IBM 100"), asked);

    // The price moves without the sequence: the topic keeps its value (the engine said nothing
    // changed); then the sequence moves and the price arrives.
    WriteQuote("IBM", 190.5);
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(CountLines("Asked IBM 100"), asked);
    WriteQuoteSequence(42);
    const auto moved = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForNumber(2, 190.5));
    EXPECT_LT(std::chrono::steady_clock::now() - moved, std::chrono::seconds(3));
    server->ServerTerminate();
}

// With an engine that knows requests of many symbols, the history topics of every symbol go to it
// in one request of stamps and one of rows per pass, not three requests per symbol.
TEST_F(BridgeProcessTest, HistoryTopicsOfManySymbolsTravelInOneRequestPerPass) {
    StartServer();
    Connect(1, {L"-999", L"FromExcel", L"FromExcel", L"7", L"1000", L"0"});
    const wchar_t* symbols[] = {L"ibm", L"aapl", L"msft"};
    for (int i = 0; i < 3; ++i) Connect(2 + i, {L"10000", symbols[i], L"YAHOO", L"45352"});
    // The three answers may come in one refresh: every refresh is read.
    std::set<LONG> answered;
    PumpUntil(
        [&] {
            if (callback.notified.exchange(0) == 0) return false;
            LONG count = 0;
            SAFEARRAY* array = nullptr;
            EXPECT_EQ(server->RefreshData(&count, &array), S_OK);
            for (const auto& column : jov::rtdtest::ReadAnswer(array, count))
                if (!column.isText && column.number == 1000) answered.insert(column.topicId);
            return answered.size() == 3;
        },
        std::chrono::seconds(30));
    ASSERT_EQ(answered, (std::set<LONG>{2, 3, 4})) << "every close arrives";
    EXPECT_GE(CountLines("GetGroupInfo 1009  1001 3"), 1) << "the stamps of the three symbols at once";
    EXPECT_GE(CountLines("GetGroupInfo 1008  1001"), 1) << "their rows at once";
    for (const char* symbol : {"IBM", "AAPL", "MSFT"})
        EXPECT_GE(CountLines(std::string("Asked ") + symbol + " 10000"), 1) << symbol;
    EXPECT_EQ(CountLines("GetGroupInfo 2003"), 0);
    EXPECT_EQ(CountLines("GetGroupInfo 2001"), 0);
    EXPECT_EQ(CountLines("GetGroupInfo 1003"), 0);
    server->ServerTerminate();
}

TEST_F(BridgeProcessTest, MissingQuoteShowsNotAvailableUntilThePriceArrives) {
    StartServer();
    Connect(1, {L"-999", L"FromExcel", L"FromExcel", L"7", L"1000", L"0"});
    Connect(5, {L"100", L"MSFT", L"FMP"});
    double number = 0;
    std::wstring text;
    ASSERT_TRUE(PumpUntil([&] {
        if (callback.notified.load() == 0) return false;
        callback.notified.store(0);
        return RefreshFor(5, number, text) && text == L"#N/A";
    }));
    WriteQuote("MSFT", 402.125);
    ASSERT_TRUE(WaitForNumber(5, 402.125));
    server->ServerTerminate();
}

TEST_F(BridgeProcessTest, DisconnectedTopicIsNoLongerAsked) {
    WriteQuote("AAPL", 10.0);
    StartServer();
    Connect(1, {L"-999", L"FromExcel", L"FromExcel", L"7", L"1000", L"0"});
    Connect(3, {L"100", L"AAPL", L"FMP"});
    ASSERT_TRUE(WaitForNumber(3, 10.0));
    EXPECT_EQ(server->DisconnectData(3), S_OK);
    EXPECT_EQ(server->DisconnectData(99), S_OK) << "an unknown topic changes nothing";
    // After the clean-up no more requests for AAPL go out.
    ASSERT_TRUE(PumpUntil([] { return true; }, std::chrono::seconds(1)));
    int before = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const int now = CountLines("GetGroupInfo 1001 AAPL");
            const bool steady = now == before;
            before = now;
            return steady;
        },
        std::chrono::seconds(10)));
    server->ServerTerminate();
}

// A bridge that COM started for Excel dies of a fatal signal: with crash reporting on (setting
// 139, the default) its crash handler reports it on the bridge's log first; with it off the
// signal ends the bridge without a word.
TEST_F(BridgeProcessTest, AFatalSignalIsReportedByTheCrashHandlerOnlyWithCrashReportingOn) {
    const std::filesystem::path log = jov::DataFolder() / "jov2Bridge.log";
    const std::string report = "jov: fatal signal";
    for (const bool reporting : {true, false}) {
        SCOPED_TRACE(reporting ? "crash reporting on" : "crash reporting off");
        {
            CGlobalOptionsLite options;
            options.Initialize();
            options.SetLong(jov::options::ids::kEnableCrashReporting, reporting ? 1 : 0);
        }
        std::error_code ignored;
        std::filesystem::remove(log, ignored);
        StartServer();
        const std::vector<pid_t> bridges = jov::test::ProcessesOfHome(Home(), BRIDGE_PATH);
        ASSERT_EQ(bridges.size(), 1u);
        ASSERT_EQ(kill(bridges.front(), SIGSEGV), 0);
        ASSERT_TRUE(PumpUntil([&] { return jov::test::ProcessesOfHome(Home(), BRIDGE_PATH).empty(); }))
            << "the signal ended the bridge";
        std::ifstream in(log);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written.find(report) != std::string::npos, reporting) << written;
        server.Release();
    }
}

}  // namespace
