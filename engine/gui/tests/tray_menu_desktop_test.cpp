// The tray menu and the hot keys on the desktop users have: a window manager (openbox) and a
// panel with a system tray (trayer). A right click held as a hand holds it opens the menu at the
// pointer and leaves it open after the release; every hot key arrives, pressed briefly or held.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tray_menu.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

class TrayMenuDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    TrayMenuDesktopTest() : DesktopFixture(jov::test::DesktopKind::WindowManager) {}

    unsigned long Icon() {
        EXPECT_TRUE(WaitUntilTrue([&] { return desktop_.TrayIcons().size() == 1; }, 20s))
            << "no icon in the tray";
        return desktop_.TrayIcons().empty() ? 0 : desktop_.TrayIcons().front();
    }
    // The menu shown now, checked still open after a while; 0 when none is.
    unsigned long MenuStillOpen(std::chrono::milliseconds after) {
        const unsigned long menu = desktop_.FindPopupMenu(5s);
        if (!menu) return 0;
        std::this_thread::sleep_for(after);
        return desktop_.WaitUntilHidden(menu, 1ms) ? 0 : menu;
    }
    // Escape closes it; the frame is then ready for the next one.
    void CloseWithEscape(unsigned long menu) {
        desktop_.PressChord({"Escape"});
        ASSERT_TRUE(desktop_.WaitUntilHidden(menu, 5s));
        ASSERT_TRUE(WaitUntilTrue([&] { return frame_->GetOpenTrayMenu() == nullptr; }, 5s));
    }
    // The distance from the pointer to the menu's nearest corner (the menu opens to the left or
    // above where it would leave the screen), and to its top-left corner.
    static int Distance(int x, int y, int cornerX, int cornerY) {
        return std::max(std::abs(x - cornerX), std::abs(y - cornerY));
    }
};

TEST_F(TrayMenuDesktopTest, ARightClickHeldAsAHandDoesOpensTheMenuAtThePointerAndLeavesItOpen) {
    const unsigned long icon = Icon();
    ASSERT_NE(icon, 0u);
    int opened = 0;
    for (const auto held : {100ms, 300ms}) {
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(testing::Message() << "held " << held.count() << " ms, round " << round);
            desktop_.ClickHeld(icon, 3, held);
            // The button is up: the menu stays until an item is picked, a click elsewhere or Escape.
            const unsigned long menu = MenuStillOpen(300ms);
            ASSERT_NE(menu, 0u) << "the menu closed with the release, or never opened";
            int x = 0, y = 0, rect[4] = {};
            ASSERT_TRUE(desktop_.PointerPosition(x, y));
            ASSERT_TRUE(desktop_.WindowRect(menu, rect));
            EXPECT_LE(Distance(x, y, rect[0], rect[1]), 40)
                << "menu at " << rect[0] << "," << rect[1] << ", pointer at " << x << "," << y;
            if (opened++ == 0)
                desktop_.SaveScreen(
                    jov::test::ReviewShotPath(jov::test::TestHome(), "tray_menu_openbox.png"));
            CloseWithEscape(menu);
        }
    }
    EXPECT_EQ(frame_->GetTrayMenusShown(), 20);
}

TEST_F(TrayMenuDesktopTest, AClickOutsideTheOpenMenuClosesItWithNothingPicked) {
    const unsigned long icon = Icon();
    ASSERT_NE(icon, 0u);
    desktop_.ClickHeld(icon, 3, 150ms);
    const unsigned long menu = MenuStillOpen(200ms);
    ASSERT_NE(menu, 0u);
    desktop_.ClickAt(700, 600, 1);
    EXPECT_TRUE(desktop_.WaitUntilHidden(menu, 5s));
    ASSERT_TRUE(WaitUntilTrue([&] { return frame_->GetOpenTrayMenu() == nullptr; }, 5s));
    EXPECT_EQ(frame_->GetLastCommand(), 0u);
}

TEST_F(TrayMenuDesktopTest, TheMenuHotKeyOpensItAtThePointerPressedBrieflyOrHeld) {
    ASSERT_NE(Icon(), 0u);
    ASSERT_TRUE(frame_->GetHotkeys().HasListenerThread());
    int opened = 0;
    for (const auto held : {50ms, 800ms}) {
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(testing::Message() << "held " << held.count() << " ms, round " << round);
            const int x = 300 + 20 * round, y = 250 + 10 * round;
            desktop_.MovePointer(x, y);
            desktop_.PressChordHeld({"Control_L", "Alt_L", "Shift_L", "q"}, held);
            const unsigned long menu = MenuStillOpen(100ms);
            ASSERT_NE(menu, 0u) << "no menu for the hot key";
            int rect[4] = {};
            ASSERT_TRUE(desktop_.WindowRect(menu, rect));
            EXPECT_LE(Distance(x, y, rect[0], rect[1]), 40)
                << "menu at " << rect[0] << "," << rect[1] << ", pointer at " << x << "," << y;
            EXPECT_FALSE(frame_->GetOpenTrayMenu()->HasCommand(TrayCommand::SendProgramInfo));
            if (opened++ == 0)
                desktop_.SaveScreen(
                    jov::test::ReviewShotPath(jov::test::TestHome(), "tray_menu_hot_key.png"));
            CloseWithEscape(menu);
        }
    }
}

TEST_F(TrayMenuDesktopTest, EveryHotKeyReachesTheFrameUnderTheWindowManager) {
    ASSERT_NE(Icon(), 0u);
    ASSERT_TRUE(frame_->GetHotkeys().HasListenerThread());
    for (const CHiddenFrame::HotkeyCode& hotkey : CHiddenFrame::kHotkeys) {
        // The menu's key is shown above; M asks the application to end, which has no window here.
        if (hotkey.key == 'Q') continue;
        const std::string key(1, static_cast<char>(hotkey.key - 'A' + 'a'));
        SCOPED_TRACE("Ctrl+Alt+Shift+" + key);
        const int before = frame_->GetTrayNotifications();
        for (const auto held : {50ms, 800ms}) {
            desktop_.PressChordHeld({"Control_L", "Alt_L", "Shift_L", key}, held);
            ASSERT_TRUE(WaitUntilTrue([&] { return frame_->GetLastTrayCode() == hotkey.code; }, 5s))
                << "last code " << frame_->GetLastTrayCode();
        }
        EXPECT_GE(frame_->GetTrayNotifications(), before + 2);
    }
}

}  // namespace
