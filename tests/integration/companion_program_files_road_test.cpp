// The jovCompanion program's files as a user handles them on a desktop, beside a real engine
// whose EODHD source is a fake on 127.0.0.1: saved, renewed and opened again through the File
// menu and GTK's file chooser, and a missing file named on the command line.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/integration/companion_program_road_test.h"

namespace {

using namespace jov::test::companion;

class CompanionProgramFilesRoadTest : public CompanionProgramRoadTest {
  protected:
    // Opens the File menu by Alt+F on the frame and takes the item of this mnemonic; the window
    // it opens (0 when it did not show).
    unsigned long FromFileMenu(unsigned long frame, const std::string& mnemonic, const std::string& opens) {
        unsigned long window = 0;
        for (int attempt = 0; attempt < 5 && !window; ++attempt) {
            desktop_.PointAt(frame);
            desktop_.PressChord({"Alt_L", "f"});
            if (!desktop_.FindPopupMenu(2s)) continue;
            desktop_.PressChord({mnemonic});
            window = desktop_.FindWindow(opens, 5s);
        }
        return window;
    }
    // File > Save As, the whole path typed over the proposed name: the frame under its new title
    // (0 when it did not come).
    unsigned long SaveAs(unsigned long frame, const std::filesystem::path& file) {
        const unsigned long dialog = FromFileMenu(frame, "a", "Save As");
        if (!dialog) return 0;
        std::this_thread::sleep_for(300ms);
        desktop_.PressChord({"Control_L", "a"});
        if (!desktop_.TypeText(file.string())) return 0;
        desktop_.PressChord({"Return"});
        return desktop_.FindWindow(file.filename().string() + " - jovCompanion", 10s);
    }
    // File > Open, the path typed into the chooser's location box: the frame under the file's
    // title (0 when it did not come).
    unsigned long Open(unsigned long frame, const std::filesystem::path& file) {
        const unsigned long dialog = FromFileMenu(frame, "o", "Open");
        if (!dialog) return 0;
        std::this_thread::sleep_for(300ms);
        desktop_.PressChord({"Control_L", "l"});
        std::this_thread::sleep_for(300ms);
        if (!desktop_.TypeText(file.string())) return 0;
        std::this_thread::sleep_for(300ms);
        desktop_.PressChord({"Return"});
        return desktop_.FindWindow(file.filename().string() + " - jovCompanion", 10s);
    }
    // The document shown is one tab "Portfolio 1" without rows: a position typed into it and the
    // document saved, the file holds that tab with the typed row alone (a tab without rows is
    // not written, and copying the empty entry row leaves the clipboard as it was).
    void ExpectOneEmptyTab(unsigned long frame, const std::filesystem::path& file) {
        ASSERT_TRUE(TypePosition(frame, "TEST.US", "3"));
        std::string copied;
        ASSERT_TRUE(CopiedRowHolds(frame, {"TEST.US", "127.50"}, copied, 90s)) << copied << "\n" << Story();
        ASSERT_NE(SaveAs(frame, file), 0u) << Story();
        const std::string saved = jov::test::ReadTextFile(file);
        EXPECT_NE(saved.find("<Grid Title=\"Portfolio 1\""), std::string::npos) << saved;
        EXPECT_EQ(saved.find("<Grid "), saved.rfind("<Grid ")) << "one tab\n" << saved;
        EXPECT_NE(saved.find("<Data "), std::string::npos) << saved;
        EXPECT_EQ(saved.find("<Data "), saved.rfind("<Data ")) << "the typed row alone\n" << saved;
        EXPECT_NE(saved.find("Quantity=\"3\""), std::string::npos) << saved;
    }
};

TEST_F(CompanionProgramFilesRoadTest, APortfolioIsSavedRenewedAndOpenedAgainThroughTheFileMenu) {
    unsigned long frame = StartUntitled();
    ASSERT_NE(frame, 0u) << Story();
    ASSERT_TRUE(TypePosition(frame, "TEST.US", "10"));
    std::string copied;
    ASSERT_TRUE(CopiedRowHolds(frame, {"TEST.US", "42.5"}, copied, 90s)) << copied << "\n" << Story();

    const std::filesystem::path file = home_ / "a.jvp";
    frame = SaveAs(frame, file);
    ASSERT_NE(frame, 0u) << "the title names the saved file\n" << Story();
    const std::string saved = jov::test::ReadTextFile(file);
    EXPECT_NE(saved.find("Symbol=\"TEST.US\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Quantity=\"10\""), std::string::npos) << saved;

    ASSERT_NE(frame = FromFileMenu(frame, "n", "Untitled - jovCompanion"), 0u) << Story();
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreenshot(frame, jov::test::ReviewShotPath(home_, "companion_new.png"));
    ExpectOneEmptyTab(frame, home_ / "new.jvp");

    frame = desktop_.FindWindow("new.jvp - jovCompanion", 5s);
    ASSERT_NE(frame = Open(frame, file), 0u) << Story();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(CopiedRowHolds(frame, {"TEST.US", "425.00"}, copied, 60s)) << copied << "\n" << Story();
    desktop_.SaveScreenshot(frame, jov::test::ReviewShotPath(home_, "companion_reopened.png"));
}

TEST_F(CompanionProgramFilesRoadTest, AMissingFileOnTheCommandLineIsReportedAndAnEmptyDocumentShows) {
    companion_ = Start({(home_ / "missing.jvp").string()}, "companion.out");
    // Message boxes are captioned with the program's name.
    const unsigned long box = desktop_.FindWindow("jovCompanion", 30s);
    ASSERT_NE(box, 0u) << Story();
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreenshot(box, jov::test::ReviewShotPath(home_, "companion_missing_file.png"));
    desktop_.PointAt(box);
    desktop_.PressChord({"Return"});
    ASSERT_TRUE(desktop_.WaitUntilHidden(box, 5s));

    const unsigned long frame = desktop_.FindWindow("Untitled - jovCompanion", 10s);
    ASSERT_NE(frame, 0u) << Story();
    std::this_thread::sleep_for(500ms);
    ExpectOneEmptyTab(frame, home_ / "after.jvp");
}

}  // namespace
