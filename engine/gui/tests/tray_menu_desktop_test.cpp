// The tray menu and the hot keys on the desktop users have: a window manager (openbox) and a
// panel with a system tray (trayer). A right click held as a hand holds it opens the menu at the
// pointer and leaves it open after the release; every hot key arrives, pressed briefly or held.
// The menu as the toolkit draws it: "Stock Manager" bold, "View Data" > "More" only for a right
// click with Ctrl and Alt held.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tray_menu.h"
#include "tests/support/desktop/toolkit_menus.h"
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
    // The tray menu as the toolkit shows it now (the shown menu that starts with "Stock Manager").
    jov::test::ToolkitMenu ShownTrayMenu() {
        const auto menus = jov::test::ShownToolkitMenus(5s);
        EXPECT_TRUE(menus.has_value()) << "the toolkit's thread does not answer";
        if (menus)
            for (const jov::test::ToolkitMenu& menu : *menus)
                if (!menu.empty() && menu.front().text == "Stock Manager") return menu;
        ADD_FAILURE() << "no tray menu shows";
        return {};
    }
    // The texts of a shown menu's items.
    static std::vector<std::string> Texts(const jov::test::ToolkitMenu& menu) {
        std::vector<std::string> texts;
        for (const jov::test::ToolkitMenuItem& item : menu) texts.push_back(item.text);
        return texts;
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

TEST_F(TrayMenuDesktopTest, CtrlAndAltOnARightClickAddViewDataMoreTheHotKeyDoesNotAndStockManagerIsBold) {
    const unsigned long icon = Icon();
    ASSERT_NE(icon, 0u);

    // A right click with Ctrl and Alt held.
    desktop_.HoldKey("Control_L");
    desktop_.HoldKey("Alt_L");
    desktop_.ClickHeld(icon, 3, 100ms);
    unsigned long menu = MenuStillOpen(200ms);
    desktop_.ReleaseKey("Alt_L");
    desktop_.ReleaseKey("Control_L");
    ASSERT_NE(menu, 0u);
    jov::test::ToolkitMenu shown = ShownTrayMenu();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.front().bold) << "Stock Manager";
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_FALSE(shown[i].bold) << shown[i].text;
    const jov::test::ToolkitMenuItem* view = jov::test::FindMenuItem(shown, "View Data");
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> viewWithMore = Texts(view->submenu);
    ASSERT_FALSE(viewWithMore.empty());
    EXPECT_EQ(viewWithMore.back(), "More");
    const jov::test::ToolkitMenuItem* more = jov::test::FindMenuItem(view->submenu, "More");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(Texts(more->submenu),
              (std::vector<std::string>{"JOVXH View", "JOV Statistics View", "JOV Dashboard",
                                        "JOV2 FX Data View", "JOV SQN View", "JOV Intraday Downloader"}));
    for (const jov::test::ToolkitMenuItem& item : more->submenu)
        EXPECT_TRUE(item.enabled) << item.text << ": the frame handles it";
    const jov::ui::PopupMenu* open = frame_->GetOpenTrayMenu();
    ASSERT_NE(open, nullptr);
    for (UINT command : {TrayCommand::XHViewer, TrayCommand::Statistics, TrayCommand::Dashboard,
                         TrayCommand::FxData, TrayCommand::SQNView, 32902u})
        EXPECT_TRUE(open->FindSubmenu(L"View Data")->FindSubmenu(L"More")->HasCommand(command)) << command;
    // Into "View Data", up to its last item and into "More", for the review.
    for (const char* key : {"Down", "Down", "Right", "Up", "Right"}) {
        desktop_.PressChord({key});
        std::this_thread::sleep_for(150ms);
    }
    desktop_.SaveScreen(jov::test::ReviewShotPath(jov::test::TestHome(), "tray_menu_more.png"));
    // Escape closes one level at a time.
    for (int level = 0; level < 3; ++level) {
        desktop_.PressChord({"Escape"});
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(desktop_.WaitUntilHidden(menu, 5s));
    ASSERT_TRUE(WaitUntilTrue([&] { return frame_->GetOpenTrayMenu() == nullptr; }, 5s));
    EXPECT_EQ(frame_->GetLastCommand(), 0u);

    // Ctrl+Alt+Shift+Q, held while the menu opens: the same "View Data" without "More".
    desktop_.MovePointer(300, 250);
    desktop_.HoldKey("Control_L");
    desktop_.HoldKey("Alt_L");
    desktop_.HoldKey("Shift_L");
    desktop_.PressChord({"q"});
    menu = MenuStillOpen(100ms);
    ASSERT_NE(menu, 0u) << "no menu for the hot key";
    shown = ShownTrayMenu();
    desktop_.ReleaseKey("Shift_L");
    desktop_.ReleaseKey("Alt_L");
    desktop_.ReleaseKey("Control_L");
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.front().bold) << "Stock Manager";
    view = jov::test::FindMenuItem(shown, "View Data");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Texts(view->submenu), std::vector<std::string>(viewWithMore.begin(), viewWithMore.end() - 1));
    EXPECT_FALSE(frame_->GetOpenTrayMenu()->HasCommand(TrayCommand::Dashboard));
    EXPECT_EQ(frame_->GetLastTrayCode(), 1919u);
    CloseWithEscape(menu);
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
