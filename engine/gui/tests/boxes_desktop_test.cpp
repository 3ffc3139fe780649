// The engine's boxes on the desktop users have (a window manager that frames them and a panel,
// here along the bottom where the start message stands): each stands inside the screen's work
// area, frame and buttons included.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tray_menu.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

class BoxesDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    BoxesDesktopTest() : DesktopFixture(jov::test::DesktopKind::WindowManagerPanelAtBottom) {}
    // The window stands, once the window manager has framed it, inside the work area.
    void ExpectInsideWorkArea(unsigned long window, const std::string& what) {
        int area[4] = {}, rect[4] = {};
        desktop_.WorkArea(area);
        ASSERT_LE(area[3], 768 - 24) << "the panel holds the bottom of the screen";
        const auto inside = [&] {
            return desktop_.WindowRect(window, rect) && rect[0] >= area[0] && rect[1] >= area[1] &&
                   rect[2] <= area[2] && rect[3] <= area[3];
        };
        // The frame's size comes after the window shows; the box then moves in.
        EXPECT_TRUE(WaitUntilTrue(inside, 5s))
            << what << " at " << rect[0] << "," << rect[1] << " to " << rect[2] << "," << rect[3]
            << ", work area " << area[0] << "," << area[1] << " to " << area[2] << "," << area[3];
        // The window manager's frame lies around the window: its outer edge too.
        int frame[4] = {};
        ASSERT_TRUE(desktop_.FrameRect(window, frame));
        EXPECT_LE(frame[3], area[3]) << what << ": the frame's bottom edge " << frame[3];
        EXPECT_LE(frame[2], area[2]) << what << ": the frame's right edge " << frame[2];
    }
};

TEST_F(BoxesDesktopTest, TheStartMessageStandsInsideTheWorkAreaWithItsFrame) {
    jov::test::PostStartMessage(*options_, FrameWindow());
    const unsigned long popup = desktop_.FindWindow("JOV News", 10s);
    ASSERT_NE(popup, 0u);
    ExpectInsideWorkArea(popup, "the start message");
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreen(jov::test::ReviewShotPath(jov::test::TestHome(), "start_message_openbox.png"));
}

TEST_F(BoxesDesktopTest, AboutAddSymbolsAndPreferencesOpenInsideTheWorkArea) {
    const std::pair<UINT, const char*> boxes[] = {{TrayCommand::About, "About JOV2"},
                                                  {TrayCommand::AddSymbols, "JOV Add Symbol"},
                                                  {TrayCommand::Preferences, "JOV2 Preferences"}};
    for (const auto& [command, title] : boxes) {
        ::PostMessage(FrameWindow(), WM_COMMAND, command, 0);
        const unsigned long box = desktop_.FindWindow(title, 10s);
        ASSERT_NE(box, 0u) << title;
        ExpectInsideWorkArea(box, title);
    }
}

}  // namespace
