// Popup menus: the model built headless, and the menu shown on a virtual desktop of the test's
// own, where a click on an item sends its command to the owner, and Escape or a click outside
// closes it with nothing picked, while the thread keeps answering other threads.

#include "platform/ui/popup_menu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/ui/toolkit.h"
#include "platform/win/cmd_ui.h"
#include "platform/win/frame_wnd.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"
#include "platform/win/window.h"
#include "tests/support/desktop/toolkit_menus.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::ui::PopupMenu;

namespace {

// Commands beyond the toolkit's own id range too.
constexpr UINT kFirst = 101, kSecond = 57664, kThird = 103, kInner = 40001;
constexpr UINT WM_PING = WM_USER + 1;

void FillThreeItems(PopupMenu& menu) {
    menu.AppendItem(kFirst, L"First");
    menu.AppendItem(kSecond, L"Second");
    menu.AppendItem(kThird, L"Third");
}

TEST(PopupMenuModel, HoldsItemsSeparatorsAndSubmenusInOrder) {
    PopupMenu menu;
    menu.AppendItem(kFirst, L"&First");
    PopupMenu& view = menu.AppendSubmenu(L"View Data");
    view.AppendItem(kInner, L"Inner");
    menu.AppendSeparator();
    menu.SetDefaultItem(kFirst);

    ASSERT_EQ(menu.GetItems().size(), 3u);
    EXPECT_EQ(menu.GetItems()[0].text, CString(L"&First"));
    EXPECT_FALSE(menu.GetItems()[0].IsSeparator());
    EXPECT_FALSE(menu.GetItems()[1].IsSeparator());
    EXPECT_TRUE(menu.GetItems()[2].IsSeparator());
    EXPECT_EQ(menu.FindSubmenu(L"View Data"), &view);
    EXPECT_EQ(menu.FindSubmenu(L"Refresh"), nullptr);
    EXPECT_TRUE(menu.HasCommand(kInner)) << "submenus are searched";
    EXPECT_FALSE(menu.HasCommand(kThird));
    EXPECT_FALSE(menu.HasCommand(0)) << "separators are no command";
    EXPECT_EQ(menu.GetDefaultItem(), kFirst);
}

TEST(PopupMenuModel, WithoutTheToolkitNothingIsShownOrPicked) {
    PopupMenu menu;
    FillThreeItems(menu);
    CWnd owner;
    ASSERT_TRUE(owner.Create(L"owner"));
    EXPECT_EQ(menu.Track(owner.m_hWnd, POINT{10, 10}), 0u);
    EXPECT_FALSE(menu.IsTracking());
}

// The owner: counts the commands it gets and answers pings from other threads.
class OwnerWnd : public CWnd {
  public:
    std::atomic<int> commands{0};
    std::atomic<UINT> lastCommand{0};

  protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        lastCommand = static_cast<UINT>(wParam);
        ++commands;
        return TRUE;
    }
    LRESULT OnPing(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam + 1); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OwnerWnd, CWnd)
ON_MESSAGE(WM_PING, OnPing)
END_MESSAGE_MAP()

// A frame owner: it handles First and Second, but Second's update handler disables it; nothing
// handles Third.
class OwnerFrame : public CFrameWnd {
  public:
    std::atomic<UINT> lastCommand{0};

  protected:
    void OnFirst() { lastCommand = kFirst; }
    void OnSecond() { lastCommand = kSecond; }
    void OnUpdateSecond(CCmdUI* ui) { ui->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OwnerFrame, CFrameWnd)
ON_COMMAND(kFirst, OnFirst)
ON_COMMAND(kSecond, OnSecond)
ON_UPDATE_COMMAND_UI(kSecond, OnUpdateSecond)
END_MESSAGE_MAP()

// A thread holding the toolkit and the owner windows; a thread message opens the menu there.
class MenuThread {
  public:
    static constexpr UINT kTrack = WM_APP + 1;
    static constexpr UINT kTrackFromFrame = WM_APP + 2;
    static constexpr UINT kNotDone = ~0u;

    explicit MenuThread(const PopupMenu& menu) : menu_(menu) {
        std::promise<bool> started;
        auto ready = started.get_future();
        thread_ = std::thread([&] {
            if (jov::ui::StartToolkit() != jov::ui::ToolkitStart::Started) {
                started.set_value(false);
                return;
            }
            owner_.Create(L"menu owner");
            frame_ = new OwnerFrame;  // frames delete themselves with their window
            frame_->Create(L"menu frame");
            threadId_ = GetCurrentThreadId();
            started.set_value(true);
            jov::ui::RunToolkitLoop([this](MSG& msg) {
                const POINT at{static_cast<LONG>(msg.wParam), static_cast<LONG>(msg.lParam)};
                if (msg.message == kTrack)
                    result = menu_.Track(owner_.m_hWnd, at);
                else if (msg.message == kTrackFromFrame)
                    result = menu_.Track(frame_->m_hWnd, at);
                else
                    DispatchMessage(&msg);
            });
            owner_.DestroyWindow();
            frame_->DestroyWindow();
            jov::ui::StopToolkit();
        });
        running_ = ready.get();
    }
    ~MenuThread() {
        if (running_) PostThreadMessage(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    bool Running() const { return running_; }
    void Open(int x, int y, bool fromFrame = false) {
        result = kNotDone;
        PostThreadMessage(threadId_, fromFrame ? kTrackFromFrame : kTrack, static_cast<WPARAM>(x), y);
    }
    bool WaitForResult() {
        for (auto deadline = std::chrono::steady_clock::now() + 10s; result.load() == kNotDone;) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    OwnerWnd& Owner() { return owner_; }
    OwnerFrame& Frame() { return *frame_; }

    std::atomic<UINT> result{kNotDone};

  private:
    const PopupMenu& menu_;
    OwnerWnd owner_;
    OwnerFrame* frame_ = nullptr;
    std::thread thread_;
    DWORD threadId_ = 0;
    bool running_ = false;
};

class PopupMenuDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktop_.Start(false)) GTEST_SKIP() << "Xvfb cannot run here";
        FillThreeItems(menu_);
        menu_.AppendSeparator();
        menu_.AppendSubmenu(L"More").AppendItem(kInner, L"Inner");
        menu_.SetDefaultItem(kFirst);
        thread_ = std::make_unique<MenuThread>(menu_);
        ASSERT_TRUE(thread_->Running());
    }
    void TearDown() override { thread_.reset(); }

    // Opens the menu at the point and waits for its window.
    unsigned long OpenAt(int x, int y, int rect[4], bool fromFrame = false) {
        thread_->Open(x, y, fromFrame);
        unsigned long window = desktop_.FindPopupMenu(10s);
        if (window) desktop_.WindowRect(window, rect);
        return window;
    }

    jov::test::VirtualDesktop desktop_;
    PopupMenu menu_;
    std::unique_ptr<MenuThread> thread_;
};

TEST_F(PopupMenuDesktopTest, AClickedItemSendsItsCommandToTheOwnerAndClosesTheMenu) {
    int rect[4] = {};
    const unsigned long window = OpenAt(200, 150, rect);
    ASSERT_NE(window, 0u) << "the menu shows";
    EXPECT_NEAR(rect[0], 200, 8);
    EXPECT_NEAR(rect[1], 150, 8);
    desktop_.SaveScreenshot(window, "popup_menu.png");

    // While the menu is open the thread still answers another thread's SendMessage.
    auto ping = std::async(std::launch::async,
                           [&] { return ::SendMessage(thread_->Owner().m_hWnd, WM_PING, 41, 0); });
    ASSERT_EQ(ping.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(ping.get(), 42);
    EXPECT_EQ(thread_->result.load(), MenuThread::kNotDone) << "the menu is still open";

    // Five rows of equal height but the separator: the second row's middle.
    const int row = (rect[3] - rect[1]) / 5;
    desktop_.ClickAt((rect[0] + rect[2]) / 2, rect[1] + row + row / 2, 1);
    ASSERT_TRUE(thread_->WaitForResult());
    EXPECT_EQ(thread_->result.load(), kSecond);
    EXPECT_EQ(thread_->Owner().commands.load(), 1);
    EXPECT_EQ(thread_->Owner().lastCommand.load(), kSecond);
    EXPECT_TRUE(desktop_.WaitUntilHidden(window, 5s));
    EXPECT_FALSE(menu_.IsTracking());
}

TEST_F(PopupMenuDesktopTest, EscapeOrAClickOutsideClosesTheMenuWithNothingPicked) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "click outside");
        int rect[4] = {};
        const unsigned long window = OpenAt(300, 200, rect);
        ASSERT_NE(window, 0u);
        if (escape)
            desktop_.PressChord({"Escape"});
        else
            desktop_.ClickAt(900, 700, 1);
        ASSERT_TRUE(thread_->WaitForResult());
        EXPECT_EQ(thread_->result.load(), 0u);
        EXPECT_TRUE(desktop_.WaitUntilHidden(window, 5s));
    }
    EXPECT_EQ(thread_->Owner().commands.load(), 0);
}

TEST_F(PopupMenuDesktopTest, DismissedOrToldToQuitTheMenuClosesAndTheThreadEnds) {
    int rect[4] = {};
    unsigned long window = OpenAt(150, 150, rect);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(menu_.IsTracking());
    // Another thread asks; the menu's own thread closes it.
    thread_->Open(0, 0);  // a second Track of a shown menu is refused at once
    ASSERT_TRUE(thread_->WaitForResult());
    EXPECT_EQ(thread_->result.load(), 0u);
    EXPECT_TRUE(menu_.IsTracking());

    // The thread's quit closes the open menu (submenu open too) and its loop ends.
    thread_->Open(150, 150);
    desktop_.PressChord({"Up"});
    desktop_.PressChord({"Right"});
    auto ended = std::async(std::launch::async, [&] { thread_.reset(); });
    EXPECT_EQ(ended.wait_for(10s), std::future_status::ready) << "the thread ended with the menu open";
    EXPECT_TRUE(desktop_.WaitUntilHidden(window, 5s));
    EXPECT_FALSE(menu_.IsTracking());
}

TEST_F(PopupMenuDesktopTest, AFramesUpdateHandlersDisableItemsAndUnhandledOnesAreDisabled) {
    int rect[4] = {};
    const unsigned long window = OpenAt(200, 150, rect, true);
    ASSERT_NE(window, 0u);
    const int row = (rect[3] - rect[1]) / 5;
    const int x = (rect[0] + rect[2]) / 2;
    // Second (disabled by its update handler) and Third (no handler) take no click.
    for (int index : {1, 2}) {
        desktop_.ClickAt(x, rect[1] + index * row + row / 2, 1);
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(thread_->result.load(), MenuThread::kNotDone) << "row " << index << " picked";
    }
    desktop_.ClickAt(x, rect[1] + row / 2, 1);
    ASSERT_TRUE(thread_->WaitForResult());
    EXPECT_EQ(thread_->result.load(), kFirst);
    EXPECT_EQ(thread_->Frame().lastCommand.load(), kFirst);
}

TEST_F(PopupMenuDesktopTest, OnlyTheDefaultItemIsDrawnBoldItsTextAsWritten) {
    // Markup's own characters and a doubled '&' (one '&' shown) stay text.
    constexpr UINT kTools = 104;
    menu_.AppendItem(kTools, L"R&&D <Tools> \"More\"");
    for (const UINT defaultItem : {kFirst, kTools}) {
        SCOPED_TRACE(defaultItem);
        menu_.SetDefaultItem(defaultItem);
        int rect[4] = {};
        const unsigned long window = OpenAt(200, 150, rect);
        ASSERT_NE(window, 0u);
        const auto menus = jov::test::ShownToolkitMenus(5s);
        ASSERT_TRUE(menus.has_value());
        ASSERT_EQ(menus->size(), 1u);
        const jov::test::ToolkitMenu& shown = menus->front();
        std::vector<std::string> texts, bold;
        for (const jov::test::ToolkitMenuItem& item : shown) {
            texts.push_back(item.text);
            if (item.bold) bold.push_back(item.text);
        }
        EXPECT_EQ(texts,
                  (std::vector<std::string>{"First", "Second", "Third", "", "More", "R&D <Tools> \"More\""}));
        EXPECT_EQ(bold, (std::vector<std::string>{defaultItem == kFirst ? "First" : "R&D <Tools> \"More\""}));
        const jov::test::ToolkitMenuItem* more = jov::test::FindMenuItem(shown, "More");
        ASSERT_NE(more, nullptr);
        ASSERT_EQ(more->submenu.size(), 1u);
        EXPECT_EQ(more->submenu.front().text, "Inner");
        EXPECT_FALSE(more->submenu.front().bold);
        if (defaultItem == kTools)
            desktop_.SaveScreenshot(window,
                                    jov::test::ReviewShotPath(jov::test::TestHome(), "popup_menu_bold.png"));
        desktop_.PressChord({"Escape"});
        ASSERT_TRUE(thread_->WaitForResult());
        ASSERT_TRUE(desktop_.WaitUntilHidden(window, 5s));
    }
}

TEST_F(PopupMenuDesktopTest, KeysWalkIntoASubmenuAndPickFromIt) {
    int rect[4] = {};
    ASSERT_NE(OpenAt(100, 100, rect), 0u);
    // Up from nothing selects the last item, the submenu; Right opens it on its first item.
    desktop_.PressChord({"Up"});
    desktop_.PressChord({"Right"});
    std::this_thread::sleep_for(200ms);
    desktop_.PressChord({"Return"});
    ASSERT_TRUE(thread_->WaitForResult());
    EXPECT_EQ(thread_->result.load(), kInner);
    EXPECT_EQ(thread_->Owner().lastCommand.load(), kInner);
}

}  // namespace
