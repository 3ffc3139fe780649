// The real engine and many clients at once: threads of one process that start it together and
// sign on, call and sign off together; the engine started by a client keeps off the client's
// terminal and descriptors; an engine whose standard output goes away keeps running.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/client/engine_driver.h"
#include "common/client/engine_ids.h"
#include "platform/com/com_runtime.h"
#include "platform/com/local_socket.h"
#include "platform/win/message_box.h"
#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/support/test_home.h"

extern char** environ;

namespace {

using jov::test::ProcessGone;
using jov::test::ReadTextFile;
using jov::test::WaitFor;
using std::chrono::milliseconds;

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;
constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";

std::vector<pid_t> EngineStarts(const std::filesystem::path& home) {
    std::vector<pid_t> pids;
    std::istringstream in(ReadTextFile(home / "engine.starts"));
    for (long pid = 0; in >> pid;) pids.push_back(static_cast<pid_t>(pid));
    return pids;
}

// The process serving the engine's class socket.
pid_t ServingEnginePid() {
    const auto path = jov::com::net::ClassSocketPath(CLSID_jovEng1Document);
    jov::com::net::UniqueFd fd;
    if (FAILED(jov::com::net::Connect(path, fd))) return 0;
    return jov::com::net::PeerPid(fd.Get());
}

std::string LinkOf(pid_t pid, int fd) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), ec)
        .string();
}

class EngineClientsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        previous_ = jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
    }
    void TearDown() override {
        jov::SetMessageBoxHandler(previous_);
        for (pid_t pid : EngineStarts(home_)) jov::test::EndEngine(pid);
        jov::test::EndEngine(enginePid_);
        CoUninitialize();
    }

    // Threads connect to the engine together (the first cycle starts it), sign on, ask it,
    // then sign off together, cycle after cycle, `pause` apart. A cycle that comes after the
    // engine's grace finds it ending: its clients wait for the next one and sign on.
    void ConnectTogether(int threads, int cycles, milliseconds pause = milliseconds(0)) {
        ASSERT_EQ(jov::test::RegisterEngineForCom(kEngine, home_), S_OK);
        std::barrier together(threads);
        std::mutex mutex;
        std::vector<std::string> failures;
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                CoInitialize(nullptr);
                for (int cycle = 0; cycle < cycles; ++cycle) {
                    if (cycle > 0 && t == 0) std::this_thread::sleep_for(pause);
                    together.arrive_and_wait();
                    std::string failure;
                    {
                        CSinkCallBack owner;
                        CJOVEngineDriver driver;
                        const bool connected = driver.Connect(&owner) && driver.IsAdvised();
                        if (!connected) {
                            failure = "connect";
                        } else {
                            CString text;
                            double value = 0;
                            driver.GetMiscInfo(L"ThreadId", text, value);
                            if (text != CString(L"OK") || value <= 0) failure = "ThreadId answer";
                        }
                        together.arrive_and_wait();  // everyone connected before anyone leaves
                        driver.Disconnect();
                    }
                    if (!failure.empty()) {
                        std::lock_guard<std::mutex> lock(mutex);
                        failures.push_back("thread " + std::to_string(t) + " cycle " + std::to_string(cycle) +
                                           ": " + failure);
                    }
                }
                CoUninitialize();
            });
        }
        for (auto& thread : pool) thread.join();
        EXPECT_TRUE(failures.empty()) << failures.size() << " failed, first: " << failures.front() << "\n"
                                      << ReadTextFile(home_ / "engine.out");
        // Every cycle's clients shared one engine; an engine started for embedding may end
        // between cycles, but never more than one start per cycle.
        const auto starts = EngineStarts(home_);
        EXPECT_GE(starts.size(), 1u);
        EXPECT_LE(starts.size(), static_cast<std::size_t>(cycles));
        const std::string log = ReadTextFile(home_ / "engine.out");
        EXPECT_EQ(log.find("fatal signal"), std::string::npos) << log;
    }

    std::filesystem::path home_;
    pid_t enginePid_ = -1;
    jov::MessageBoxHandler previous_;
};

TEST_F(EngineClientsTest, SixThreadsConnectTogether) { ConnectTogether(6, 8); }
TEST_F(EngineClientsTest, TwelveThreadsConnectTogether) { ConnectTogether(12, 8); }
// The engine started for a cycle's clients waits 3 s after the last of them; the next cycle
// comes a little after, while it ends.
TEST_F(EngineClientsTest, ThreadsArrivingWhileTheEngineEndsSignOn) {
    ConnectTogether(6, 4, milliseconds(3300));
}

TEST_F(EngineClientsTest, EngineStartedByAClientKeepsOffItsTerminalAndDescriptors) {
    // Registered as installed: the program itself, no script between.
    ASSERT_EQ(jov::test::RegisterEngineClass(kEngine), S_OK);
    // A descriptor of the client's that a started server must not inherit.
    int marker[2];
    ASSERT_EQ(pipe(marker), 0);
    CSinkCallBack owner;
    CJOVEngineDriver driver;
    ASSERT_TRUE(driver.Connect(&owner));
    enginePid_ = ServingEnginePid();
    ASSERT_GT(enginePid_, 0);
    EXPECT_EQ(LinkOf(enginePid_, 0), "/dev/null");
    const std::filesystem::path log = home_ / "data" / "jovEng1.log";
    EXPECT_EQ(LinkOf(enginePid_, 1), log.string());
    EXPECT_EQ(LinkOf(enginePid_, 2), log.string());
    EXPECT_TRUE(WaitFor([&] { return !ReadTextFile(log).empty(); })) << "its status lines go to its log";
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(enginePid_) + "/fd", ec)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        EXPECT_NE(target, LinkOf(getpid(), marker[0])) << "the client's pipe leaked into the engine";
        EXPECT_NE(target, LinkOf(getpid(), marker[1])) << "the client's pipe leaked into the engine";
    }
    close(marker[0]);
    close(marker[1]);
    driver.Disconnect();
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(enginePid_); }));
}

// As `(jovEng1; echo $?) | head -1`: the reader of the engine's output goes after one line.
TEST_F(EngineClientsTest, EngineOutlivesItsClosedOutputAndStillStopsOnSigterm) {
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::string program = kEngine.string();
    std::vector<char*> argv{program.data(), nullptr};
    // Started as a shell starts it: SIGPIPE at its default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    ASSERT_EQ(posix_spawn(&enginePid_, program.c_str(), &actions, &attributes, argv.data(), environ), 0);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char first = 0;
    ASSERT_EQ(read(out[0], &first, 1), 1) << "the engine writes its status lines";
    close(out[0]);
    // Its next status lines meet a closed pipe.
    ASSERT_TRUE(WaitFor([] { return ServingEnginePid() > 0; })) << "the engine comes up";
    int status = 0;
    std::this_thread::sleep_for(milliseconds(500));
    ASSERT_EQ(waitpid(enginePid_, &status, WNOHANG), 0) << "the engine ended, status " << status;
    // It still answers clients, and ends cleanly on SIGTERM.
    CJOVEngineDriver driver;
    ASSERT_TRUE(driver.Connect(nullptr));
    CString text;
    double value = 0;
    driver.GetMiscInfo(L"ThreadId", text, value);
    EXPECT_EQ(text, CString(L"OK"));
    driver.Disconnect();
    ASSERT_EQ(kill(enginePid_, SIGTERM), 0);
    ASSERT_TRUE(WaitFor([&] { return waitpid(enginePid_, &status, WNOHANG) == enginePid_; }));
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    enginePid_ = -1;
}

}  // namespace
