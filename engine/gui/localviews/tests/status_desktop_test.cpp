// The Status window on a virtual desktop, opened by the hidden frame's "Status" command and used
// as a user does: its five toolbar buttons with their tool tips, "Pause" drawn pressed while the
// log is paused, the log pane's context menu, Ctrl+L putting the shown log on the clipboard
// exactly, and a long log that keeps its last line in view while lines arrive but stays where
// the user scrolled up to.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/status_logs.h"
#include "engine/gui/localviews/floating_status.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tray_menu.h"
#include "tests/support/desktop/toolkit_menus.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;
using Node = jov::ui::TreeView::Node;

namespace {

class StatusDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    void SetUp() override {
        for (CStatusItem* log : GetStatusLogs().GetAllLogs()) {
            log->Clear();
            log->paused = false;
        }
        jov::test::DesktopFixture<CGuiThread>::SetUp();
    }
    // Runs the call on the GUI thread, where the window's controls may be read, and waits.
    CFloatingStatus* Window() {
        return dynamic_cast<CFloatingStatus*>(frame_->GetFloatingWindow(FloatingSlot::Status));
    }
    jov::ui::LogTextView& ShownView() { return Window()->GetPane(Window()->GetShownLog())->GetView(); }
    // Opens the window from the tray menu's command and waits until its log pane shows.
    unsigned long Open() {
        EXPECT_TRUE(OnThread([&] { frame_->SendMessage(WM_COMMAND, TrayCommand::Status, 0); }));
        const unsigned long window = desktop_.FindWindow("JOV Status", 10s);
        EXPECT_TRUE(WaitOnThread([&] {
            RECT rect{};
            return Window() && Window()->GetToolBar().IsCreated() && Window()->GetShownLog() &&
                   ShownView().GetScreenRect(rect) && rect.bottom - rect.top > 100;
        }));
        return window;
    }
    RECT ButtonRect(UINT command) {
        RECT rect{};
        OnThread([&] {
            CToolBarBCGjov& bar = Window()->GetToolBar();
            bar.GetView().GetItemScreenRect(bar.CommandToIndex(command), rect);
        });
        return rect;
    }
    void ClickButton(UINT command) {
        const RECT rect = ButtonRect(command);
        desktop_.ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
    }
    void ClickLog(int button) {
        RECT rect{};
        OnThread([&] { ShownView().GetScreenRect(rect); });
        desktop_.ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, button);
    }
    CString ShownText() {
        CString text;
        OnThread([&] { text = ShownView().GetText(); });
        return text;
    }
    std::string Selection() {
        int start = -1, end = -1;
        OnThread([&] { ShownView().GetSel(start, end); });
        return " (selection " + std::to_string(start) + " to " + std::to_string(end) + ")";
    }
    // Where the shown log's view stands, for a failure's message.
    std::string Where() {
        std::string where;
        OnThread([&] {
            jov::ui::LogTextView& view = ShownView();
            where = " (first visible " + std::to_string(view.GetFirstVisibleLine()) + " of " +
                    std::to_string(view.GetLineCount()) + " lines, " +
                    std::to_string(view.GetVisibleLineCount()) + " in view, log height " +
                    std::to_string(Window()->GetShownLog()->visibleHeight) + ")";
        });
        return where;
    }
    void Shot(unsigned long window, const std::string& name) {
        std::this_thread::sleep_for(500ms);
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), name));
    }
};

TEST_F(StatusDesktopTest, ToolbarPauseContextMenuAndCopyLogWorkAsAUserUsesThem) {
    AddStatusLine(kMainStatusLog, L"Engine started");
    const unsigned long window = Open();
    ASSERT_NE(window, 0u);
    // Five buttons with their tool tips, in order.
    std::vector<std::string> tips;
    ASSERT_TRUE(OnThread([&] {
        CToolBarBCGjov& bar = Window()->GetToolBar();
        for (size_t i = 0; i < bar.GetButtons().size(); ++i)
            tips.push_back(bar.GetView().GetShownTooltip(static_cast<int>(i)).ToUtf8());
    }));
    EXPECT_EQ(tips,
              (std::vector<std::string>{"Pause", "Copy", "Copy Log", "Delete Log", "Reset Connection"}));
    EXPECT_TRUE(WaitOnThread([&] {
        CToolBarBCGjov& bar = Window()->GetToolBar();
        return !bar.GetView().IsShownEnabled(bar.CommandToIndex(CFloatingStatus::kResetConnectionCommand)) &&
               bar.GetView().IsShownEnabled(bar.CommandToIndex(CFloatingStatus::kDeleteLogCommand));
    })) << "the general log restarts nothing and has a line to delete";
    EXPECT_TRUE(WaitOnThread([&] { return ShownView().GetText().Find(L"Engine started") >= 0; }));

    // Pause: the button shows pressed and the lines wait; a second click shows them in order.
    ClickButton(CFloatingStatus::kPauseCommand);
    auto pausePressed = [&] {
        CToolBarBCGjov& bar = Window()->GetToolBar();
        return bar.GetView().IsShownPressed(bar.CommandToIndex(CFloatingStatus::kPauseCommand));
    };
    ASSERT_TRUE(WaitOnThread(pausePressed));
    AddStatusLine(kMainStatusLog, L"while paused 1");
    AddStatusLine(kMainStatusLog, L"while paused 2");
    std::this_thread::sleep_for(1500ms);  // the frame's timer ticks meanwhile
    EXPECT_EQ(ShownText().Find(L"while paused"), -1);
    Shot(window, "status_paused.png");
    ClickButton(CFloatingStatus::kPauseCommand);
    EXPECT_TRUE(WaitOnThread([&] { return !pausePressed(); }));
    const CString afterPause = ShownText();
    EXPECT_LT(afterPause.Find(L"while paused 1"), afterPause.Find(L"while paused 2"));
    EXPECT_GE(afterPause.Find(L"while paused 1"), 0);

    // A right click on the log pane offers "Copy" and "Select All".
    ClickLog(3);
    ASSERT_NE(desktop_.FindPopupMenu(5s), 0u);
    std::optional<std::vector<jov::test::ToolkitMenu>> menus = jov::test::ShownToolkitMenus(5s);
    ASSERT_TRUE(menus && menus->size() == 1u);
    std::vector<std::string> items;
    for (const jov::test::ToolkitMenuItem& item : menus->front()) items.push_back(item.text);
    EXPECT_EQ(items, (std::vector<std::string>{"Copy", "Select All"}));
    // The menu is a window of its own above the frame: the whole screen shows both.
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreen(jov::test::ReviewShotPath(jov::test::TestHome(), "status_context_menu.png"));
    desktop_.PressChord({"Escape"});

    // Ctrl+L: the whole log, exactly, line breaks included.
    AddStatusLine(kMainStatusLog, L"<b>plain</b> & text");
    EXPECT_TRUE(WaitOnThread([&] { return ShownView().GetText().Find(L"<b>plain</b>") >= 0; }));
    ClickLog(1);
    // Held as a hand holds it: the window asks whether Ctrl is down as it handles the key.
    desktop_.PressChordHeld({"Control_L", "l"}, 300ms);
    CString log;
    GetStatusLog(kMainStatusLog)->GetText(log);
    std::optional<std::string> copied;
    EXPECT_TRUE(WaitUntilTrue(
        [&] {
            copied = desktop_.ClipboardText(1s);
            return copied && *copied == log.ToUtf8();
        },
        10s))
        << (copied ? *copied : std::string("(no clipboard owner)")) << "\nexpected\n"
        << log.ToUtf8() << Selection();

    // Ctrl+D empties the shown log.
    desktop_.PressChordHeld({"Control_L", "d"}, 300ms);
    EXPECT_TRUE(WaitOnThread([&] { return ShownView().GetTextLength() == 0; }));
    CString emptied;
    GetStatusLog(kMainStatusLog)->GetText(emptied);
    EXPECT_EQ(emptied.GetLength(), 0);

    // A click on the historic EODHD node shows its log, with the source in the caption.
    AddStatusLine(1031, L"EODHD ready");
    RECT node{};
    ASSERT_TRUE(OnThread([&] {
        CStatusItem* log = GetStatusLog(1031);
        Window()->GetTree().GetItemScreenRect(CFloatingStatus::NodeOf(*log), node);
    }));
    ASSERT_GT(node.right, node.left);
    desktop_.ClickAt((node.left + node.right) / 2, (node.top + node.bottom) / 2, 1);
    EXPECT_TRUE(WaitOnThread([&] {
        return Window()->GetShownLog() == GetStatusLog(1031) &&
               ShownView().GetText().Find(L"EODHD ready") >= 0;
    }));
    // Ctrl+Tab moves on to the next node of the tree.
    Node next = jov::ui::TreeView::kNoNode;
    ASSERT_TRUE(OnThread(
        [&] { next = Window()->GetTree().GetNextSiblingItem(Window()->GetTree().GetSelectedItem()); }));
    ASSERT_NE(next, jov::ui::TreeView::kNoNode);
    desktop_.PressChordHeld({"Control_L", "Tab"}, 300ms);
    EXPECT_TRUE(WaitOnThread([&] { return Window()->GetTree().GetSelectedItem() == next; }));
    desktop_.PressChordHeld({"Control_L", "Shift_L", "Tab"}, 300ms);
    EXPECT_TRUE(WaitOnThread([&] { return Window()->GetShownLog() == GetStatusLog(1031); }))
        << "Ctrl+Shift+Tab goes back";
    CString caption;
    ASSERT_TRUE(OnThread([&] { caption = Window()->GetMiniFrame().GetCaption(); }));
    EXPECT_EQ(caption, L"JOV Status - " + GetGlobalOptions()->GetHistoricSourceList().FindById(1031)->label);
}

TEST_F(StatusDesktopTest, AThousandLineLogFollowsItsEndUntilTheUserScrollsUp) {
    const unsigned long window = Open();
    ASSERT_NE(window, 0u);
    for (int i = 0; i < 1000; ++i) {
        CString text;
        text.Format(L"line %04d of the first thousand", i);
        AddStatusLine(kMainStatusLog, text);
    }
    // The last line of text, before the empty line after the last line break, shows.
    auto lastLineShown = [&] {
        jov::ui::LogTextView& view = ShownView();
        const int last = view.GetLineCount() - 2;
        return view.GetLineCount() > 1000 && view.GetFirstVisibleLine() <= last &&
               last < view.GetFirstVisibleLine() + view.GetVisibleLineCount();
    };
    EXPECT_TRUE(WaitOnThread(lastLineShown)) << Where();
    for (int round = 0; round < 3; ++round) {
        const int linesBefore = [&] {
            int count = 0;
            OnThread([&] { count = ShownView().GetLineCount(); });
            return count;
        }();
        for (int i = 0; i < 5; ++i) {
            CString text;
            text.Format(L"arriving %d.%d", round, i);
            AddStatusLine(kMainStatusLog, text);
        }
        EXPECT_TRUE(WaitOnThread([&] {
            return ShownView().GetLineCount() == linesBefore + 5 && lastLineShown();
        })) << "round "
            << round << Where();
    }
    Shot(window, "status_following.png");
    // The user scrolls up with the keys: the view stays there while lines keep arriving.
    ClickLog(1);
    for (int i = 0; i < 10; ++i) desktop_.PressChord({"Prior"});
    int firstVisible = -1;
    EXPECT_TRUE(WaitOnThread([&] {
        firstVisible = ShownView().GetFirstVisibleLine();
        return firstVisible > 0 && firstVisible < 900;
    })) << "first visible "
        << firstVisible;
    // The view may still be taking the last of the key presses: the place the user reads at is
    // where it comes to rest.
    for (int settled = 0; settled < 20; ++settled) {
        std::this_thread::sleep_for(300ms);
        int again = -1;
        ASSERT_TRUE(OnThread([&] { again = ShownView().GetFirstVisibleLine(); }));
        if (again == firstVisible) break;
        firstVisible = again;
    }
    for (int i = 0; i < 20; ++i) AddStatusLine(kMainStatusLog, L"while reading");
    std::this_thread::sleep_for(1500ms);
    int now = -1;
    ASSERT_TRUE(OnThread([&] { now = ShownView().GetFirstVisibleLine(); }));
    EXPECT_EQ(now, firstVisible);
    EXPECT_GE(ShownText().Find(L"while reading"), 0) << "the lines arrived all the same";
    Shot(window, "status_scrolled_up.png");
}

TEST_F(StatusDesktopTest, TheFrameClosingTakesTheControlsBackFromTheLogs) {
    ASSERT_NE(Open(), 0u);
    ASSERT_TRUE(OnThread([&] { frame_->SendMessage(WM_CLOSE); }));
    EXPECT_TRUE(WaitUntilTrue([&] {
        for (CStatusItem* log : GetStatusLogs().GetAllLogs())
            if (log->control) return false;
        return true;
    }));
    // A worker's line after the close stays pending: no control is touched.
    AddStatusLine(kMainStatusLog, L"after the close");
    EXPECT_TRUE(GetStatusLog(kMainStatusLog)->HasPending());
}

}  // namespace
