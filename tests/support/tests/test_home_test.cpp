// The end of a test ends what it left running in its home, also what those processes were
// starting as they were ended.

#include "tests/support/test_home.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(EndProcessesOfHomeTest, EndsTheProcessesThatTheEndedOnesWereStarting) {
    const std::filesystem::path home = jov::test::TestHome() / "spawner";
    std::filesystem::create_directories(home);
    // A process of the home that starts a new one every few milliseconds, as a server starts
    // another: some are started after the home was first looked at.
    const pid_t spawner = fork();
    ASSERT_GE(spawner, 0);
    if (spawner == 0) {
        setenv("JOV_HOME", home.c_str(), 1);
        execl("/bin/sh", "sh", "-c", "i=0; while [ $i -lt 400 ]; do sleep 60 & i=$((i+1)); done; wait",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (jov::test::ProcessesOfHome(home).size() < 20 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    ASSERT_GE(jov::test::ProcessesOfHome(home).size(), 20u);

    jov::test::EndProcessesOfHome(home);

    EXPECT_TRUE(jov::test::ProcessesOfHome(home).empty());
    ::kill(spawner, SIGKILL);
    ::waitpid(spawner, nullptr, 0);
}

}  // namespace
