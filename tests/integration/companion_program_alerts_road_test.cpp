// The jovCompanion program's price alerts as a user sees them on a desktop, beside a real engine
// whose EODHD source is a fake on 127.0.0.1: a high alert below the price draws the symbol in
// red, puts the alert image on its tab and gives the frame the alert icon; raising it above the
// price clears all three, and the frame keeps the alert icon while another tab still alerts.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/companion_program_road_test.h"

namespace {

using namespace jov::test::companion;

class CompanionProgramAlertsRoadTest : public CompanionProgramRoadTest {
  protected:
    // Whether red is drawn in the part of the frame's client area (left, top, right, bottom).
    bool HasRed(unsigned long frame, int left, int top, int right, int bottom) {
        for (const std::uint32_t pixel : FramePixels(frame, left, top, right, bottom)) {
            const unsigned red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
            if (red >= 160 && green <= 90 && blue <= 90) return true;
        }
        return false;
    }
    // The first row's Symbol cell (the row not selected).
    bool FirstSymbolIsRed(unsigned long frame) {
        return HasRed(frame, kSymbolX - 35, kFirstRowY - 8, kSymbolX + 40, kFirstRowY + 8);
    }
    // The alert image, red, before the label of the first tab ("First") or of the second.
    bool AlertImageShows(unsigned long frame, int tab) {
        return tab == 0 ? HasRed(frame, 0, kTabsY - 10, 40, kTabsY + 10)
                        : HasRed(frame, 78, kTabsY - 10, 130, kTabsY + 10);
    }
    // Moves the selection to the entry row, so that the first row shows its own colours.
    void SelectEntryRow(unsigned long frame) {
        ClickInFrame(frame, kSymbolX, kFirstRowY + kRowHeight);
        std::this_thread::sleep_for(300ms);
    }
    // Types the first row's Alert High$ (the fifteenth column) of the active tab.
    bool TypeFirstAlertHigh(unsigned long frame, const std::string& alert) {
        int rect[4] = {};
        if (!desktop_.WindowRect(frame, rect)) return false;
        desktop_.ClickAt(rect[0] + kSymbolX, rect[1] + kFirstRowY, 1);
        std::this_thread::sleep_for(300ms);
        desktop_.PressChord({"Home"});
        for (int column = 0; column < 14; ++column) {
            desktop_.PressChord({"Right"});
            std::this_thread::sleep_for(100ms);
        }
        if (!TypeIntoCell(alert)) return false;
        std::this_thread::sleep_for(300ms);
        desktop_.PressChord({"Escape"});
        return true;
    }

    static constexpr int kTabsY = 66;
};

TEST_F(CompanionProgramAlertsRoadTest, AHighAlertBelowThePriceMarksTheRowAndTheFrameUntilEveryTabIsRaised) {
    const std::filesystem::path file = home_ / "alerts.jvp";
    PortfolioFileRow alerting;
    alerting.alertHigh = "40";  // the fake's price is 42.5
    WritePortfolioFile(file, {PortfolioFileTab{"First", {alerting}}, PortfolioFileTab{"Second", {alerting}}});
    companion_ = Start({file.string()}, "companion.out");
    const unsigned long frame = desktop_.FindWindow("alerts.jvp - jovCompanion", 30s);
    ASSERT_NE(frame, 0u) << Story();

    std::string copied;
    ASSERT_TRUE(CopiedRowHolds(frame, {"TEST.US", "42.5", "425.00"}, copied, 90s)) << copied << "\n"
                                                                                   << Story();
    SelectEntryRow(frame);
    EXPECT_TRUE(jov::test::WaitFor([&] { return FirstSymbolIsRed(frame); }, 20s))
        << "the alerting symbol in red";
    EXPECT_TRUE(AlertImageShows(frame, 0));
    EXPECT_TRUE(AlertImageShows(frame, 1));
    desktop_.SaveScreenshot(frame, jov::test::ReviewShotPath(home_, "companion_alert.png"));
    const std::vector<std::uint32_t> alertIcon = desktop_.WindowIcon(frame);
    ASSERT_FALSE(alertIcon.empty());

    // The first tab's alert raised above the price: its symbol is drawn as before; the second
    // tab still alerts, so the frame keeps the alert icon.
    ASSERT_TRUE(TypeFirstAlertHigh(frame, "50"));
    SelectEntryRow(frame);
    EXPECT_TRUE(jov::test::WaitFor([&] { return !FirstSymbolIsRed(frame); }, 20s))
        << "the raised row's symbol";
    std::this_thread::sleep_for(2s);  // two passes
    EXPECT_EQ(desktop_.WindowIcon(frame), alertIcon) << "another tab still alerts";
    EXPECT_FALSE(AlertImageShows(frame, 0));
    EXPECT_TRUE(AlertImageShows(frame, 1)) << "the second tab's image";

    // The second tab's raised too: the frame's icon is the program's own again.
    desktop_.PressChord({"Control_L", "Tab"});
    std::this_thread::sleep_for(500ms);
    SelectEntryRow(frame);
    EXPECT_TRUE(FirstSymbolIsRed(frame)) << "the second tab's row alerts";
    ASSERT_TRUE(TypeFirstAlertHigh(frame, "50"));
    SelectEntryRow(frame);
    EXPECT_TRUE(jov::test::WaitFor([&] { return !FirstSymbolIsRed(frame); }, 20s));
    EXPECT_TRUE(jov::test::WaitFor(
        [&] {
            const std::vector<std::uint32_t> icon = desktop_.WindowIcon(frame);
            return !icon.empty() && icon != alertIcon;
        },
        20s))
        << "no tab alerts";
    EXPECT_FALSE(AlertImageShows(frame, 0));
    EXPECT_FALSE(AlertImageShows(frame, 1));
    desktop_.SaveScreenshot(frame, jov::test::ReviewShotPath(home_, "companion_alert_cleared.png"));
}

}  // namespace
