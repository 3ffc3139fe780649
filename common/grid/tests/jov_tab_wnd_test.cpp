// What a screen reader reads of the floating windows' tabs: each tab's name, action, role, state
// and place on the screen, the value repeating the name, and the focus event of a newly active tab.

#include "common/grid/jov_tab_wnd.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

class TabWndTest : public ::testing::Test {
  protected:
    TabWndTest() {
        tabs_.AddTab(L"Quotes", RECT{0, 0, 60, 20});
        tabs_.AddTab(L"History", RECT{60, 0, 130, 20});
        tabs_.AddTab(L"News", RECT{130, 0, 180, 20});
        tabs_.SetScreenOrigin(POINT{300, 200});
        tabs_.SetAccEventSink(
            [this](DWORD event, long object, long child) { events_.emplace_back(event, object, child); });
    }
    CjovBCGPTabWnd tabs_;
    std::vector<std::tuple<DWORD, long, long>> events_;
};

TEST_F(TabWndTest, EachTabIsAFocusablePageTabNamedByItsLabelWhereItSitsOnTheScreen) {
    ASSERT_TRUE(tabs_.SetActiveTab(1));
    const struct {
        long child;
        const wchar_t* name;
        DWORD state;
        RECT location;
    } cases[] = {{1, L"Quotes", 0, RECT{300, 200, 360, 220}},
                 {2, L"History", 0x100004, RECT{360, 200, 430, 220}},
                 {3, L"News", 0, RECT{430, 200, 480, 220}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(tabs_.OnSetAccData(c.child)) << c.child;
        const jov::ui::AccessibilityData& data = tabs_.GetAccData();
        EXPECT_EQ(data.name.str(), c.name);
        EXPECT_EQ(data.value.str(), c.name);
        EXPECT_EQ(data.defaultAction.str(), L"Switch");
        EXPECT_EQ(data.role, 37);
        EXPECT_EQ(data.state, c.state) << c.child;
        EXPECT_EQ(data.location.left, c.location.left);
        EXPECT_EQ(data.location.top, c.location.top);
        EXPECT_EQ(data.location.right, c.location.right);
        EXPECT_EQ(data.location.bottom, c.location.bottom);
    }
    EXPECT_FALSE(tabs_.OnSetAccData(4));
    EXPECT_TRUE(tabs_.GetAccData().name.IsEmpty()) << "no data left over from the last tab";
}

TEST_F(TabWndTest, ANewlyActiveTabRaisesTheFocusEventOnlyWhileAReaderListens) {
    ASSERT_TRUE(tabs_.SetActiveTab(2));
    EXPECT_TRUE(events_.empty());
    tabs_.SetAccessibilityActive(true);
    ASSERT_TRUE(tabs_.SetActiveTab(2));
    EXPECT_FALSE(tabs_.SetActiveTab(3));
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0], std::make_tuple(DWORD{0x8005}, -4L, 3L));
}

}  // namespace

namespace {

// Renaming, images and clearing: what a tabbed document view does to its tabs.
TEST_F(TabWndTest, ImagesFollowTheirTabsAndClearingLeavesNoActiveTab) {
    EXPECT_EQ(tabs_.GetTabImage(0), -1);
    ASSERT_TRUE(tabs_.SetTabImage(0, 0));
    ASSERT_TRUE(tabs_.SetTabLabel(2, L""));
    EXPECT_FALSE(tabs_.SetTabLabel(3, L"x"));
    EXPECT_FALSE(tabs_.SetTabImage(-1, 0));
    EXPECT_EQ(tabs_.GetTabLabel(2), L"");

    tabs_.EnableTabSwap(true);
    ASSERT_TRUE(tabs_.SwapTabs(0, 1));
    EXPECT_EQ(tabs_.GetTabImage(0), -1);
    EXPECT_EQ(tabs_.GetTabImage(1), 0);
    EXPECT_EQ(tabs_.GetTabLabel(1), L"Quotes");

    tabs_.RemoveAllTabs();
    EXPECT_EQ(tabs_.GetTabsNum(), 0);
    EXPECT_EQ(tabs_.GetActiveTab(), -1);
    EXPECT_EQ(tabs_.GetTabImage(0), -1);
    EXPECT_EQ(tabs_.AddTab(L"Portfolio 1"), 0);
    EXPECT_EQ(tabs_.GetActiveTab(), 0);
}

}  // namespace
