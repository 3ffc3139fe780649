#include "tests/support/test_home.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/clock.h"
#include "platform/win/message_box.h"
#include "tests/support/process_table.h"

namespace jov::test {
namespace {

std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

std::filesystem::path& CurrentHome() {
    static std::filesystem::path home;
    return home;
}

}  // namespace

void EndProcessesOfHome(const std::filesystem::path& home) {
    // A process ended here may just have started another one (a bridge its engine, jovsheet its
    // bridge) after the home was looked at: it is looked at again until nothing of it runs.
    for (int round = 0; round < 20; ++round) {
        const std::vector<pid_t> left = ProcessesOfHome(home);
        if (left.empty()) return;
        for (pid_t pid : left) ::kill(pid, SIGKILL);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (pid_t pid : left)
            while (::waitpid(pid, nullptr, WNOHANG) != pid && !IsGoneOrZombie(pid) &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

namespace {

class FreshHomeListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        std::string pattern = (std::filesystem::temp_directory_path() / "jov-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        CurrentHome() = pattern;
        setenv("JOV_HOME", pattern.c_str(), 1);
        for (auto& reset : Resets()) reset();
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        EndProcessesOfHome(CurrentHome());
        for (auto& reset : Resets()) reset();
        std::error_code ec;
        // Keep the folder of a failed test for inspection.
        if (!info.result()->Failed()) std::filesystem::remove_all(CurrentHome(), ec);
    }
};

}  // namespace

std::filesystem::path TestHome() { return CurrentHome(); }

std::filesystem::path DamageSettingsFile() {
    const std::filesystem::path settings = CurrentHome() / "config" / "registry.sqlite";
    std::filesystem::create_directories(settings.parent_path());
    std::string damaged(8192, '\0');
    for (std::size_t i = 0; i < damaged.size(); ++i) damaged[i] = static_cast<char>((i * 131 + 7) & 0xff);
    // A new file in the old one's place: a connection this process holds keeps the old one.
    std::ofstream(settings.string() + ".new", std::ios::binary) << damaged;
    std::filesystem::rename(settings.string() + ".new", settings);
    std::error_code ignored;
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(settings.string() + suffix, ignored);
    return settings;
}

std::vector<pid_t> ProcessesOfHome(const std::filesystem::path& home, const std::filesystem::path& program) {
    const std::string wanted = "JOV_HOME=" + home.string();
    std::vector<pid_t> pids;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid == getpid()) continue;
        if (!program.empty()) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(entry.path() / "exe", linkError) != program) continue;
        }
        std::ifstream in(entry.path() / "environ");
        for (std::string variable; std::getline(in, variable, '\0');)
            if (variable == wanted) {
                pids.push_back(pid);
                break;
            }
    }
    return pids;
}

void AddPerTestReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void InstallFreshHomeListener() {
    // Every test starts on the real clock and with headless message boxes.
    AddPerTestReset([] { jov::Clock::ResetToReal(); });
    AddPerTestReset([] { jov::SetMessageBoxHandler(nullptr); });
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomeListener);
}

}  // namespace jov::test
