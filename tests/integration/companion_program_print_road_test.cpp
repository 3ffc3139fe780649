// The jovCompanion program's printing as a user meets it on a desktop: the preview of a tab of
// 200 rows read from a portfolio file (Ctrl+P), its caption naming the page shown and the pages,
// the next page turned by its button; the print and page setup dialogs, which a stop signal
// still ends the program through.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/companion_program_road_test.h"

namespace {

using namespace jov::test::companion;

class CompanionProgramPrintRoadTest : public CompanionProgramRoadTest {
  protected:
    // The preview's window captioned "Page <page> of <pages>", with pages found among the counts
    // a 200-row tab can take; 0 when none shows in time.
    unsigned long FindPreview(int page, int& pages, std::chrono::seconds limit) {
        unsigned long window = 0;
        jov::test::WaitFor(
            [&] {
                for (int count = 1; count <= 60 && !window; ++count) {
                    window = desktop_.FindWindow(
                        "Page " + std::to_string(page) + " of " + std::to_string(count), 0ms);
                    if (window) pages = count;
                }
                return window != 0;
            },
            limit);
        return window;
    }

    // The next-page button of the preview's bar, from the window's corner.
    static constexpr int kNextPageX = 288;
    static constexpr int kNextPageY = 23;
};

TEST_F(CompanionProgramPrintRoadTest, ThePreviewOfA200RowTabNamesThePageShownAndThePages) {
    const std::filesystem::path file = home_ / "print.jvp";
    std::vector<PortfolioFileRow> rows(200);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].quantity = std::to_string(i + 1);
    WritePortfolioFile(file, "Printed", rows);
    companion_ = Start({file.string()}, "companion.out");
    const unsigned long frame = desktop_.FindWindow("print.jvp - jovCompanion", 30s);
    ASSERT_NE(frame, 0u) << Story();
    std::string copied;
    ASSERT_TRUE(CopiedRowHolds(frame, {"TEST.US", "42.5"}, copied, 90s)) << copied << "\n" << Story();

    int pages = 0;
    unsigned long preview = 0;
    for (int attempt = 0; attempt < 3 && !preview; ++attempt) {
        desktop_.PointAt(frame);
        desktop_.PressChord({"Control_L", "p"});
        preview = FindPreview(1, pages, 20s);
    }
    if (!preview) desktop_.SaveScreen(jov::test::ReviewShotPath(home_, "companion_print_missed.png"));
    ASSERT_NE(preview, 0u) << Story();
    EXPECT_GT(pages, 1) << "200 rows take more than one page";
    std::this_thread::sleep_for(1s);  // the first page drawn
    desktop_.SaveScreenshot(preview, jov::test::ReviewShotPath(home_, "companion_print_preview.png"));

    // The next page by the preview's button: the caption follows.
    int turnedPages = 0;
    unsigned long turned = 0;
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(preview, rect));
    for (int attempt = 0; attempt < 3 && !turned; ++attempt) {
        desktop_.ClickAt(rect[0] + kNextPageX, rect[1] + kNextPageY, 1);
        turned = FindPreview(2, turnedPages, 5s);
    }
    EXPECT_NE(turned, 0u) << "the second page's caption";
    EXPECT_EQ(turnedPages, pages);
}

// GTK runs its print and page setup dialogs in loops of its own: a stop signal while one shows
// still ends the program, cleanly.
TEST_F(CompanionProgramPrintRoadTest, AStopSignalEndsTheProgramWhileAPrintDialogShows) {
    struct Case {
        const char* mnemonic;
        const char* dialog;
    };
    for (const Case& shown : {Case{"p", "Print"}, Case{"r", "Page Setup"}}) {
        SCOPED_TRACE(shown.dialog);
        const unsigned long frame = StartUntitled();
        ASSERT_NE(frame, 0u) << Story();
        const unsigned long dialog = FromFileMenu(frame, shown.mnemonic, shown.dialog);
        if (!dialog)
            desktop_.SaveScreen(jov::test::ReviewShotPath(home_, "companion_print_dialog_missed.png"));
        ASSERT_NE(dialog, 0u) << Story();
        companion_->Signal(SIGTERM);
        EXPECT_EQ(companion_->WaitForExit(20s), 0) << CompanionOutput();
        companion_.reset();
    }
}

}  // namespace
