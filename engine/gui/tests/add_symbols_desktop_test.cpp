// Add Symbols on the desktop users have (a window manager and a panel's tray): the date reads
// "dd-MMM-yyyy" on the day of the program's clock, and the source list drops down as tall as its
// names, below the box.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/gui/add_symbol_dialog.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tests/door_gui_thread.h"
#include "engine/gui/tray_menu.h"
#include "platform/win/clock.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

using namespace std::chrono;

class AddSymbolsDesktopTest : public jov::test::DesktopFixture<DoorGuiThread> {
  protected:
    AddSymbolsDesktopTest() : DesktopFixture(jov::test::DesktopKind::WindowManager) {}
};

TEST_F(AddSymbolsDesktopTest, TheDateReadsDayShortMonthYearAndTheListDropsDownAsTallAsItsNames) {
    // Noon of 19 December 2026 (UTC) on the program's clock.
    jov::Clock::SetFixed(jov::Clock::time_point(sys_days{2026y / December / 19} + hours(12)));
    ::PostMessage(FrameWindow(), WM_COMMAND, TrayCommand::AddSymbols, 0);
    const unsigned long dialog = desktop_.FindWindow("JOV Add Symbol", 10s);
    ASSERT_NE(dialog, 0u);
    // What the form shows, read on its own thread once the frame keeps it.
    CString date;
    int sources = 0;
    ASSERT_TRUE(WaitUntilTrue([&] {
        bool read = false;
        thread_->RunOnThread([&] {
            auto* form = dynamic_cast<CDlgAddSymbol*>(frame_->GetDialog(CHiddenFrame::kAddSymbolDialogId));
            if (!form) return;
            read = true;
            date = form->GetFormDialog().GetDateText();
            sources = static_cast<int>(form->GetForm().GetSourceNames().size());
        });
        return read;
    }));
    EXPECT_EQ(date, CString(L"19-Dec-2026"));
    ASSERT_GT(sources, 10);

    // The source box lies under its label, near the top of the form.
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(dialog, rect));
    const int boxX = (rect[0] + rect[2]) / 2, boxY = rect[1] + 101;
    desktop_.ClickAt(boxX, boxY, 1);
    const unsigned long drop = desktop_.FindPopup(5s);
    ASSERT_NE(drop, 0u) << "the list drops down";
    std::this_thread::sleep_for(300ms);
    desktop_.SaveScreen(jov::test::ReviewShotPath(jov::test::TestHome(), "add_symbols_drop_down.png"));
    int list[4] = {}, area[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(drop, list));
    desktop_.WorkArea(area);
    const int height = list[3] - list[1];
    // One row per name, no row taller than the closed box (about 30 pixels), and no blank space.
    EXPECT_LE(height, sources * 30) << "a drop-down of " << height << " pixels for " << sources;
    EXPECT_LE(height, area[3] - area[1]);
    EXPECT_TRUE(std::abs(list[1] - (boxY + 15)) < 20 || std::abs(list[3] - (boxY - 15)) < 20)
        << "the list stands right below (or above) the box: " << list[1] << " to " << list[3] << ", box at "
        << boxY;
    desktop_.PressChord({"Escape"});
    EXPECT_TRUE(desktop_.WaitUntilHidden(drop, 5s));
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(desktop_.WaitUntilHidden(dialog, 1ms)) << "Escape closes the drop-down, not the form";
}

}  // namespace
