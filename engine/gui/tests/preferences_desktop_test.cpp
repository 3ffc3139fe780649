// The Preferences sheet on the desktop users have (a window manager and a panel's tray): every
// name and value of the pages shows whole (the sheet widens for them, within the work area), what
// still does not fit shows whole as the pointer's tip, and the help link opens the help once per
// click.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "engine/gui/preferences/preference_sheet.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tests/door_gui_thread.h"
#include "engine/gui/tray_menu.h"
#include "platform/ui/property_sheet_view.h"
#include "platform/win/clock.h"
#include "tests/support/fake_opener.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

class PreferencesDesktopTest : public jov::test::DesktopFixture<DoorGuiThread> {
  protected:
    PreferencesDesktopTest() : DesktopFixture(jov::test::DesktopKind::WindowManager) {}
    unsigned long OpenSheet() {
        ::PostMessage(FrameWindow(), WM_COMMAND, TrayCommand::Preferences, 0);
        const unsigned long sheet = desktop_.FindWindow("JOV2 Preferences", 10s);
        if (sheet) std::this_thread::sleep_for(500ms);
        return sheet;
    }
    // Shows the page of that title, as a click in the tree does, and gives the sheet a moment
    // to settle its size.
    void ShowPage(const CString& title) {
        ASSERT_TRUE(thread_->RunOnThread([&] {
            CPreferencePropertySheet* sheet = frame_->GetPreferencesSheet();
            sheet->SetActivePage(sheet->FindPage(title));
        }));
        std::this_thread::sleep_for(500ms);
    }
    std::vector<CString> CutTexts() {
        std::vector<CString> cut;
        EXPECT_TRUE(
            thread_->RunOnThread([&] { cut = frame_->GetPreferencesSheet()->GetView()->CutTexts(); }));
        return cut;
    }
    CString ShownTip() {
        CString tip;
        EXPECT_TRUE(
            thread_->RunOnThread([&] { tip = frame_->GetPreferencesSheet()->GetView()->ShownTip(); }));
        return tip;
    }
};

std::string Joined(const std::vector<CString>& texts) {
    std::string joined;
    for (const CString& text : texts) joined += "\"" + text.ToUtf8() + "\" ";
    return joined;
}

TEST_F(PreferencesDesktopTest, TheGeneralTradierAndIntradayPagesShowEveryNameAndValueWhole) {
    // A Tradier sign-in valid till tomorrow, with its longest text.
    options_->SetStringOption(405, L"stored token");
    options_->SetDoubleOption(408, std::floor(jov::Clock::OleNow()) + 1);
    const unsigned long sheet = OpenSheet();
    ASSERT_NE(sheet, 0u);
    const std::pair<const wchar_t*, const char*> pages[] = {
        {L"General", "preferences_general.png"},
        {L"Tradier", "preferences_tradier.png"},
        {L"Intraday Preferences", "preferences_intraday.png"}};
    for (const auto& [title, shot] : pages) {
        SCOPED_TRACE(CString(title).ToUtf8());
        ShowPage(title);
        EXPECT_TRUE(CutTexts().empty()) << "cut: " << Joined(CutTexts());
        desktop_.SaveScreenshot(sheet, jov::test::ReviewShotPath(jov::test::TestHome(), shot));
    }
}

TEST_F(PreferencesDesktopTest, AValueTooLongForTheScreenShowsWholeAsTheTip) {
    CString longFolder = L"/home/someone/market data kept for many years";
    for (int i = 0; i < 6; ++i) longFolder += L"/another folder of the same tree";
    longFolder += L"/data/";
    options_->SetStringOption(22, longFolder);
    const unsigned long sheet = OpenSheet();
    ASSERT_NE(sheet, 0u);
    ShowPage(L"General");
    const std::vector<CString> cut = CutTexts();
    ASSERT_EQ(cut, std::vector<CString>{longFolder}) << "only the long value does not fit: " << Joined(cut);
    // The pointer over the value: "Day / Historic Data Path" is the fifth row of the list.
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(sheet, rect));
    CString tip;
    for (int x = rect[2] - 40; x > (rect[0] + rect[2]) / 2 && tip.IsEmpty(); x -= 40) {
        desktop_.MovePointer(x, rect[1] + 174);
        std::this_thread::sleep_for(100ms);
        tip = ShownTip();
    }
    EXPECT_EQ(tip, longFolder);
    std::this_thread::sleep_for(1s);  // the tip shows
    desktop_.SaveScreen(jov::test::ReviewShotPath(jov::test::TestHome(), "preferences_long_value_tip.png"));
}

TEST_F(PreferencesDesktopTest, EveryClickOnTheHelpLinkOpensTheHelpOnceADoubleClickToo) {
    const jov::test::FakeOpener opener;
    const unsigned long sheet = OpenSheet();
    ASSERT_NE(sheet, 0u);
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(sheet, rect));
    // "<Open JOV Help>", the first link under the General page's list.
    const int x = rect[0] + 300, y = rect[1] + 544;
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
