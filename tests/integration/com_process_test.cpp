// jovCom as scripts and installers meet it: the program registered with its switches, started by
// COM once for every object a script creates, asking a stand-in engine process for the values,
// and ending when the script lets go of its object.

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "com-api/com_ids.h"
#include "com-api/tests/script_client.h"
#include "common/client/engine_driver.h"
#include "common/client/engine_ids.h"
#include "platform/com/com_runtime.h"
#include "platform/win/folders.h"
#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

namespace {

using namespace std::chrono_literals;
using jov::script::test::Out;
using jov::script::test::ScriptClient;
using jov::script::test::ScriptVariable;
using jov::script::test::Text;
using jov::test::ReadTextFile;
using jov::test::WaitFor;

const std::filesystem::path kJovCom = JOVCOM_PROGRAM;
const std::filesystem::path kFakeEngine = FAKE_ENGINE_PROGRAM;

std::string Home() { return jov::test::TestHome().string(); }

// Runs the program to its end: its exit status and everything it wrote.
int RunToEnd(const std::vector<std::string>& args, std::string* output = nullptr) {
    jov::test::ProgramProcess program(kJovCom.string(), args);
    program.CloseInput();
    const std::string& out = program.ReadToEnd(10s);
    if (output) *output = out + program.ErrorSoFar();
    return program.WaitForExit(10s);
}

// The jovCom processes serving this test: the program's processes with this test's home.
std::vector<pid_t> ServerPids() {
    std::vector<pid_t> pids;
    const std::string home = "JOV_HOME=" + Home();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path() / "exe", error) != kJovCom) continue;
        const std::string environment = ReadTextFile(entry.path() / "environ");
        if (environment.find(home + '\0') == std::string::npos && !environment.ends_with(home)) continue;
        pids.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return pids;
}

std::string ServerLog() { return ReadTextFile(jov::DataFolder() / "jovCom.log"); }
std::string EngineLog() { return ReadTextFile(std::filesystem::path(Home()) / "engine.log"); }

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

bool KeyExists(const CString& key) {
    CRegKey handle;
    return handle.Open(HKEY_CLASSES_ROOT, key.GetString(), KEY_READ) == ERROR_SUCCESS;
}

CString GuidKey(const wchar_t* prefix, REFGUID guid) {
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return CString(prefix) + text;
}

// A quote the stand-in engine answers for field 100.
void WriteQuote(const std::string& symbol, double price) {
    const std::string file = Home() + "/quote_" + symbol;
    std::ofstream(file + ".tmp") << price << "\n";
    std::filesystem::rename(file + ".tmp", file);
}

class ComProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, WEXITSTATUS(RunToEnd({"/RegServer"})));
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }
    void TearDown() override {
        for (pid_t pid : ServerPids()) kill(pid, SIGKILL);
        if (const pid_t engine = EnginePid(); engine > 0) kill(engine, SIGKILL);
        CoUninitialize();
    }
    static void UseFakeEngine() { ASSERT_EQ(S_OK, jov::test::RegisterEngineClass(kFakeEngine)); }
    // A new "jovCom.jovAPI" object, as a script's CreateObject makes it.
    static std::unique_ptr<ScriptClient> CreateScriptObject() {
        return ScriptClient::CreateObject(kComProgId);
    }
    static short DayValue(ScriptClient& client, const wchar_t* symbol, double* value) {
        ScriptVariable result;
        const short status = client.Call(
            L"jovDayValue", {Text(L"jovPrice"), Text(symbol), Text(L"IQFEED"), Out(&result.value)});
        *value = result.Number();
        return status;
    }
    // The stand-in engine logs its process id when it starts.
    static pid_t EnginePid() {
        const std::string log = EngineLog();
        const size_t at = log.find("started ");
        return at == std::string::npos ? 0 : static_cast<pid_t>(std::stol(log.substr(at + 8)));
    }
};

TEST_F(ComProcessTest, PlainStartRegistersAndUnregisterRemovesEveryKey) {
    UseFakeEngine();
    ASSERT_EQ(0, WEXITSTATUS(RunToEnd({"/UnregServer"})));
    const CString keys[] = {GuidKey(L"CLSID\\", CLSID_jovAPI), kComProgId,
                            GuidKey(L"TypeLib\\", LIBID_jovCom), GuidKey(L"Interface\\", IID_IjovCom)};
    for (const CString& key : keys) EXPECT_FALSE(KeyExists(key)) << key.ToUtf8();

    std::string output;
    EXPECT_EQ(0, WEXITSTATUS(RunToEnd({}, &output)));
    EXPECT_NE(std::string::npos, output.find("This server can only be run from a container application."))
        << output;
    for (const CString& key : keys) EXPECT_TRUE(KeyExists(key)) << key.ToUtf8();
    EXPECT_TRUE(KeyExists(GuidKey(L"TypeLib\\", LIBID_jovCom) + L"\\1.0\\409"));
    EXPECT_TRUE(KeyExists(GuidKey(L"CLSID\\", CLSID_jovAPI) + L"\\LocalServer32"));
    EXPECT_TRUE(EngineLog().empty()) << "no engine contact";

    EXPECT_EQ(0, WEXITSTATUS(RunToEnd({"/UnregServer"}, &output)));
    EXPECT_EQ("", output) << "unregistering says nothing";
    for (const CString& key : keys) EXPECT_FALSE(KeyExists(key)) << key.ToUtf8();
}

TEST_F(ComProcessTest, EveryObjectHasAProcessOfItsOwnThatEndsWithIt) {
    UseFakeEngine();
    WriteQuote("AAPL", 190.25);
    WriteQuote("MSFT", 410.5);
    std::unique_ptr<ScriptClient> first = CreateScriptObject();
    ASSERT_NE(nullptr, first);
    std::unique_ptr<ScriptClient> second = CreateScriptObject();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2u, ServerPids().size());

    double value = 0;
    EXPECT_EQ(0, DayValue(*first, L"AAPL", &value));
    EXPECT_EQ(190.25, value);
    EXPECT_EQ(0, DayValue(*second, L"msft", &value));
    EXPECT_EQ(410.5, value);
    EXPECT_EQ(1, first->Call(L"IsDataReady", {}));
    // Each process asked the engine itself.
    EXPECT_EQ(1, CountOf(EngineLog(), "Asked AAPL 100"));
    EXPECT_EQ(1, CountOf(EngineLog(), "Asked MSFT 100"));
}

TEST_F(ComProcessTest, ReleasingTheObjectEndsItsProcess) {
    UseFakeEngine();
    std::unique_ptr<ScriptClient> client = CreateScriptObject();
    ASSERT_NE(nullptr, client);
    const std::vector<pid_t> pids = ServerPids();
    ASSERT_EQ(1u, pids.size());
    client.reset();
    EXPECT_TRUE(WaitFor([&] { return jov::test::ProcessGone(pids[0]); }, 10000ms));
    EXPECT_EQ(std::string::npos, ServerLog().find("Sanitizer")) << ServerLog();
    EXPECT_EQ("", ServerLog()) << "a served object says nothing";
}

TEST_F(ComProcessTest, TenObjectsFromTenThreadsAllAnswer) {
    UseFakeEngine();
    WriteQuote("IBM", 187.25);
    // The engine runs throughout, as a user's engine does: the stand-in ends with its last client.
    CJOVEngineDriver engine;
    ASSERT_TRUE(engine.Connect(nullptr));
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 10; ++i)
        threads.emplace_back([&] {
            if (FAILED(CoInitialize(nullptr))) return;
            if (std::unique_ptr<ScriptClient> client = CreateScriptObject()) {
                double value = 0;
                if (DayValue(*client, L"IBM", &value) == 0 && value == 187.25) ++answered;
            }
            CoUninitialize();
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(10, answered.load()) << EngineLog();
    EXPECT_EQ(1, CountOf(EngineLog(), "started ")) << "one engine served them all";
    EXPECT_TRUE(WaitFor([] { return ServerPids().empty(); }, 15000ms)) << "each process ends with its object";
    engine.Disconnect();
}

TEST_F(ComProcessTest, AfterTheEngineDiesCallsAnswerTwoAtOnce) {
    UseFakeEngine();
    WriteQuote("AAPL", 190.25);
    std::unique_ptr<ScriptClient> client = CreateScriptObject();
    ASSERT_NE(nullptr, client);
    double value = 0;
    ASSERT_EQ(0, DayValue(*client, L"AAPL", &value));
    const pid_t engine = EnginePid();
    ASSERT_GT(engine, 0);
    kill(engine, SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return jov::test::ProcessGone(engine); }));
    EXPECT_EQ(2, DayValue(*client, L"AAPL", &value));
    EXPECT_EQ(0.0, value);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(2, DayValue(*client, L"AAPL", &value));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms) << "a lost engine is not asked again";
    EXPECT_EQ(0, client->Call(L"IsDataReady", {}));
}

TEST_F(ComProcessTest, WithNoEngineStartableTheObjectAnswersTwo) {
    ASSERT_EQ(S_OK, jov::test::RegisterEngineClass(std::filesystem::path(Home()) / "no-such-engine"));
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<ScriptClient> client = CreateScriptObject();
    ASSERT_NE(nullptr, client);
    double value = 5;
    EXPECT_EQ(2, DayValue(*client, L"AAPL", &value));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20 * 200ms) << "twenty attempts 200 ms apart";
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(0, client->Call(L"IsDataReady", {}));
    EXPECT_EQ(1, CountOf(ServerLog(), "JOVD Unable to create -> ")) << ServerLog();
}

}  // namespace
