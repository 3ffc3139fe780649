// The engine program on the desktop users have (a window manager and a panel's tray): the
// brokers' sign-in windows with their embedded browsers and the tray menu come up as a user
// meets them, and the engine's output holds no warning or critical line of the toolkit.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/options/option_ids.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/peers/closed_port.h"

namespace {

namespace ids = jov::options::ids;
using namespace std::chrono_literals;

class DesktopRoadTest : public jov::test::DesktopEngineRoadTest {};

TEST_F(DesktopRoadTest, TheSignInWindowsAndTheTrayMenuMakeTheToolkitSayNothing) {
    // The brokers' pages stay on this machine, where nothing serves them.
    jov::test::ClosedPort nobody;
    const CString pages = L"http://127.0.0.1:" + CString(std::to_wstring(nobody.Port()).c_str()) + L"/";
    StartEngine(
        JOV_ENGINE_PROGRAM,
        [&](CGlobalOptions& options) {
            options.SetStringOption(ids::kSchwabAuthHost, pages);
            options.SetStringOption(ids::kTradierAuthHost, pages);
        },
        true);
    // Schwab, a source without a stored sign-in, asks for one by itself; Tradier's comes by its
    // hot key (the engine's keys come a little after its icon).
    const unsigned long schwab = desktop_.FindWindow("JOV2 Secure Signin - Schwab", 30s);
    ASSERT_NE(schwab, 0u) << Output();
    unsigned long tradier = 0;
    for (int attempt = 0; attempt < 10 && !tradier; ++attempt) {
        desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "r"});
        tradier = desktop_.FindWindow("JOV2 Secure Signin - Tradier", 2s);
    }
    ASSERT_NE(tradier, 0u) << Output();
    std::this_thread::sleep_for(2s);  // the browsers load (and fail: nothing answers)
    desktop_.SaveScreen(jov::test::ReviewShotPath(home_, "sign_in_windows_openbox.png"));

    desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "q"});
    const unsigned long menu = desktop_.FindPopupMenu(10s);
    ASSERT_NE(menu, 0u);
    desktop_.PressChord({"Escape"});
    EXPECT_TRUE(desktop_.WaitUntilHidden(menu, 5s));
    std::this_thread::sleep_for(1s);

    const std::vector<std::string> complaints = jov::test::ToolkitComplaints(Output());
    EXPECT_TRUE(complaints.empty()) << complaints.size() << " complaints, the first: " << complaints.front()
                                    << "\n"
                                    << Output();
}

}  // namespace
