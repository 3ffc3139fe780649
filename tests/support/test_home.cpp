#include "tests/support/test_home.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/clock.h"
#include "platform/win/message_box.h"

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

class FreshHomeListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        std::string pattern = (std::filesystem::temp_directory_path() / "jov-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        CurrentHome() = pattern;
        setenv("JOV_HOME", pattern.c_str(), 1);
        for (auto& reset : Resets()) reset();
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        for (auto& reset : Resets()) reset();
        std::error_code ec;
        // Keep the folder of a failed test for inspection.
        if (!info.result()->Failed()) std::filesystem::remove_all(CurrentHome(), ec);
    }
};

}  // namespace

std::filesystem::path TestHome() { return CurrentHome(); }

void AddPerTestReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void InstallFreshHomeListener() {
    // Every test starts on the real clock and with headless message boxes.
    AddPerTestReset([] { jov::Clock::ResetToReal(); });
    AddPerTestReset([] { jov::SetMessageBoxHandler(nullptr); });
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomeListener);
}

}  // namespace jov::test
