// The main frame's application looks: 32836 at creation, each look command applied, remembered
// under "ApplicationLook" and marked with a radio in its menu.

#include "engine/app/main_frame.h"

#include <gtest/gtest.h>

#include "platform/win/app.h"

namespace {

TEST(MainFrameLookTest, LooksAreAppliedRememberedAndMarked) {
    CWinApp app(L"jovEng1");
    app.SetRegistryKey(L"Vantrell JOV");
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame());
    EXPECT_EQ(frame->GetApplicationLook(), CMainFrame::kDefaultLook);
    EXPECT_EQ(app.GetProfileInt(L"Workspace", L"ApplicationLook", 0), 32836u);

    frame->SendMessage(WM_COMMAND, 32828, 0);
    EXPECT_EQ(frame->GetApplicationLook(), 32828u);
    EXPECT_EQ(app.GetProfileInt(L"Workspace", L"ApplicationLook", 0), 32828u);
    EXPECT_STREQ(CMainFrame::VisualManagerOf(32828), L"Office 2003");
    EXPECT_STREQ(CMainFrame::VisualManagerOf(32839), L"");
    EXPECT_FALSE(frame->IsWindowVisible());

    for (UINT id : {32828u, 32836u}) {
        CCmdUI item(id);
        item.DoUpdate(frame, FALSE);
        EXPECT_EQ(item.GetCheck(), id == 32828u ? 1 : 0) << id;
    }
    frame->DestroyWindow();  // a frame deletes itself after its window
}

}  // namespace
