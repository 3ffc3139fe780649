// The pictures our toolkit draws itself, on the desktop users have (a window manager and a
// panel's tray), read off the screen's pixels: the tray menu's logo strip down its left side (the
// logo at its top, then the orange to cream gradient from left to right), and the image of the
// page's category at the left of every Preferences page's header.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/preferences/preference_sheet.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tests/door_gui_thread.h"
#include "engine/gui/tray_menu.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

struct Rgb {
    int red, green, blue;
};
Rgb RgbOf(std::uint32_t pixel) {
    return {static_cast<int>(pixel >> 16) & 0xFF, static_cast<int>(pixel >> 8) & 0xFF,
            static_cast<int>(pixel) & 0xFF};
}
bool Near(const Rgb& seen, const Rgb& expected, int tolerance) {
    return std::abs(seen.red - expected.red) <= tolerance &&
           std::abs(seen.green - expected.green) <= tolerance &&
           std::abs(seen.blue - expected.blue) <= tolerance;
}

class DrawnPicturesDesktopTest : public jov::test::DesktopFixture<DoorGuiThread> {
  protected:
    DrawnPicturesDesktopTest() : DesktopFixture(jov::test::DesktopKind::WindowManager) {}
    Rgb PixelAt(int x, int y) {
        const int rect[4] = {x, y, x + 1, y + 1};
        const std::vector<std::uint32_t> pixels = desktop_.ScreenPixels(rect);
        return pixels.empty() ? Rgb{-1, -1, -1} : RgbOf(pixels.front());
    }
    // Whether the rectangle of the screen holds a pixel of exactly that colour.
    bool Holds(const int rect[4], std::uint32_t colour) {
        for (const std::uint32_t pixel : desktop_.ScreenPixels(rect))
            if (pixel == colour) return true;
        return false;
    }
};

TEST_F(DrawnPicturesDesktopTest, TheTrayMenuShowsItsLogoStripDownItsLeftSide) {
    ASSERT_TRUE(WaitUntilTrue([&] { return desktop_.TrayIcons().size() == 1; }, 20s));
    desktop_.Click(desktop_.TrayIcons().front(), 3);
    const unsigned long menu = desktop_.FindPopupMenu(10s);
    ASSERT_NE(menu, 0u);
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreen(jov::test::ReviewShotPath(jov::test::TestHome(), "tray_menu_logo.png"));
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(menu, rect));
    const int left = rect[0], top = rect[1], bottom = rect[3];
    ASSERT_GT(bottom - top, 150) << "the nine items and a submenu arrow or two";
    // The logo's orange near the top, where neither its letters nor its tile are.
    EXPECT_TRUE(Near(PixelAt(left + 2, top + 66), {246, 147, 30}, 8));
    // Below the logo, the gradient: orange at its left, cream at its right.
    const Rgb gradientLeft = PixelAt(left + 1, bottom - 8);
    const Rgb gradientRight = PixelAt(left + 22, bottom - 8);
    EXPECT_TRUE(Near(gradientLeft, {246, 147, 30}, 12))
        << gradientLeft.red << "," << gradientLeft.green << "," << gradientLeft.blue;
    EXPECT_TRUE(Near(gradientRight, {255, 249, 223}, 24))
        << gradientRight.red << "," << gradientRight.green << "," << gradientRight.blue;
    // The items start right of the strip: their background there, not the strip's orange.
    EXPECT_FALSE(Near(PixelAt(left + 30, bottom - 8), gradientLeft, 30));
    desktop_.PressChord({"Escape"});
    EXPECT_TRUE(desktop_.WaitUntilHidden(menu, 5s));
}

TEST_F(DrawnPicturesDesktopTest, EveryPreferencesPageHeaderShowsTheImageOfItsCategory) {
    ::PostMessage(FrameWindow(), WM_COMMAND, TrayCommand::Preferences, 0);
    const unsigned long sheet = desktop_.FindWindow("JOV2 Preferences", 10s);
    ASSERT_NE(sheet, 0u);
    struct Page {
        const wchar_t* title;
        std::uint32_t colour;  // a colour only the category's image holds
        const char* shot;
    };
    const Page pages[] = {{L"General", 0x9dbbe3, "preferences_header_general.png"},
                          {L"Historic Preferences", 0xf7d77e, "preferences_header_data.png"},
                          {L"Tiingo", 0x7ec0ee, "preferences_header_source.png"}};
    for (const Page& page : pages) {
        SCOPED_TRACE(CString(page.title).ToUtf8());
        ASSERT_TRUE(thread_->RunOnThread([&] {
            CPreferencePropertySheet* preferences = frame_->GetPreferencesSheet();
            preferences->SetActivePage(preferences->FindPage(page.title));
        }));
        std::this_thread::sleep_for(700ms);
        int rect[4] = {};
        ASSERT_TRUE(desktop_.WindowRect(sheet, rect));
        // The header band over the page, right of the tree and under the sheet's top.
        const int band[4] = {rect[0] + 250, rect[1], rect[2], rect[1] + 110};
        EXPECT_TRUE(Holds(band, page.colour));
        desktop_.SaveScreenshot(sheet, jov::test::ReviewShotPath(jov::test::TestHome(), page.shot));
    }
}

}  // namespace
