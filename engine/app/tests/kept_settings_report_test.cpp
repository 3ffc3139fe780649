// A settings file found damaged at start: the engine's options start from their defaults, the
// user is told once (main status log and standard error) where the damaged bytes are kept, and
// what the user enters next survives a restart.

#include "engine/app/kept_settings_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/core/status_logs.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/registry_file_check.h"
#include "tests/support/test_home.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One start of the engine's settings in a home: the options object as the engine builds it, and
// what the start-up reported.
struct Start {
    explicit Start(const fs::path& home) {
        setenv("JOV_HOME", home.c_str(), 1);
        options.Initialize();
        GetStatusLog(kMainStatusLog)->Clear();
        testing::internal::CaptureStderr();
        ReportKeptSettingsFiles();
        errors = testing::internal::GetCapturedStderr();
        GetStatusLog(kMainStatusLog)->GetText(log);
    }
    CGlobalOptions options;
    std::string errors;
    CString log;
};

TEST(KeptSettingsReport, DamagedSettingsAreKeptToldOnceAndNewSettingsSurviveARestart) {
    const fs::path root = jov::test::TestHome();
    jov::TakeKeptSettingsFiles();
    const fs::path home = root / "user";
    fs::create_directories(home / "config");
    std::mt19937 random(7);
    std::string damaged(8192, '\0');
    for (char& c : damaged) c = static_cast<char>(random() & 0xff);
    std::ofstream(home / "config" / "registry.sqlite", std::ios::binary) << damaged;

    fs::path kept;
    {
        Start start(home);
        const std::string prefix =
            "Settings file damaged; kept as " + (home / "config").string() + "/registry.sqlite.damaged-";
        EXPECT_EQ(start.errors.rfind(prefix, 0), 0u) << start.errors;
        EXPECT_NE(start.errors.find("; settings are back to their defaults\n"), std::string::npos)
            << start.errors;
        EXPECT_EQ(start.errors.find('\n'), start.errors.size() - 1) << "one line";
        EXPECT_NE(start.log.Find(CString(prefix.c_str())), -1) << start.log.ToUtf8();
        for (const auto& entry : fs::directory_iterator(home / "config"))
            if (entry.path().filename().string().rfind("registry.sqlite.damaged-", 0) == 0)
                kept = entry.path();
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(ReadBytes(kept), damaged) << "the damaged bytes, byte for byte";
        EXPECT_EQ(start.options.GetStringOption(jov::options::ids::kEodhdApiHost),
                  CString(L"https://eodhd.com/"))
            << "defaults";
        ASSERT_TRUE(
            start.options.SetStringOption(jov::options::ids::kEodhdApiHost, L"https://quotes.example/"));
    }
    // The engine ends (another home takes the registry) and starts again.
    setenv("JOV_HOME", (root / "elsewhere").c_str(), 1);
    CGlobalOptions().Initialize();
    Start again(home);
    EXPECT_EQ(again.options.GetStringOption(jov::options::ids::kEodhdApiHost),
              CString(L"https://quotes.example/"));
    EXPECT_TRUE(again.errors.empty()) << again.errors;
    EXPECT_EQ(ReadBytes(kept), damaged);
    setenv("JOV_HOME", root.c_str(), 1);
}

// A settings file that cannot be opened at all: the engine says so once at start, since it runs
// on the defaults; once the file opens, nothing more is said.
TEST(KeptSettingsReport, ASettingsFileThatCannotBeOpenedIsTold) {
    const fs::path root = jov::test::TestHome();
    const fs::path home = root / "no-folder";
    fs::create_directories(home);
    std::ofstream(home / "config") << "not a folder";
    {
        Start start(home);
        EXPECT_EQ(
            start.errors,
            "Settings file cannot be opened (its folder cannot be made); the engine runs with the default "
            "settings until it starts again\n");
        EXPECT_NE(start.log.Find(L"Settings file cannot be opened"), -1) << start.log.ToUtf8();
    }
    fs::remove(home / "config");
    Start again(home);
    EXPECT_TRUE(again.errors.empty()) << again.errors;
    setenv("JOV_HOME", root.c_str(), 1);
}

}  // namespace
