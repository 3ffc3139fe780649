// The windows of the engine say nothing to standard error: on the desktop users have (a window
// manager and a panel's tray), the tray menu, every Preferences page with the editors of its
// items, the About box and Add Symbols are opened as a user opens them, and the toolkit writes no
// warning or critical line about any of them. (The sign-in windows, whose browser stays in the
// process until it ends, are opened in the engine program: see the desktop road tests.)

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/gui/gui_messages.h"
#include "engine/gui/preferences/preference_sheet.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tray_menu.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

class DesktopWarningsTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    DesktopWarningsTest() : DesktopFixture(jov::test::DesktopKind::WindowManager) {}
    void SetUp() override {
        testing::internal::CaptureStderr();
        capturing_ = true;
        DesktopFixture::SetUp();
    }
    void TearDown() override {
        DesktopFixture::TearDown();
        if (capturing_) testing::internal::GetCapturedStderr();
    }
    std::string TakeStderr() {
        capturing_ = false;
        return testing::internal::GetCapturedStderr();
    }
    void Shot(unsigned long window, const std::string& name) {
        std::this_thread::sleep_for(200ms);  // painted
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), name));
    }
    bool capturing_ = false;
};

TEST_F(DesktopWarningsTest, NoWindowOfOursMakesTheToolkitComplain) {
    // The tray menu, from the icon.
    ASSERT_TRUE(WaitUntilTrue([&] { return desktop_.TrayIcons().size() == 1; }, 20s));
    desktop_.ClickHeld(desktop_.TrayIcons().front(), 3, 100ms);
    const unsigned long menu = desktop_.FindPopupMenu(5s);
    ASSERT_NE(menu, 0u);
    desktop_.PressChord({"Escape"});
    ASSERT_TRUE(WaitUntilTrue([&] { return frame_->GetOpenTrayMenu() == nullptr; }));

    // The About box and Add Symbols.
    ::PostMessage(FrameWindow(), WM_COMMAND, TrayCommand::About, 0);
    const unsigned long about = desktop_.FindWindow("About JOV2", 10s);
    ASSERT_NE(about, 0u);
    Shot(about, "about_box_openbox.png");
    // Add Symbols on a source with history, its list dropped down and its calendar opened.
    options_->SetStringOption(19, L"EODHD");
    ::PostMessage(FrameWindow(), WM_COMMAND, TrayCommand::AddSymbols, 0);
    const unsigned long addSymbols = desktop_.FindWindow("JOV Add Symbol", 10s);
    ASSERT_NE(addSymbols, 0u);
    Shot(addSymbols, "add_symbols_openbox.png");
    int form[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(addSymbols, form));
    const struct {
        int x, y;
        const char* shot;
    } drops[] = {{(form[0] + form[2]) / 2, form[1] + 101, "add_symbols_sources.png"},
                 {form[0] + 122, form[1] + 165, "add_symbols_calendar.png"}};
    for (const auto& [x, y, shot] : drops) {
        desktop_.ClickAt(x, y, 1);
        const unsigned long drop = desktop_.FindPopup(5s);
        ASSERT_NE(drop, 0u) << x << "," << y;
        std::this_thread::sleep_for(200ms);
        desktop_.SaveScreen(jov::test::ReviewShotPath(jov::test::TestHome(), shot));
        desktop_.PressChord({"Escape"});
        ASSERT_TRUE(desktop_.WaitUntilHidden(drop, 5s));
    }

    // Every Preferences page, walked down the tree from the keyboard.
    ::PostMessage(FrameWindow(), WM_COMMAND, TrayCommand::Preferences, 0);
    const unsigned long sheetWindow = desktop_.FindWindow("JOV2 Preferences", 10s);
    ASSERT_NE(sheetWindow, 0u);
    // The frame keeps the sheet once its window is made.
    ASSERT_TRUE(WaitUntilTrue([&] { return frame_->GetPreferencesSheet() != nullptr; }));
    CPreferencePropertySheet* sheet = frame_->GetPreferencesSheet();
    const std::vector<CjovBCGPPropertyPage*> pages = sheet->GetPages();
    const auto built = [&] {
        std::size_t count = 0;
        for (CjovBCGPPropertyPage* page : pages) count += page->HasWindow() ? 1 : 0;
        return count;
    };
    // Each page's items are visited too, down the list (which scrolls): each item's editor shows.
    int sheetRect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(sheetWindow, sheetRect));
    const auto focusTree = [&] { desktop_.ClickAt(sheetRect[0] + 60, sheetRect[3] - 70, 1); };
    std::this_thread::sleep_for(300ms);
    for (int step = 0; step < 40 && built() < pages.size(); ++step) {
        const std::size_t before = built();
        desktop_.PressChord({"Down"});
        if (!WaitUntilTrue([&] { return built() > before; }, 2s)) continue;  // a category's heading
        std::this_thread::sleep_for(100ms);
        desktop_.PressChord({"Tab"});
        for (int item = 0; item < 40; ++item) {
            std::this_thread::sleep_for(25ms);
            desktop_.PressChord({"Down"});
        }
        focusTree();
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(built(), pages.size()) << "every page was shown";
    Shot(sheetWindow, "preferences_last_page_openbox.png");

    thread_->RequestStop();
    ASSERT_EQ(WaitForSingleObject(thread_->m_hThread, 20000), WAIT_OBJECT_0);
    const std::string output = TakeStderr();
    const std::vector<std::string> complaints = jov::test::ToolkitComplaints(output);
    EXPECT_TRUE(complaints.empty()) << complaints.size() << " complaints, the first: " << complaints.front()
                                    << "\n"
                                    << output.substr(0, 4000);
}

}  // namespace
