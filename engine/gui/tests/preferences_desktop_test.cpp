// The Preferences sheet on the desktop users have (a window manager and a panel's tray): its help
// link opens the help once per click.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/gui/preferences/preference_sheet.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tray_menu.h"
#include "tests/support/fake_opener.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

class PreferencesDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    PreferencesDesktopTest() : DesktopFixture(jov::test::DesktopKind::WindowManager) {}
    unsigned long OpenSheet() {
        ::PostMessage(FrameWindow(), WM_COMMAND, TrayCommand::Preferences, 0);
        const unsigned long sheet = desktop_.FindWindow("JOV2 Preferences", 10s);
        if (sheet) std::this_thread::sleep_for(500ms);
        return sheet;
    }
};

TEST_F(PreferencesDesktopTest, EveryClickOnTheHelpLinkOpensTheHelpOnceADoubleClickToo) {
    const jov::test::FakeOpener opener;
    const unsigned long sheet = OpenSheet();
    ASSERT_NE(sheet, 0u);
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(sheet, rect));
    // "<Open JOV Help>", the first link under the General page's list.
    const int x = rect[0] + 380, y = rect[1] + 544;
    std::size_t expected = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        desktop_.ClickAt(x, y, 1);
        if (round % 2) desktop_.ClickAt(x, y, 1);  // a double click
        ++expected;
        ASSERT_TRUE(WaitUntilTrue([&] { return opener.AllOpened().size() >= expected; }, 5s));
        std::this_thread::sleep_for(600ms);  // a second opening would have come by now
        ASSERT_EQ(opener.AllOpened().size(), expected);
    }
    EXPECT_NE(opener.AllOpened().front().find("help"), std::string::npos) << opener.AllOpened().front();
}

}  // namespace
