// The jovCompanion program's portfolio grid as a user types into it on a desktop, beside a real
// engine whose EODHD source is a fake on 127.0.0.1: a ticker typed in lower case becomes its
// position, a fractional quantity shows three decimals, and clearing a symbol deletes its row.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/integration/companion_program_road_test.h"

namespace {

using namespace jov::test::companion;

TEST_F(CompanionProgramRoadTest, TypedTickersBecomePositionsAndAClearedSymbolDeletesItsRow) {
    const unsigned long frame = StartUntitled();
    ASSERT_NE(frame, 0u) << Story();

    // "dd" is the ticker DD (kept as typed), not a word the entry row keeps for itself.
    ASSERT_TRUE(TypePosition(frame, "dd", "12.5"));
    std::string copied;
    EXPECT_TRUE(CopiedRowHolds(frame, {"dd\t", "\t12.500\t"}, copied, 30s)) << copied << "\n" << Story();

    // A second position in the new entry row, then the first row's symbol typed away.
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(frame, rect));
    desktop_.ClickAt(rect[0] + kSymbolX, rect[1] + kFirstRowY + kRowHeight, 1);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(TypeIntoCell("TEST.US"));
    std::this_thread::sleep_for(500ms);
    desktop_.PressChord({"Escape"});
    desktop_.ClickAt(rect[0] + kSymbolX, rect[1] + kFirstRowY, 1);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(desktop_.TypeText("x"));
    std::this_thread::sleep_for(700ms);
    desktop_.PressChord({"BackSpace"});
    std::this_thread::sleep_for(300ms);
    desktop_.PressChord({"Return"});
    std::this_thread::sleep_for(500ms);
    desktop_.PressChord({"Escape"});

    // The row that was second is first now.
    EXPECT_TRUE(CopiedRowHolds(frame, {"TEST.US", "42.5"}, copied, 60s)) << copied << "\n" << Story();
    EXPECT_EQ(copied.find("dd\t"), std::string::npos) << copied;
    desktop_.SaveScreenshot(frame, jov::test::ReviewShotPath(home_, "companion_grid_typed.png"));
}

}  // namespace
