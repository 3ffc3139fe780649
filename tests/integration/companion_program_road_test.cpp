// The jovCompanion program as a user runs it on a desktop with a window manager, beside a real
// engine whose EODHD source is a fake on 127.0.0.1: one instance at a time, a portfolio named
// on its command line valued with the fake's price, the grid's rows copied as the user copies
// them.

#include "tests/integration/companion_program_road_test.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace jov::test::companion;

TEST_F(CompanionProgramRoadTest, OneInstanceRunsAndASecondStartEndsAtOnce) {
    const unsigned long frame = StartUntitled();
    ASSERT_NE(frame, 0u) << Story();
    desktop_.SaveScreenshot(frame, jov::test::ReviewShotPath(home_, "companion_start.png"));

    second_ = Start({}, "second.out");
    EXPECT_EQ(second_->WaitForExit(10s), 0) << "the second start ends at once, without a window";
    second_.reset();
    EXPECT_EQ(jov::test::ReadTextFile(home_ / "second.out"), "");
    EXPECT_EQ(desktop_.FindWindow("Untitled - jovCompanion", 2s), frame) << "the first is left as it was";
    EXPECT_EQ(companion_->WaitForExit(100ms), -1) << "still running";
}

TEST_F(CompanionProgramRoadTest, WithoutADisplayItSaysWhyAndEnds) {
    const char* given = std::getenv("DISPLAY");
    const std::string display = given ? given : "";
    unsetenv("DISPLAY");
    second_ = Start({}, "no_display.out");
    setenv("DISPLAY", display.c_str(), 1);
    const int status = second_->WaitForExit(10s);
    second_.reset();
    ASSERT_TRUE(status >= 0 && WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string told = jov::test::ReadTextFile(home_ / "no_display.out");
    EXPECT_NE(
        told.find("jovCompanion: No display (DISPLAY is not set): the portfolio program needs a display "
                  "and ends.\n"),
        std::string::npos)
        << told;
    EXPECT_EQ(told.find("engine"), std::string::npos) << told;
}

TEST_F(CompanionProgramRoadTest, APortfolioOnTheCommandLineIsValuedWithTheEnginesPrice) {
    const std::filesystem::path file = home_ / "road.jvp";
    WritePortfolioFile(file, "Road", {PortfolioFileRow{}});
    companion_ = Start({file.string()}, "companion.out");
    const unsigned long frame = desktop_.FindWindow("road.jvp - jovCompanion", 30s);
    ASSERT_NE(frame, 0u) << Story();

    // Last Price and Value (10 x 42.50) as the grid shows them.
    std::string copied;
    EXPECT_TRUE(CopiedRowHolds(frame, {"TEST.US", "42.5", "425.00"}, copied, 90s)) << copied << "\n"
                                                                                   << Story();
    desktop_.SaveScreenshot(frame, jov::test::ReviewShotPath(home_, "companion_valued.png"));
    EXPECT_EQ(CompanionOutput().find("JOVD Unable to create"), std::string::npos) << CompanionOutput();
}

TEST_F(CompanionProgramRoadTest, APositionTypedIntoTheEntryRowIsValuedWithTheEnginesPrice) {
    const unsigned long frame = StartUntitled();
    ASSERT_NE(frame, 0u) << Story();
    ASSERT_TRUE(TypePosition(frame, "TEST.US", "10"));

    std::string copied;
    EXPECT_TRUE(CopiedRowHolds(frame, {"TEST.US", "42.5", "425.00"}, copied, 90s)) << copied << "\n"
                                                                                   << Story();
    desktop_.SaveScreenshot(frame, jov::test::ReviewShotPath(home_, "companion_typed.png"));
}

// A stop signal ends the program as File > Exit does, with status 0, but asks nothing and saves
// nothing: a position typed and not saved leaves the file as it was.
TEST_F(CompanionProgramRoadTest, AStopSignalEndsTheProgramCleanlyAndSavesNothing) {
    const std::filesystem::path file = home_ / "kept.jvp";
    WritePortfolioFile(file, "Kept", {PortfolioFileRow{}});
    const std::string before = jov::test::ReadTextFile(file);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        companion_ = Start({file.string()}, "companion.out");
        const unsigned long frame = desktop_.FindWindow("kept.jvp - jovCompanion", 30s);
        ASSERT_NE(frame, 0u) << Story();
        std::string copied;
        ASSERT_TRUE(CopiedRowHolds(frame, {"TEST.US", "42.5"}, copied, 90s)) << copied << "\n" << Story();
        ASSERT_TRUE(TypePosition(frame, "TEST.US", "5"));

        companion_->Signal(signal);
        // A question would hold the program: it ends by itself, with File > Exit's status.
        EXPECT_EQ(companion_->WaitForExit(20s), 0) << CompanionOutput();
        companion_.reset();
        EXPECT_EQ(jov::test::ReadTextFile(file), before) << "nothing the user did not save is saved";
        const std::string output = CompanionOutput();
        EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    }
}

// A damaged settings file that the companion is the first to open: the user is told in a box
// once the window shows (the settings are back to their defaults), and a stop signal still ends
// the program while a box waits for its OK.
TEST_F(CompanionProgramRoadTest, ADamagedSettingsFileIsToldAndAStopSignalStillEndsTheProgram) {
    const std::filesystem::path settings = jov::test::DamageSettingsFile();
    companion_ = Start({}, "companion.out");
    ASSERT_NE(desktop_.FindWindow("Untitled - jovCompanion", 30s), 0u) << Story();
    const unsigned long box = desktop_.FindWindow("jovCompanion", 30s);
    ASSERT_NE(box, 0u) << Story();
    std::this_thread::sleep_for(1s);  // drawn, for the screenshot
    desktop_.SaveScreenshot(box, jov::test::ReviewShotPath(home_, "companion_damaged_settings.png"));
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(settings.parent_path()))
        kept = kept || entry.path().filename().string().rfind("registry.sqlite.damaged-", 0) == 0;
    EXPECT_TRUE(kept);

    companion_->Signal(SIGTERM);
    EXPECT_EQ(companion_->WaitForExit(20s), 0) << CompanionOutput();
    companion_.reset();
}

}  // namespace
