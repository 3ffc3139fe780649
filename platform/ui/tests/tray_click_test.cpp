// The tray icon's left presses paired into double clicks by their times, as the desktop pairs
// them: a press within the double-click time of an unpaired one completes a double click, the
// press after a double click starts anew, and the display's clock may wrap round in between.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ui/tray_icon.h"

namespace {

using jov::ui::ClickPairing;
using jov::ui::TrayIcon;

constexpr std::uint32_t kDoubleClickMs = 400;

std::vector<bool> Doubles(const std::vector<std::uint32_t>& presses) {
    ClickPairing pairing;
    std::vector<bool> doubles;
    for (const std::uint32_t time : presses) doubles.push_back(pairing.Press(time, kDoubleClickMs));
    return doubles;
}

TEST(TrayClickTest, PressesWithinTheDoubleClickTimePairIntoOneDoubleClick) {
    // 100 ms apart: one double click; the third press is a single click again.
    EXPECT_EQ(Doubles({1000, 1100, 1200}), (std::vector<bool>{false, true, false}));
    // Exactly the double-click time apart still pairs; a moment longer does not.
    EXPECT_EQ(Doubles({1000, 1400}), (std::vector<bool>{false, true}));
    EXPECT_EQ(Doubles({1000, 1401, 1500}), (std::vector<bool>{false, false, true}));
    // The clock wrapping round between the presses.
    EXPECT_EQ(Doubles({0xFFFFFFF0u, 0x50}), (std::vector<bool>{false, true}));
    // A press stamped earlier than the one before (another clock) is a new click.
    EXPECT_EQ(Doubles({5000, 4900}), (std::vector<bool>{false, false}));
}

TEST(TrayClickTest, TheIconReportsAClickThenADoubleClickAsWindowsDoes) {
    TrayIcon icon(nullptr, 0x0403, 170);
    EXPECT_EQ(icon.LeftPressMessage(1000, kDoubleClickMs), TrayIcon::kLeftButtonUp);
    EXPECT_EQ(icon.LeftPressMessage(1100, kDoubleClickMs), TrayIcon::kLeftDoubleClick);
    EXPECT_EQ(icon.LeftPressMessage(3000, kDoubleClickMs), TrayIcon::kLeftButtonUp);
}

}  // namespace
