// The main frame's rules without a display: commands run only when their owner enables them,
// keys go to the owner's hook before the accelerator table, submenus are refilled by the owner,
// toolbar buttons hide and come back with their separators, panes of one dock are its tabs,
// indicators follow their lock keys and the close box asks the owner.

#include "platform/ui/main_frame_window.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/ui/keyboard.h"

namespace {

using jov::ui::Accelerator;
using jov::ui::CommandState;
using jov::ui::LockKey;
using jov::ui::MainFrameWindow;
using jov::ui::MenuEntry;
using jov::ui::PaneDock;
using jov::ui::PopupMenu;
using jov::ui::SubmenuFill;
using jov::ui::ToolbarItem;
using jov::ui::ToolbarItemKind;

constexpr UINT kNew = 57600, kCopy = 57634, kCut = 57635, kPreview = 57609, kMoveToTab = 32862;
constexpr UINT kFields = 32851, kSummary = 32850;

// An owner that enables what it is told to, counts what runs and may consume keys.
struct Owner {
    std::set<UINT> enabled;
    std::set<UINT> checked;
    std::vector<UINT> ran;
    std::vector<UINT> closedPanes;
    bool consumeCtrlTab = true;
    bool allowClose = false;
    int closeAsked = 0;
    std::vector<std::pair<unsigned, bool>> hookedKeys;

    MainFrameWindow::Events Events() {
        MainFrameWindow::Events events;
        events.onUpdateCommand = [this](UINT id, CommandState& state) {
            state.enabled = enabled.count(id) > 0;
            state.checked = checked.count(id) > 0;
        };
        events.onCommand = [this](UINT id) { ran.push_back(id); };
        events.onKeyDown = [this](unsigned key, bool ctrl, bool shift, bool) {
            hookedKeys.emplace_back(key, shift);
            return consumeCtrlTab && ctrl && key == static_cast<unsigned>(jov::ui::VK_TAB);
        };
        events.onSubmenuOpening = [](const PopupMenu& submenu, SubmenuFill& fill) {
            const auto& items = submenu.GetItems();
            if (items.size() != 1 || items[0].id != kMoveToTab) return;
            fill.items = {MenuEntry{8192, L"Stocks"}, MenuEntry{8194, L"Bonds"}};
            fill.maxWidth = 300;
        };
        events.onClose = [this] {
            ++closeAsked;
            return allowClose;
        };
        events.onPaneClosed = [this](UINT id) { closedPanes.push_back(id); };
        return events;
    }
};

class MainFrameWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto bar = std::make_unique<PopupMenu>();
        PopupMenu& edit = bar->AppendSubmenu(L"&Edit");
        edit.AppendItem(kCut, L"Cu&t\tCtrl+X");
        edit.AppendItem(kCopy, L"&Copy\tCtrl+C");
        edit.AppendSubmenu(L"Move Row To Tab").AppendItem(kMoveToTab, L"Tabs");
        frame_.SetMenuBar(std::move(bar));
        frame_.SetAccelerators({{'C', true, false, false, kCopy},
                                {jov::ui::VK_INSERT, true, false, false, kCopy},
                                {'X', true, false, false, kCut},
                                {'P', true, false, false, kPreview},
                                {jov::ui::VK_F1 + 5, false, true, false, 57681}});
        ASSERT_TRUE(frame_.Create(L"jovCompanion", RECT{}, owner_.Events()));
    }

    Owner owner_;
    MainFrameWindow frame_;
};

TEST_F(MainFrameWindowTest, ACommandRunsOnlyWhileItsOwnerEnablesIt) {
    EXPECT_FALSE(frame_.QueryCommand(kCut).enabled) << "nobody enables Cut";
    EXPECT_FALSE(frame_.DispatchCommand(kCut));
    owner_.enabled = {kCopy};
    owner_.checked = {kCopy};
    const CommandState copy = frame_.QueryCommand(kCopy);
    EXPECT_TRUE(copy.enabled);
    EXPECT_TRUE(copy.checked);
    EXPECT_TRUE(frame_.DispatchCommand(kCopy));
    EXPECT_EQ(owner_.ran, (std::vector<UINT>{kCopy}));
    frame_.Destroy();
    EXPECT_FALSE(frame_.DispatchCommand(kCopy)) << "a frame that is gone runs nothing";
    EXPECT_EQ(owner_.ran.size(), 1u);
}

TEST_F(MainFrameWindowTest, KeysReachTheHookFirstThenTheAcceleratorTable) {
    EXPECT_EQ(frame_.FindAccelerator('C', true, false, false), kCopy);
    EXPECT_EQ(frame_.FindAccelerator(jov::ui::VK_INSERT, true, false, false), kCopy);
    EXPECT_EQ(frame_.FindAccelerator('C', true, true, false), 0u) << "modifiers must match";
    EXPECT_EQ(frame_.FindAccelerator('C', false, false, false), 0u);
    EXPECT_EQ(frame_.FindAccelerator(jov::ui::VK_F1 + 5, false, true, false), 57681u);

    owner_.enabled = {kCopy, kPreview};
    EXPECT_TRUE(frame_.KeyDown(jov::ui::VK_TAB, true, false, false)) << "Ctrl+Tab consumed by the hook";
    EXPECT_TRUE(frame_.KeyDown(jov::ui::VK_TAB, true, true, false));
    EXPECT_TRUE(owner_.ran.empty());
    EXPECT_TRUE(frame_.KeyDown('C', true, false, false));
    EXPECT_TRUE(frame_.KeyDown('P', true, false, false)) << "Ctrl+P is Print Preview's key";
    EXPECT_TRUE(frame_.KeyDown('X', true, false, false)) << "a key of the table is used even when disabled";
    EXPECT_EQ(owner_.ran, (std::vector<UINT>{kCopy, kPreview}));
    EXPECT_FALSE(frame_.KeyDown('A', false, false, false)) << "other keys go on to the focused window";
    ASSERT_EQ(owner_.hookedKeys.size(), 6u);
    EXPECT_TRUE(owner_.hookedKeys[1].second) << "the hook hears Shift";

    owner_.consumeCtrlTab = false;
    EXPECT_FALSE(frame_.KeyDown(jov::ui::VK_TAB, true, false, false));
}

TEST_F(MainFrameWindowTest, TheOwnerMayRefillASubmenuAsItOpens) {
    const PopupMenu& edit = *frame_.GetMenuBar()->FindSubmenu(L"&Edit");
    const SubmenuFill own = frame_.FillSubmenu(edit);
    EXPECT_EQ(own.items, (std::vector<MenuEntry>{{kCut, L"Cu&t\tCtrl+X"}, {kCopy, L"&Copy\tCtrl+C"}}))
        << "its own items; the submenu is refilled when it opens";
    EXPECT_EQ(own.maxWidth, 0);
    const SubmenuFill tabs = frame_.FillSubmenu(*edit.FindSubmenu(L"Move Row To Tab"));
    EXPECT_EQ(tabs.items, (std::vector<MenuEntry>{{8192, L"Stocks"}, {8194, L"Bonds"}}));
    EXPECT_EQ(tabs.maxWidth, 300);
}

TEST_F(MainFrameWindowTest, TheCloseBoxClosesOnlyWhenTheOwnerLetsIt) {
    EXPECT_FALSE(frame_.RequestClose());
    EXPECT_TRUE(frame_.IsCreated());
    owner_.allowClose = true;
    EXPECT_TRUE(frame_.RequestClose());
    EXPECT_FALSE(frame_.IsCreated());
    EXPECT_EQ(owner_.closeAsked, 2);
    EXPECT_FALSE(frame_.RequestClose()) << "nothing left to close";
    EXPECT_EQ(owner_.closeAsked, 2);
}

TEST(MainFrameWindowToolbar, HiddenButtonsTakeTheirSeparatorsAlongAndResetShowsAll) {
    using K = ToolbarItemKind;
    MainFrameWindow frame;
    // New, Open | Cut, Copy | Tabs (a menu button) | Help
    const K kinds[] = {K::Button,    K::Button,     K::Separator, K::Button, K::Button,
                       K::Separator, K::MenuButton, K::Separator, K::Button};
    std::vector<ToolbarItem> items;
    for (const K kind : kinds) {
        ToolbarItem item;
        item.kind = kind;
        item.command = kind == K::Separator ? 0u : 100u + static_cast<unsigned>(items.size());
        items.push_back(item);
    }
    frame.SetToolbar(SIZE{16, 15}, items);
    ASSERT_EQ(frame.GetToolbarItems().size(), items.size());

    struct Case {
        std::vector<int> hidden;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {{3, 4}, {0, 1, 2, 6, 7, 8}},  // a group gone: one separator between its neighbours
        {{0, 1}, {3, 4, 5, 6, 7, 8}},  // none at the start
        {{8}, {0, 1, 2, 3, 4, 5, 6}},  // none at the end
        {{0, 1, 3, 4, 6, 8}, {}},      // nothing but separators left
        {{0, 1, 3, 4, 6}, {8}},
    };
    for (const Case& c : cases) {
        frame.ResetToolbar();
        for (int item : c.hidden) frame.SetToolbarButtonVisible(item, false);
        std::vector<int> shown;
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (frame.IsToolbarItemShown(i)) shown.push_back(i);
        EXPECT_EQ(shown, c.shown) << "hidden " << testing::PrintToString(c.hidden);
    }
    frame.SetToolbarButtonVisible(2, false);
    EXPECT_TRUE(frame.IsToolbarButtonVisible(2)) << "separators are not hidden by hand";
    frame.ResetToolbar();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) EXPECT_TRUE(frame.IsToolbarItemShown(i));
    EXPECT_FALSE(frame.IsToolbarItemShown(99));

    frame.ShowToolbar(false);
    EXPECT_FALSE(frame.IsToolbarShown());
}

TEST(MainFrameWindowToolbar, PressedButtonsRunOnlyEnabledCommands) {
    MainFrameWindow frame;
    std::vector<ToolbarItem> items(2);
    items[0].command = kNew;
    items[1].command = kCut;
    frame.SetToolbar(SIZE{16, 15}, items);
    Owner owner;
    owner.enabled = {kNew};
    ASSERT_TRUE(frame.Create(L"frame", RECT{10, 10, 400, 300}, owner.Events()));
    frame.PressToolbarItem(0);
    frame.PressToolbarItem(1);
    frame.PressToolbarItem(7);
    EXPECT_EQ(owner.ran, (std::vector<UINT>{kNew}));
    EXPECT_EQ(frame.GetWindowRect(), (RECT{10, 10, 400, 300}));
}

TEST(MainFrameWindowPanes, PanesOfOneDockAreItsTabsAndHideOneByOne) {
    MainFrameWindow frame;
    ASSERT_TRUE(frame.AddPane(kFields, L"Fields", SIZE{250, 200}, PaneDock::Right));
    ASSERT_TRUE(frame.AddPaneAsTab(kSummary, L"Summary", kFields));
    EXPECT_FALSE(frame.AddPane(kFields, L"again", SIZE{1, 1}, PaneDock::Left)) << "an id in use";
    EXPECT_FALSE(frame.AddPaneAsTab(1, L"lost", 2)) << "no pane to join";
    Owner owner;
    ASSERT_TRUE(frame.Create(L"frame", RECT{}, owner.Events()));
    EXPECT_FALSE(frame.AddPane(3, L"late", SIZE{1, 1}, PaneDock::Left)) << "panes come before the frame";
    EXPECT_EQ(frame.GetWindowRect(),
              (RECT{0, 0, MainFrameWindow::kDefaultSize.cx, MainFrameWindow::kDefaultSize.cy}));

    EXPECT_EQ(frame.GetDockTabs(kFields), (std::vector<UINT>{kFields, kSummary}));
    EXPECT_EQ(frame.GetActiveTab(kFields), kSummary) << "the pane joined last is active";
    EXPECT_FALSE(frame.GetPaneHost(kFields).IsSet()) << "no face headless";

    // The close button hides the active tab; the other one comes forward.
    frame.PressPaneClose(kFields);
    EXPECT_EQ(owner.closedPanes, (std::vector<UINT>{kSummary}));
    EXPECT_FALSE(frame.IsPaneVisible(kSummary));
    EXPECT_EQ(frame.GetDockTabs(kSummary), (std::vector<UINT>{kFields}));
    EXPECT_EQ(frame.GetActiveTab(kSummary), kFields);

    frame.ShowPane(kFields, false);
    EXPECT_TRUE(frame.GetDockTabs(kFields).empty());
    EXPECT_EQ(frame.GetActiveTab(kFields), 0u) << "the dock shows nothing";
    frame.PressPaneClose(kFields);
    EXPECT_EQ(owner.closedPanes.size(), 1u) << "nothing shown, nothing closed";

    frame.ShowPane(kSummary, true);
    EXPECT_EQ(frame.GetActiveTab(kFields), kSummary);
    frame.ShowPane(kFields, true);
    EXPECT_EQ(frame.GetActiveTab(kFields), kSummary) << "a pane shown again stays behind the active one";
    EXPECT_EQ(frame.GetDockTabs(kFields), (std::vector<UINT>{kFields, kSummary})) << "in the panes' order";
    frame.ActivatePane(kFields);
    EXPECT_EQ(frame.GetActiveTab(kSummary), kFields);
    frame.ShowPane(kFields, false);
    EXPECT_EQ(frame.GetActiveTab(kFields), kSummary) << "the tab before it when none comes after";
    frame.ActivatePane(kFields);
    EXPECT_TRUE(frame.IsPaneVisible(kFields)) << "activating shows the pane";
}

TEST(MainFrameWindowStatus, IndicatorsShowTheirTextOnlyWhileTheirLockKeyIsOn) {
    MainFrameWindow frame;
    frame.SetStatusIndicators(
        {{L"CAP", LockKey::CapsLock}, {L"NUM", LockKey::NumLock}, {L"SCRL", LockKey::ScrollLock}});
    Owner owner;
    ASSERT_TRUE(frame.Create(L"frame", RECT{}, owner.Events()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame.GetShownIndicatorText(i), CString());
    frame.SetLockKeyState(LockKey::NumLock, true);
    frame.SetLockKeyState(LockKey::ScrollLock, true);
    EXPECT_EQ(frame.GetShownIndicatorText(0), CString());
    EXPECT_EQ(frame.GetShownIndicatorText(1), CString(L"NUM"));
    EXPECT_EQ(frame.GetShownIndicatorText(2), CString(L"SCRL"));
    frame.SetLockKeyState(LockKey::ScrollLock, false);
    EXPECT_EQ(frame.GetShownIndicatorText(2), CString());
    EXPECT_EQ(frame.GetShownIndicatorText(3), CString());

    frame.SetStatusText(L"Ready");
    EXPECT_EQ(frame.GetStatusText(), CString(L"Ready"));
    EXPECT_TRUE(frame.IsStatusBarShown());
    frame.ShowStatusBar(false);
    EXPECT_FALSE(frame.IsStatusBarShown());
    frame.SetIcon(164);
    EXPECT_EQ(frame.GetIconId(), 164u);
}

}  // namespace
