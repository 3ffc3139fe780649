// The floating-window base without a display: placement read and written through the
// application profile, the toolbar's update rule, the caption.

#include "engine/gui/floating_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/app.h"
#include "platform/win/cmd_ui.h"
#include "platform/win/message_map.h"

namespace {

constexpr UINT kStockManagerCommand = 32850;
constexpr RECT kOpenerRect{100, 100, 600, 450};
constexpr const wchar_t* kState = L"Stock Manager";

class FloatingWindowTest : public ::testing::Test {
  protected:
    FloatingWindowTest() : app_(L"JOVEng1") { app_.SetRegistryKey(L"Vantrell JOV"); }
    CString Stored() { return app_.GetProfileString(kState, L"FloatingDetails"); }
    CWinApp app_;
};

struct PlacementCase {
    const wchar_t* stored;  // null: nothing stored
    RECT rect;
    bool pinned;
};

TEST_F(FloatingWindowTest, OpensAtTheStoredPlacementOrTheOpenersRectangle) {
    const PlacementCase cases[] = {
        {nullptr, {100, 100, 600, 450}, true},                // first open: the opener's rectangle, pinned
        {L"10,20,410,320,0,1,0", {10, 20, 410, 320}, false},  // stored, unpinned
        {L"abc", {100, 100, 200, 200}, true},                 // no number: the fixed rectangle
        {L"1,2,3", {100, 100, 200, 200}, true},               // fewer than seven numbers
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : L"(none)");
        if (c.stored) app_.WriteProfileString(kState, L"FloatingDetails", c.stored);
        CjovBCGPDockingControlBar window;
        ASSERT_TRUE(
            window.CreateFloating(L"Stock Manager", nullptr, kStockManagerCommand, kOpenerRect, kState));
        EXPECT_EQ(window.GetMiniFrame().GetWindowRect(), c.rect);
        EXPECT_EQ(window.GetMiniFrame().IsPinned(), c.pinned);
        EXPECT_TRUE(window.GetMiniFrame().IsVisible());
        EXPECT_FALSE(window.HasCaptionMenu());
    }
}

TEST_F(FloatingWindowTest, DestroyWritesThePlacementAndARolledUpWindowItsUnrolledHeight) {
    {
        CjovBCGPDockingControlBar window;
        ASSERT_TRUE(
            window.CreateFloating(L"Stock Manager", nullptr, kStockManagerCommand, kOpenerRect, kState));
        window.DestroyWindow();
    }
    EXPECT_EQ(Stored(), CString(L"100,100,600,450,1,1,0"));

    // Unpinned at top 50 with height 300, then rolled up to its caption.
    app_.WriteProfileString(kState, L"FloatingDetails", L"30,50,330,350,0,1,0");
    CjovBCGPDockingControlBar window;
    ASSERT_TRUE(window.CreateFloating(L"Stock Manager", nullptr, kStockManagerCommand, kOpenerRect, kState));
    window.GetMiniFrame().RollUp();
    ASSERT_TRUE(window.GetMiniFrame().IsRolledUp());
    EXPECT_EQ(window.GetMiniFrame().GetWindowRect().bottom, 50 + jov::ui::FloatingFrame::kRolledUpHeight);
    window.DestroyWindow();
    EXPECT_EQ(Stored(), CString(L"30,50,330,350,0,1,0"));
}

TEST_F(FloatingWindowTest, NoStateNameReadsAndWritesNothing) {
    app_.WriteProfileString(L"", L"FloatingDetails", L"1,1,2,2,0,1,0");
    CjovBCGPDockingControlBar window;
    ASSERT_TRUE(window.CreateFloating(L"Untitled", nullptr, 1, kOpenerRect, L""));
    EXPECT_EQ(window.GetMiniFrame().GetWindowRect(), kOpenerRect);
    window.DestroyWindow();
    EXPECT_EQ(Stored(), CString());
}

// Closing and rolling up run the window's OnBeforeClose; a pinned frame does not roll up.
class CountingWindow : public CjovBCGPDockingControlBar {
  public:
    int beforeClose = 0;
    void OnBeforeClose() override { ++beforeClose; }
};

TEST_F(FloatingWindowTest, CloseButtonAndRollUpRunOnBeforeClose) {
    CountingWindow window;
    ASSERT_TRUE(window.CreateFloating(L"Stock Manager", nullptr, kStockManagerCommand, kOpenerRect, L""));
    window.GetMiniFrame().RollUp();  // pinned: stays
    EXPECT_EQ(window.beforeClose, 0);
    window.GetMiniFrame().SetPinned(false);
    window.GetMiniFrame().RollUp();
    EXPECT_EQ(window.beforeClose, 1);
    window.GetMiniFrame().Unroll();
    EXPECT_EQ(window.beforeClose, 1);
    window.OnPressCloseButton();
    EXPECT_EQ(window.beforeClose, 2);
    EXPECT_FALSE(window.GetMiniFrame().IsVisible());
}

// The owner of a toolbar disables one command through its update handler and handles another
// without one; a third command nobody handles.
class ToolbarOwner : public CWnd {
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnHandled() {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ToolbarOwner, CWnd)
ON_UPDATE_COMMAND_UI(501, OnUpdateDisabled)
ON_COMMAND(502, OnHandled)
END_MESSAGE_MAP()

TEST(ToolBarBCGjovTest, AButtonWithoutUpdateHandlerStaysEnabled) {
    ToolbarOwner owner;
    ASSERT_TRUE(owner.Create(L"owner"));
    CToolBarBCGjov toolbar;
    toolbar.SetOwner(&owner);
    toolbar.AddButton(501);
    toolbar.AddButton(502);
    toolbar.AddButton(503);
    toolbar.OnUpdateCmdUI(nullptr, TRUE);
    ASSERT_EQ(toolbar.GetButtons().size(), 3u);
    EXPECT_FALSE(toolbar.GetButtons()[0].enabled);
    EXPECT_TRUE(toolbar.GetButtons()[1].enabled);
    EXPECT_FALSE(toolbar.GetButtons()[2].enabled) << "nobody handles the command";
    EXPECT_FALSE(toolbar.AllowShowOnList());
}

// A floating window that handles one command and one list notification; its parent records every
// command that reaches it.
class RoutingWindow : public CjovBCGPDockingControlBar {
  public:
    int handled = 0;
    int picked = 0;
    void OnHandled() { ++handled; }
    void OnPicked() { ++picked; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RoutingWindow, CjovBCGPDockingControlBar)
ON_COMMAND(601, OnHandled)
ON_CONTROL(CBN_SELENDOK, 602, OnPicked)
END_MESSAGE_MAP()

class RecordingParent : public CWnd {
  public:
    std::vector<WPARAM> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(wParam);
        return CWnd::OnCommand(wParam, lParam);
    }
};

TEST_F(FloatingWindowTest, ACommandTheWindowDoesNotHandleGoesOnToItsParent) {
    RecordingParent parent;
    ASSERT_TRUE(parent.Create(L"frame"));
    RoutingWindow window;
    ASSERT_TRUE(window.CreateFloating(L"Routing", &parent, 1, kOpenerRect, L""));
    window.SendMessage(WM_COMMAND, 601, 0);
    window.SendMessage(WM_COMMAND, MAKEWPARAM(602, CBN_SELENDOK), 0);
    EXPECT_EQ(window.handled, 1);
    EXPECT_EQ(window.picked, 1);
    EXPECT_TRUE(parent.commands.empty()) << "handled here";
    // The Add Symbol command, and a notification of a list this window does not know.
    window.SendMessage(WM_COMMAND, 32867, 0);
    window.SendMessage(WM_COMMAND, MAKEWPARAM(601, CBN_SELENDOK), 0);
    EXPECT_EQ(parent.commands, (std::vector<WPARAM>{32867, MAKEWPARAM(601, CBN_SELENDOK)}));
    EXPECT_EQ(window.handled, 1);
    // Without a parent the command ends with the window.
    RoutingWindow alone;
    ASSERT_TRUE(alone.CreateFloating(L"Alone", nullptr, 1, kOpenerRect, L""));
    alone.SendMessage(WM_COMMAND, 32867, 0);
    EXPECT_EQ(alone.handled, 0);
}

}  // namespace
