// The jovCompanion program's Preferences sheet as a user opens it on a desktop, beside a real
// engine whose EODHD source is a fake on 127.0.0.1: the grid-line slider moved and applied
// re-colours the lines of every open tab at once, a second Apply changes nothing, and a slider
// moved and cancelled leaves every grid as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/settings/settings_registry.h"
#include "tests/integration/companion_program_road_test.h"

namespace {

using namespace jov::test::companion;

// The grid lines' colours (0xRRGGBB) at the intensities the test sets: the standard light grey
// at 10, darker above, lighter below.
constexpr std::uint32_t kLinesAt10 = 0xE5E9EE;
constexpr std::uint32_t kLinesAt100 = 0x6D7176;
constexpr std::uint32_t kLinesAt0 = 0xF1F5FA;

class CompanionProgramPreferencesRoadTest : public CompanionProgramRoadTest {
  protected:
    // View > Preferences, the menu's last item, clicked: the sheet (0 when it did not show).
    unsigned long OpenPreferences(unsigned long frame) {
        unsigned long sheet = 0;
        for (int attempt = 0; attempt < 5 && !sheet; ++attempt) {
            desktop_.PointAt(frame);
            desktop_.PressChord({"Alt_L", "v"});
            const unsigned long menu = desktop_.FindPopupMenu(2s);
            int rect[4] = {};
            if (!menu || !desktop_.WindowRect(menu, rect)) continue;
            std::this_thread::sleep_for(300ms);
            desktop_.ClickAt((rect[0] + rect[2]) / 2, rect[3] - 12, 1);
            sheet = desktop_.FindWindow("jovCompanion Preferences", 5s);
        }
        if (sheet) std::this_thread::sleep_for(1s);  // the page built and drawn
        return sheet;
    }
    // Chooses the sheet's grid-line item, which shows its slider, and moves the slider to its
    // right end (100) or its left end (0) by a click on the track and the End or Home key.
    void MoveSlider(unsigned long sheet, bool toRight) {
        int rect[4] = {};
        if (!desktop_.WindowRect(sheet, rect)) return;
        desktop_.ClickAt(rect[0] + kSliderCellX, rect[1] + kSliderRowY, 1);
        std::this_thread::sleep_for(700ms);
        desktop_.ClickAt(toRight ? rect[2] - kTrackEndFromRight : rect[0] + kTrackStartX,
                         rect[1] + kSliderRowY, 1);
        std::this_thread::sleep_for(300ms);
        desktop_.PressChord({toRight ? "End" : "Home"});
        std::this_thread::sleep_for(500ms);
    }
    // A click on one of the sheet's buttons, counted from its lower right corner.
    void ClickButton(unsigned long sheet, int fromRight) {
        int rect[4] = {};
        if (!desktop_.WindowRect(sheet, rect)) return;
        desktop_.ClickAt(rect[2] - fromRight, rect[3] - kButtonsFromBottom, 1);
        std::this_thread::sleep_for(500ms);
    }
    // Moves the sheet by its title bar, sideways.
    void DragSheet(unsigned long sheet, int by) {
        int rect[4] = {};
        if (!desktop_.WindowRect(sheet, rect)) return;
        const int x = rect[0] + 300, y = rect[1] - 10;
        desktop_.DragFromTo(x, y, x + by, y, 1);
        std::this_thread::sleep_for(700ms);
    }
    // The pixels of the active tab's first rows, across the columns the sheet leaves in sight
    // when moved aside.
    std::vector<std::uint32_t> GridPixels(unsigned long frame) {
        return FramePixels(frame, 35, kFirstRowY - 14, 500, kFirstRowY + 60);
    }
    static std::size_t CountOf(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
        std::size_t count = 0;
        for (const std::uint32_t pixel : pixels) count += (pixel & 0xFFFFFF) == colour;
        return count;
    }
    // Whether the active tab's lines are drawn in this colour and none in the other.
    bool LinesAre(unsigned long frame, std::uint32_t colour, std::uint32_t notColour) {
        const std::vector<std::uint32_t> pixels = GridPixels(frame);
        return CountOf(pixels, colour) >= kLinePixels && CountOf(pixels, notColour) == 0;
    }
    bool WaitForLines(unsigned long frame, std::uint32_t colour, std::uint32_t notColour) {
        return jov::test::WaitFor([&] { return LinesAre(frame, colour, notColour); }, 10s);
    }
    // The other tab brought to the front by Ctrl+Tab, as a user switches tabs.
    void NextTab(unsigned long frame) {
        desktop_.PointAt(frame);
        desktop_.PressChord({"Control_L", "Tab"});
        std::this_thread::sleep_for(700ms);
    }
    // The stored intensity; -1 when none is stored.
    static int StoredIntensity() {
        return ReadRegistryInt(L"Software\\Vantrell\\jovCompanion\\", L"Settings",
                               L"GRIDLINEINTENSITYCOMPANION", -1);
    }
    void SaveScreen(const std::string& name) { desktop_.SaveScreen(jov::test::ReviewShotPath(home_, name)); }

    // Places in the sheet, from its client area's corners: the grid-line item's row and value
    // cell, its slider's track ends, and the buttons (Apply the rightmost, Cancel beside it).
    static constexpr int kSliderRowY = 350;
    static constexpr int kSliderCellX = 580;
    static constexpr int kTrackStartX = 398;
    static constexpr int kTrackEndFromRight = 24;
    static constexpr int kButtonsFromBottom = 28;
    static constexpr int kApplyFromRight = 53;
    static constexpr int kCancelFromRight = 147;
    // The sheet moved this far to the right leaves the grid's first columns in sight.
    static constexpr int kAside = 560;
    // Two rows' lines across the columns read hold many more pixels than this.
    static constexpr std::size_t kLinePixels = 200;
};

TEST_F(CompanionProgramPreferencesRoadTest, TheGridLineSliderAppliedRecoloursEveryTabAndCancelledNone) {
    const std::filesystem::path file = home_ / "tabs.jvp";
    WritePortfolioFile(file, {PortfolioFileTab{"First", {PortfolioFileRow{}}},
                              PortfolioFileTab{"Second", {PortfolioFileRow{}}}});
    companion_ = Start({file.string()}, "companion.out");
    const unsigned long frame = desktop_.FindWindow("tabs.jvp - jovCompanion", 30s);
    ASSERT_NE(frame, 0u) << Story();
    ASSERT_TRUE(WaitForLines(frame, kLinesAt10, kLinesAt100)) << "the standard lines\n" << Story();

    // The slider to 100 and Apply: the lines of the tab in sight darken while the sheet is open.
    unsigned long sheet = OpenPreferences(frame);
    ASSERT_NE(sheet, 0u) << Story();
    SaveScreen("companion_preferences.png");
    MoveSlider(sheet, true);
    SaveScreen("companion_preferences_slider.png");
    ClickButton(sheet, kApplyFromRight);
    EXPECT_TRUE(jov::test::WaitFor([] { return StoredIntensity() == 100; }, 10s)) << StoredIntensity();
    DragSheet(sheet, kAside);
    SaveScreen("companion_preferences_applied.png");
    EXPECT_TRUE(WaitForLines(frame, kLinesAt100, kLinesAt10)) << "the first tab's lines, applied";
    const std::vector<std::uint32_t> applied = GridPixels(frame);

    // Apply again, without a change: nothing is drawn otherwise.
    DragSheet(sheet, -kAside);
    ClickButton(sheet, kApplyFromRight);
    DragSheet(sheet, kAside);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(GridPixels(frame), applied) << "a second Apply re-colours nothing";
    EXPECT_EQ(StoredIntensity(), 100);

    // Cancel after Apply keeps what was applied; the other tab had its lines re-coloured too.
    DragSheet(sheet, -kAside);
    ClickButton(sheet, kCancelFromRight);
    ASSERT_TRUE(desktop_.WaitUntilHidden(sheet, 5s));
    NextTab(frame);
    EXPECT_TRUE(WaitForLines(frame, kLinesAt100, kLinesAt10)) << "the second tab's lines";
    SaveScreen("companion_preferences_second_tab.png");
    NextTab(frame);

    // The slider to 0 and Cancel: no grid changes, nothing is stored.
    ASSERT_NE(sheet = OpenPreferences(frame), 0u) << Story();
    MoveSlider(sheet, false);
    SaveScreen("companion_preferences_slider_left.png");
    ClickButton(sheet, kCancelFromRight);
    ASSERT_TRUE(desktop_.WaitUntilHidden(sheet, 5s));
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(LinesAre(frame, kLinesAt100, kLinesAt0)) << "the first tab's lines, cancelled";
    NextTab(frame);
    EXPECT_TRUE(LinesAre(frame, kLinesAt100, kLinesAt0)) << "the second tab's lines, cancelled";
    EXPECT_EQ(StoredIntensity(), 100);
}

}  // namespace
