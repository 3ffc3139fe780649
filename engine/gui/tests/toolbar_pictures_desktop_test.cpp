// Every window the hidden frame owns, made on the desktop users have (a window manager and a
// panel's tray) as its opener makes it: every button of every toolbar the windows show is drawn
// with its command's own picture, none with the plain mark of a command that has none. A
// screenshot of each window is kept for review.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/floating_slots.h"
#include "engine/gui/floating_window.h"
#include "engine/gui/frame_commands.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "platform/ui/toolbar_view.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;

namespace {

class ToolbarPicturesDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    ToolbarPicturesDesktopTest() : DesktopFixture(jov::test::DesktopKind::WindowManager) {}
};

// A button drawn without its picture: where it is and what it says.
struct Unpictured {
    unsigned command;
    CString tooltip;
};

TEST_F(ToolbarPicturesDesktopTest, EveryButtonOfEveryWindowsToolbarShowsItsPicture) {
    std::size_t windows = 0;
    for (std::size_t i = 0; i < kFloatingSlotCount; ++i) {
        const auto slot = static_cast<FloatingSlot>(i);
        const FloatingWindowSpec& spec = GetFloatingWindowSpec(slot);
        bool made = false;
        CString caption;
        ASSERT_TRUE(OnThread([&] {
            CjovBCGPDockingControlBar* window = frame_->GetFloatingWindow(slot);
            made = window && (window->m_hWnd || window->CreateFloating(spec.caption, frame_, spec.command,
                                                                       GetStartRect(slot), spec.section));
            if (made) window->ShowWindow(SW_SHOW);
        }));
        EXPECT_TRUE(made) << CString(spec.caption).ToUtf8();
        if (!made) continue;
        ++windows;
        // The caption as the window shows it (the provider windows name their symbol list).
        ASSERT_TRUE(WaitOnThread([&] {
            caption = frame_->GetFloatingWindow(slot)->GetMiniFrame().GetCaption();
            return !caption.IsEmpty();
        }));
        const unsigned long shown = desktop_.FindWindowStartingWith(caption.ToUtf8(), 10s);
        EXPECT_NE(shown, 0u) << caption.ToUtf8();
        std::this_thread::sleep_for(500ms);  // its toolbar placed and painted
        if (shown)
            desktop_.SaveScreenshot(
                shown,
                jov::test::ReviewShotPath(jov::test::TestHome(), "toolbar_" + std::to_string(i) + ".png"));
    }

    std::size_t bars = 0;
    std::size_t buttons = 0;
    std::vector<Unpictured> unpictured;
    ASSERT_TRUE(OnThread([&] {
        for (const jov::ui::ToolbarView* bar : jov::ui::ToolbarView::GetMadeBars()) {
            ++bars;
            const std::vector<jov::ui::ToolbarItem>& items = bar->GetItems();
            for (std::size_t item = 0; item < items.size(); ++item) {
                if (items[item].kind != jov::ui::ToolbarItemKind::Button &&
                    items[item].kind != jov::ui::ToolbarItemKind::MenuButton)
                    continue;
                ++buttons;
                if (!bar->ShowsPicture(static_cast<int>(item)))
                    unpictured.push_back(Unpictured{items[item].command, items[item].tooltip});
            }
        }
    }));
    // Every window that has a toolbar made it (the XH viewer has none; the downloader has two).
    EXPECT_GE(bars, windows - 1);
    EXPECT_GT(buttons, 50u);
    for (const Unpictured& button : unpictured)
        ADD_FAILURE() << "command " << button.command << " (" << button.tooltip.ToUtf8()
                      << ") has no picture";
}

}  // namespace
