// Every window a user reaches from the engine's tray menu, and the companion program beside it, on
// the desktop users have (a window manager and a panel's tray): each item of the menu, of "View
// Data" and of its hidden "More" opens its window as a user opens it, from the keyboard in the
// menu, and neither program writes a warning or critical line of the toolkit meanwhile.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings/option_ids.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

namespace ids = jov::options::ids;
using namespace std::chrono_literals;

// The windows of "View Data" in the order of the menu with every source on (the defaults), each by
// the start of its caption.
constexpr const char* kViewDataWindows[] = {"JOV Day List",
                                            "JOV Historic View",
                                            "JOV Day View",
                                            "JOV IntraDay",
                                            "JOV Status",
                                            "JOV2 Portfolio",
                                            "JOV Intraday2",
                                            "JOV Historic Period View",
                                            "JOV Norgate Data",
                                            "EODHD Symbols",
                                            "JOV2 EODHistoricalData Period",
                                            "FMP Symbols",
                                            "JOV2 FinancialModelingPrep Period",
                                            "Tradier",
                                            "Schwab"};
// And of "More".
constexpr const char* kMoreWindows[] = {"JOVXH View",    "JOV Statistics View",
                                        "JOV Dashboard", "JOV2 FX Data View",
                                        "JOV SQN View",  "JOV Intraday Downloader"};

class DesktopWindowsRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void TearDown() override {
        if (companion_) {
            companion_->Signal(SIGKILL);
            companion_->WaitForExit(10s);
        }
        DesktopEngineRoadTest::TearDown();
    }
    static CString Wide(const std::string& text) {
        return CString(std::wstring(text.begin(), text.end()).c_str());
    }
    // A window a moment after it showed, its picture kept for review; 0 when it did not show.
    unsigned long Shown(unsigned long window, const std::string& shot) {
        if (!window) return 0;
        std::this_thread::sleep_for(700ms);  // laid out and painted
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(home_, shot + ".png"));
        return window;
    }
    // The tray menu from the icon, the keys pressed in it, and the window whose caption starts so.
    unsigned long Open(const std::vector<std::string>& keys, const std::string& caption, bool hiddenItems) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!jov::test::OpenTrayMenu(desktop_, hiddenItems)) continue;
            for (const std::string& key : keys) {
                desktop_.PressChord({key});
                std::this_thread::sleep_for(100ms);
            }
            if (const unsigned long window = desktop_.FindWindowStartingWith(caption, 10s)) return window;
            desktop_.PressChord({"Escape"});
        }
        return 0;
    }
    std::string CompanionOutput() const { return jov::test::ReadTextFile(home_ / "companion.out"); }

    jov::test::FakeHttpServer fake_;
    std::unique_ptr<jov::test::ProgramProcess> companion_;
};

TEST_F(DesktopWindowsRoadTest, EveryWindowOfTheTrayMenuAndTheCompanionMakeTheToolkitSayNothing) {
    // The providers answer every question with nothing; the brokers' sign-in pages stay on this
    // machine, where nothing serves them.
    fake_.SetFallback(
        [](const jov::test::HttpRequestSeen&) { return jov::test::HttpAnswer::Text(200, "[]"); });
    jov::test::ClosedPort nobody;
    const CString pages = L"http://127.0.0.1:" + CString(std::to_wstring(nobody.Port()).c_str()) + L"/";
    StartEngine(
        JOV_ENGINE_PROGRAM,
        [&](CGlobalOptions& options) {
            options.SetStringOption(ids::kEodhdApiHost, Wide(fake_.BaseUrl() + "/"));
            options.SetStringOption(ids::kFmpApiHost, Wide(fake_.BaseUrl() + "/"));
            options.SetStringOption(260, L"desktop-windows-eodhd-key");
            options.SetStringOption(261, L"desktop-windows-fmp-key");
            options.SetStringOption(ids::kSchwabAuthHost, pages);
            options.SetStringOption(ids::kTradierAuthHost, pages);
        },
        true);
    ASSERT_FALSE(HasFatalFailure());

    // The tray menu's own windows: Stock Manager (the first item), Add Symbols (the third),
    // Preferences (the sixth) and About (the eighth).
    const struct {
        int item;
        const char* caption;
        const char* shot;
    } trayWindows[] = {{0, "JOV Stock Manager", "stock_manager"},
                       {2, "JOV Add Symbol", "add_symbols"},
                       {5, "JOV2 Preferences", "preferences"},
                       {7, "About JOV2", "about"}};
    for (const auto& [item, caption, shot] : trayWindows) {
        std::vector<std::string> keys(static_cast<std::size_t>(item) + 1, "Down");
        keys.push_back("Return");
        EXPECT_NE(Shown(Open(keys, caption, false), shot), 0u) << caption << "\n" << Output();
    }
    int item = 0;
    for (const char* caption : kViewDataWindows) {
        std::vector<std::string> keys = {"Down", "Down", "Right"};
        for (int i = 0; i < item; ++i) keys.push_back("Down");
        keys.push_back("Return");
        EXPECT_NE(Shown(Open(keys, caption, false), "view_data_" + std::to_string(item)), 0u)
            << caption << "\n"
            << Output();
        ++item;
    }
    item = 0;
    for (const char* caption : kMoreWindows) {
        EXPECT_NE(Shown(Open(jov::test::MoreItemKeys(item), caption, true), "more_" + std::to_string(item)),
                  0u)
            << caption << "\n"
            << Output();
        ++item;
    }

    // The companion, its frame and its About box and Preferences from its menus.
    companion_ = std::make_unique<jov::test::ProgramProcess>(
        JOV_COMPANION_PROGRAM, std::vector<std::string>{}, (home_ / "companion.out").string());
    ASSERT_TRUE(companion_->Started());
    const unsigned long frame = Shown(desktop_.FindWindow("Untitled - jovCompanion", 30s), "companion");
    ASSERT_NE(frame, 0u) << CompanionOutput();
    // Help > About (the menu's first item) and View > Preferences (its last), clicked.
    const struct {
        const char* menuKey;
        bool lastItem;
        const char* caption;
        const char* shot;
    } companionWindows[] = {{"h", false, "About jovCompanion", "companion_about"},
                            {"v", true, "jovCompanion Preferences", "companion_preferences"}};
    for (const auto& [menuKey, lastItem, caption, shot] : companionWindows) {
        unsigned long window = 0;
        for (int attempt = 0; attempt < 5 && !window; ++attempt) {
            desktop_.PointAt(frame);
            desktop_.PressChord({"Alt_L", menuKey});
            const unsigned long menu = desktop_.FindPopupMenu(2s);
            int rect[4] = {};
            if (!menu || !desktop_.WindowRect(menu, rect)) continue;
            std::this_thread::sleep_for(300ms);
            desktop_.ClickAt((rect[0] + rect[2]) / 2, lastItem ? rect[3] - 12 : rect[1] + 12, 1);
            window = desktop_.FindWindow(caption, 5s);
        }
        EXPECT_NE(Shown(window, shot), 0u) << caption << "\n" << CompanionOutput();
        desktop_.PressChord({"Escape"});
        desktop_.WaitUntilHidden(window, 5s);
    }
    // Its Edit menu, whose commands show their toolbar pictures, kept for review.
    desktop_.PointAt(frame);
    desktop_.PressChord({"Alt_L", "e"});
    if (const unsigned long menu = desktop_.FindPopupMenu(5s)) {
        std::this_thread::sleep_for(300ms);
        desktop_.SaveScreen(jov::test::ReviewShotPath(home_, "companion_edit_menu.png"));
        desktop_.PressChord({"Escape"});
        desktop_.WaitUntilHidden(menu, 5s);
    }
    std::this_thread::sleep_for(1s);

    for (const auto& [program, output] :
         {std::pair{"engine", Output()}, std::pair{"companion", CompanionOutput()}}) {
        const std::vector<std::string> complaints = jov::test::ToolkitComplaints(output);
        EXPECT_TRUE(complaints.empty()) << program << ": " << complaints.size()
                                        << " complaints, the first: " << complaints.front() << "\n"
                                        << output;
    }
}

}  // namespace
