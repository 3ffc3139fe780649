// A ribbon tab's window without a display: what it keeps, which clicks reach its owner, and the
// tool tip a button shows.

#include "platform/ui/ribbon_tab_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using jov::ui::RibbonTabWindow;

RibbonTabWindow::Content Tab() {
    RibbonTabWindow::Content content;
    content.title = L"JOV";
    RibbonTabWindow::Group group;
    group.label = L"JOV";
    RibbonTabWindow::Button go;
    go.id = L"go";
    go.label = L"Go";
    go.screenTip = L"Go now";
    go.superTip = L" Starts it all. ";
    RibbonTabWindow::Button hidden = go;
    hidden.id = L"hidden";
    hidden.visible = false;
    RibbonTabWindow::Button off = go;
    off.id = L"off";
    off.enabled = false;
    group.buttons = {go, hidden, off};
    content.groups.push_back(group);
    RibbonTabWindow::Group gone = group;
    gone.visible = false;
    gone.buttons[0].id = L"elsewhere";
    content.groups.push_back(gone);
    return content;
}

TEST(RibbonTabWindowTest, OnlyShownEnabledButtonsReachTheOwnerAndTipsJoinScreenAndSuperTips) {
    RibbonTabWindow window;
    std::vector<CString> clicks;
    bool closed = false;
    ASSERT_TRUE(
        window.Create(Tab(), {[&](const CString& id) { clicks.push_back(id); }, [&] { closed = true; }}));
    EXPECT_FALSE(window.Create(Tab(), {}));
    for (const wchar_t* id : {L"go", L"hidden", L"off", L"elsewhere", L"unknown"}) window.Click(id);
    EXPECT_EQ(clicks, std::vector<CString>{L"go"});

    RibbonTabWindow::Content pressed = Tab();
    pressed.groups[0].buttons[0].toggles = true;
    pressed.groups[0].buttons[0].pressed = true;
    window.Update(pressed);
    EXPECT_TRUE(window.GetContent().groups[0].buttons[0].pressed);

    EXPECT_EQ(RibbonTabWindow::ToolTipOf(Tab().groups[0].buttons[0]), L"Go now\n\nStarts it all.");
    RibbonTabWindow::Button bare;
    bare.superTip = L"Only this";
    EXPECT_EQ(RibbonTabWindow::ToolTipOf(bare), L"Only this");

    window.Close();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window.IsCreated());
}

}  // namespace
