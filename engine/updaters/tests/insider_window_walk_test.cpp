// The weekly windows of the insider transactions walk.
#include "engine/updaters/insider_window_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/date_helpers.h"

namespace {

std::int32_t DayNumber(int year, int month, int day) {
    return static_cast<std::int32_t>(std::floor(OleDateFromParts(year, month, day, 0, 0, 0)));
}

std::string Window(const CInsiderWindowWalk& walk) {
    return CString(walk.StartText() + L"/" + walk.EndText()).ToUtf8();
}

// Walks on with complete answers until the window starts in that month.
void WalkTo(CInsiderWindowWalk& walk, int year, int month) {
    for (int i = 0; i < 2000 && (walk.Year() != year || walk.Month() != month); ++i) walk.Advance(false, 0);
}

TEST(InsiderWindowWalkTest, FourWindowsAMonthEndingOnTheMonthsLastDay) {
    CInsiderWindowWalk walk;
    std::vector<std::string> windows;
    for (int i = 0; i < 8; ++i, walk.Advance(false, 0)) windows.push_back(Window(walk));
    EXPECT_EQ(windows, (std::vector<std::string>{"2010-01-01/2010-01-07", "2010-01-08/2010-01-14",
                                                 "2010-01-15/2010-01-21", "2010-01-22/2010-01-31",
                                                 "2010-02-01/2010-02-07", "2010-02-08/2010-02-14",
                                                 "2010-02-15/2010-02-21", "2010-02-22/2010-02-28"}));
    EXPECT_EQ(walk.EndStamp(), 20100307);
    const struct {
        int year, month, last;
    } months[] = {{2012, 2, 29}, {2013, 2, 28}, {2013, 4, 30}, {2013, 12, 31}, {2000, 2, 29}, {2100, 2, 28}};
    for (const auto& m : months)
        EXPECT_EQ(CInsiderWindowWalk::LastDayOfMonth(m.year, m.month), m.last) << m.year;
    WalkTo(walk, 2012, 12);
    for (int i = 0; i < 4; ++i) walk.Advance(false, 0);
    EXPECT_EQ(Window(walk), "2013-01-01/2013-01-07");
    EXPECT_TRUE(walk.StartsAfter(2012, 12, 31));
    EXPECT_FALSE(walk.StartsAfter(2013, 1, 1));
}

TEST(InsiderWindowWalkTest, FullAnswersNarrowTheWindowThenTheWalkGoesOnAfterIt) {
    const struct {
        const char* name;
        std::vector<int> fullEarliestDays;  // the earliest day of each full answer in a row
        std::vector<std::string> expected;
    } cases[] = {
        {"one full answer", {10}, {"2015-03-08/2015-03-10", "2015-03-15/2015-03-21"}},
        {"two full answers",
         {10, 9},
         {"2015-03-08/2015-03-10", "2015-03-08/2015-03-09", "2015-03-15/2015-03-21"}},
        // Every trade on the window's last day: nothing narrower to ask, the walk goes on.
        {"full on the last day", {14}, {"2015-03-15/2015-03-21"}},
        {"full on the first day", {8, 8}, {"2015-03-08/2015-03-08", "2015-03-15/2015-03-21"}},
    };
    for (const auto& c : cases) {
        CInsiderWindowWalk walk;
        WalkTo(walk, 2015, 3);
        walk.Advance(false, 0);
        ASSERT_EQ(Window(walk), "2015-03-08/2015-03-14");
        std::vector<std::string> windows;
        for (int day : c.fullEarliestDays) {
            walk.Advance(true, DayNumber(2015, 3, day));
            windows.push_back(Window(walk));
        }
        if (windows.back() != "2015-03-15/2015-03-21") {
            walk.Advance(false, DayNumber(2015, 3, 8));
            windows.push_back(Window(walk));
        }
        EXPECT_EQ(windows, c.expected) << c.name;
    }
    // The last window of a month narrowed, then the first of the next month.
    CInsiderWindowWalk walk;
    WalkTo(walk, 2012, 2);
    for (int i = 0; i < 3; ++i) walk.Advance(false, 0);
    walk.Advance(true, DayNumber(2012, 2, 25));
    EXPECT_EQ(Window(walk), "2012-02-22/2012-02-25");
    walk.Advance(false, 0);
    EXPECT_EQ(Window(walk), "2012-03-01/2012-03-07");
}

}  // namespace
