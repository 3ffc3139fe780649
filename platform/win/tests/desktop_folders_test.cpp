#include "platform/win/desktop_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/file_system.h"
#include "tests/support/test_home.h"

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "<unset>";
}

// What a program started for the user finds in its environment for the two folders.
std::string SeenByAStartedProgram() {
    const std::filesystem::path seen = jov::test::TestHome() / "seen.txt";
    const int code = jov::RunProgramToEnd(
        "/bin/sh",
        {"-c", "echo \"${XDG_DATA_HOME-unset} ${XDG_CACHE_HOME-unset}\" > '" + seen.string() + "'"}, 10000);
    EXPECT_EQ(code, 0);
    std::ifstream file(seen);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(DesktopFolders, UnderTheRootForThisProcessAsTheUserHadThemForTheProgramsStartedForTheUser) {
    const std::filesystem::path root = jov::test::TestHome();
    setenv("XDG_DATA_HOME", "/home/someone/.local/share", 1);
    unsetenv("XDG_CACHE_HOME");
    jov::KeepDesktopFilesUnderRoot();
    EXPECT_EQ(Variable("XDG_DATA_HOME"), (root / "share").string());
    EXPECT_EQ(Variable("XDG_CACHE_HOME"), (root / "cache").string());
    EXPECT_TRUE(std::filesystem::is_directory(root / "share"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "cache"));
    EXPECT_EQ(SeenByAStartedProgram(), "/home/someone/.local/share unset\n");

    // A program of ours started from here does the same and keeps the user's values it was given.
    jov::KeepDesktopFilesUnderRoot();
    EXPECT_EQ(Variable("XDG_DATA_HOME"), (root / "share").string());
    EXPECT_EQ(SeenByAStartedProgram(), "/home/someone/.local/share unset\n");
    for (const std::string& entry : jov::UserProgramEnvironment())
        EXPECT_NE(entry.rfind("JOV_USER_", 0), 0u) << entry;
}

TEST(DesktopFolders, WithoutARootTheDesktopKeepsItsOwnFolders) {
    unsetenv("JOV_HOME");
    setenv("XDG_DATA_HOME", "/home/someone/.local/share", 1);
    unsetenv("XDG_CACHE_HOME");
    jov::KeepDesktopFilesUnderRoot();
    EXPECT_EQ(Variable("XDG_DATA_HOME"), "/home/someone/.local/share");
    EXPECT_EQ(Variable("XDG_CACHE_HOME"), "<unset>");
    EXPECT_EQ(SeenByAStartedProgram(), "/home/someone/.local/share unset\n");
}

}  // namespace
