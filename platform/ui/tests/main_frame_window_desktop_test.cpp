// The main frame on a virtual desktop of the test's own: a menu opened from the keyboard shows
// the items as their owner routes them and runs only what it enables, an accelerator and
// Ctrl+Tab reach the owner while a pane's property list has the focus, and the tabbed panes of
// the right dock hide and come back.

#include <gtest/gtest.h>
#include <wx/window.h>

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/keyboard.h"
#include "platform/ui/main_frame_window.h"
#include "platform/ui/property_list_view.h"
#include "platform/ui/resource_table.h"
#include "tests/support/desktop/toolkit_menus.h"
#include "tests/support/desktop/toolkit_thread.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::ui::CommandState;
using jov::ui::MainFrameWindow;

namespace {

constexpr UINT kNew = 57600, kSave = 57603, kCopy = 57634, kCut = 57635, kAbout = 57664;
constexpr UINT kMoveToTab = 32862, kFields = 32851, kSummary = 32850;
const char kTitle[] = "Frame Test";

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    for (auto deadline = std::chrono::steady_clock::now() + limit; !done();) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// What the test makes on the toolkit's thread, and only there.
struct OnToolkit {
    std::unique_ptr<MainFrameWindow> frame_;
    std::unique_ptr<jov::ui::PropertyListView> fields_;
};

class MainFrameDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktop_.Start(false)) GTEST_SKIP() << "Xvfb cannot run here";
        thread_ = std::make_unique<jov::test::ToolkitThread>();
        ASSERT_TRUE(thread_->Running());
        thread_->onStop = [this] {
            made_.fields_.reset();
            made_.frame_.reset();
        };
        ASSERT_TRUE(thread_->Run([this] { MakeFrame(); }));
        window_ = desktop_.FindWindow(kTitle, 10s);
        ASSERT_NE(window_, 0u) << "the frame shows by its title";
    }
    void TearDown() override {
        if (thread_)
            thread_->Run([this] {
                made_.fields_.reset();
                made_.frame_.reset();
            });
        thread_.reset();
    }

    void MakeFrame() {
        // New has a picture of its own, which its toolbar button and its menu item show.
        static constexpr std::array kPictures = {jov::ui::ResourceEntry{
            jov::ui::ResourceKind::CommandImage, kNew,
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect x="3" y="1" width="10" height="14" fill="#ffffff" stroke="#5a5a5a"/></svg>)svg"}};
        jov::ui::UseProgramResources(kPictures);
        auto frame = std::make_unique<MainFrameWindow>();
        auto bar = std::make_unique<jov::ui::PopupMenu>();
        jov::ui::PopupMenu& file = bar->AppendSubmenu(L"&File");
        file.AppendItem(kNew, L"&New\tCtrl+N");
        file.AppendItem(kSave, L"&Save\tCtrl+S");
        file.AppendSeparator();
        file.AppendSubmenu(L"Move Row To Tab").AppendItem(kMoveToTab, L"Tabs");
        jov::ui::PopupMenu& help = bar->AppendSubmenu(L"&Help");
        help.AppendItem(kAbout, L"&About Frame Test...");
        frame->SetMenuBar(std::move(bar));
        using jov::ui::ToolbarItemKind;
        std::vector<jov::ui::ToolbarItem> items;
        for (const auto& [kind, command] :
             {std::pair{ToolbarItemKind::Button, kNew}, std::pair{ToolbarItemKind::Separator, 0u},
              std::pair{ToolbarItemKind::Button, kCut}, std::pair{ToolbarItemKind::Button, kCopy},
              std::pair{ToolbarItemKind::MenuButton, kMoveToTab}}) {
            jov::ui::ToolbarItem item;
            item.kind = kind;
            item.command = command;
            items.push_back(item);
        }
        frame->SetToolbar(SIZE{16, 15}, items);
        frame->SetStatusIndicators({{L"CAP", jov::ui::LockKey::CapsLock},
                                    {L"NUM", jov::ui::LockKey::NumLock},
                                    {L"SCRL", jov::ui::LockKey::ScrollLock}});
        frame->SetAccelerators({{'C', true, false, false, kCopy}, {'N', true, false, false, kNew}});
        frame->AddPane(kFields, L"Fields", SIZE{250, 200}, jov::ui::PaneDock::Right);
        frame->AddPaneAsTab(kSummary, L"Summary", kFields);
        MainFrameWindow::Events events;
        events.onUpdateCommand = [](UINT id, CommandState& state) {
            // Save and Cut have no handler: nobody enables them.
            state.enabled =
                id == kNew || id == kCopy || id == kAbout || id == kMoveToTab || (id >= 8192 && id < 8448);
        };
        events.onCommand = [this](UINT id) {
            std::lock_guard lock(mutex_);
            ran_.push_back(id);
        };
        events.onKeyDown = [this](unsigned key, bool ctrl, bool, bool) {
            if (!ctrl || key != static_cast<unsigned>(jov::ui::VK_TAB)) return false;
            ++tabCycles_;
            return true;
        };
        events.onSubmenuOpening = [](const jov::ui::PopupMenu& submenu, jov::ui::SubmenuFill& fill) {
            if (submenu.HasCommand(kMoveToTab)) fill.items = {{8192, L"Stocks"}, {8193, L"Bonds"}};
        };
        events.onClose = [] { return true; };
        ASSERT_TRUE(frame->Create(CString(kTitle), RECT{40, 40, 840, 560}, std::move(events)));
        frame->SetIcon(128);
        frame->SetStatusText(L"Ready");
        made_.fields_ = std::make_unique<jov::ui::PropertyListView>();
        fieldList_.AddProperty(
            std::make_unique<jov::ui::CBCGPProp>(L"Symbol", jov::ui::PropValue(CString(L"IBM")), L""));
        made_.fields_->Attach(fieldList_);
        ASSERT_TRUE(made_.fields_->Create(frame->GetPaneHost(kFields), false));
        frame->Show(true);
        made_.frame_ = std::move(frame);
    }
    std::vector<UINT> Ran() {
        std::lock_guard lock(mutex_);
        return ran_;
    }
    bool HostShown(UINT pane) {
        bool shown = false;
        thread_->Run([&] {
            auto* window = static_cast<wxWindow*>(made_.frame_->GetPaneHost(pane).Get());
            shown = window && window->IsShownOnScreen();
        });
        return shown;
    }

    jov::test::VirtualDesktop desktop_;
    std::unique_ptr<jov::test::ToolkitThread> thread_;
    OnToolkit made_;
    jov::ui::CBCGPPropList fieldList_;
    unsigned long window_ = 0;
    std::mutex mutex_;
    std::vector<UINT> ran_;
    std::atomic<int> tabCycles_{0};
};

TEST_F(MainFrameDesktopTest, MenusKeysAndPanesReachTheOwnerAsRouted) {
    // A focused child brings its pane's tab forward: the panes are seen to first.
    // The panes: Summary is the active tab; hidden, Fields shows in its place; both hidden, the
    // dock goes; shown again, they come back.
    UINT active = 0;
    thread_->Run([&] { active = made_.frame_->GetActiveTab(kFields); });
    EXPECT_EQ(active, kSummary);
    EXPECT_TRUE(HostShown(kSummary));
    EXPECT_FALSE(HostShown(kFields));
    thread_->Run([&] { made_.frame_->ShowPane(kSummary, false); });
    EXPECT_TRUE(WaitUntil([&] { return HostShown(kFields) && !HostShown(kSummary); }));
    thread_->Run([&] { made_.frame_->ShowPane(kFields, false); });
    EXPECT_TRUE(WaitUntil([&] { return !HostShown(kFields) && !HostShown(kSummary); }));
    thread_->Run([&] {
        made_.frame_->ShowPane(kFields, true);
        made_.frame_->ActivatePane(kSummary);
    });
    EXPECT_TRUE(WaitUntil([&] { return HostShown(kSummary); }));
    std::vector<UINT> tabs;
    thread_->Run([&] { tabs = made_.frame_->GetDockTabs(kFields); });
    EXPECT_EQ(tabs, (std::vector<UINT>{kFields, kSummary}));

    desktop_.PointAt(window_);
    desktop_.Click(window_, 1);

    // Alt+F opens the File menu: New enabled, Save (nobody enables it) disabled.
    desktop_.PressChord({"Alt_L", "f"});
    ASSERT_NE(desktop_.FindPopupMenu(5s), 0u) << "the menu opens from the keyboard";
    std::optional<std::vector<jov::test::ToolkitMenu>> menus;
    ASSERT_TRUE(WaitUntil([&] {
        menus = jov::test::ShownToolkitMenus(2s);
        return menus && !menus->empty() && jov::test::FindMenuItem(menus->back(), "Save");
    }));
    const jov::test::ToolkitMenu& file = menus->back();
    ASSERT_NE(jov::test::FindMenuItem(file, "New"), nullptr);
    EXPECT_TRUE(jov::test::FindMenuItem(file, "New")->enabled);
    EXPECT_FALSE(jov::test::FindMenuItem(file, "Save")->enabled);
    // New shows its toolbar picture beside its text; Save, which has none, shows only its text.
    EXPECT_TRUE(jov::test::FindMenuItem(file, "New")->picture);
    EXPECT_FALSE(jov::test::FindMenuItem(file, "Save")->picture);
    const jov::test::ToolkitMenuItem* move = jov::test::FindMenuItem(file, "Move Row To Tab");
    ASSERT_NE(move, nullptr);
    ASSERT_EQ(move->submenu.size(), 2u) << "the owner refilled the submenu";
    EXPECT_EQ(move->submenu[0].text, "Stocks");
    desktop_.SaveScreen(jov::test::ReviewShotPath(jov::test::TestHome(), "main_frame_menu.png"));
    // The disabled item's mnemonic does nothing; New's runs New.
    desktop_.PressChord({"s"});
    desktop_.PressChord({"n"});
    ASSERT_TRUE(WaitUntil([&] { return !Ran().empty(); })) << "the picked item reaches the owner";
    EXPECT_EQ(Ran(), (std::vector<UINT>{kNew}));

    // An accelerator, and Ctrl+Tab while the Fields pane's list has the focus.
    thread_->Run([&] { made_.fields_->SetFocus(); });
    desktop_.PressChord({"Control_L", "c"});
    ASSERT_TRUE(WaitUntil([&] { return Ran().size() == 2; }));
    EXPECT_EQ(Ran().back(), kCopy);
    desktop_.PressChord({"Control_L", "Tab"});
    desktop_.PressChord({"Control_L", "Shift_L", "Tab"});
    EXPECT_TRUE(WaitUntil([&] { return tabCycles_.load() == 2; })) << "both reach the key hook";
    UINT front = 0;
    thread_->Run([&] { front = made_.frame_->GetActiveTab(kSummary); });
    EXPECT_EQ(front, kFields) << "the tab of the focused list came forward";

    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(
        desktop_.SaveScreenshot(window_, jov::test::ReviewShotPath(jov::test::TestHome(), "main_frame.png")));
}

}  // namespace
