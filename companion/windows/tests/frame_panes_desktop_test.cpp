// The companion's Summary and Fields panes on the desktop users have (a window manager and a
// panel), as the main frame makes them, each name's text width read against its column: at the
// frame's first size every name of the Summary shows whole ("Market Gain/Loss" beside "Market
// Gain/Loss %"); of the Fields pane's many long names, those its width cuts still show texts that
// tell them apart (the custom values by their numbers), each whole as the pointer's tip.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "companion/app/command_ids.h"
#include "companion/app/main_frame.h"
#include "companion/core/settings/global_options_companion.h"
#include "companion/windows/desktop_dialogs.h"
#include "companion/windows/desktop_frame.h"
#include "tests/support/desktop/toolkit_thread.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;

namespace {

namespace cmd = jov::companion::cmd;

std::string Listed(const std::vector<CString>& texts) {
    std::string joined;
    for (const CString& text : texts) joined += "\"" + text.ToUtf8() + "\" ";
    return joined;
}

// What the test makes on the toolkit's thread, and only there.
struct Made {
    std::unique_ptr<CGlobalOptionsCompanion> options;
    std::unique_ptr<CCompanionDesktopFrame> window;
    std::unique_ptr<CCompanionDesktopDialogs> dialogs;
    std::unique_ptr<CMainFrame> frame;
    void Release() {
        frame.reset();
        dialogs.reset();
        window.reset();
        options.reset();
    }
};

class FramePanesDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(desktop_.StartWithWindowManager()) << desktop_.Failure();
        thread_ = std::make_unique<jov::test::ToolkitThread>();
        ASSERT_TRUE(thread_->Running());
        thread_->onStop = [this] { made_.Release(); };
        bool created = false;
        ASSERT_TRUE(thread_->Run([&] {
            made_.options = std::make_unique<CGlobalOptionsCompanion>();
            made_.options->Initialize();
            made_.options->BuildSourceLists();
            made_.window = std::make_unique<CCompanionDesktopFrame>();
            made_.dialogs = std::make_unique<CCompanionDesktopDialogs>(*made_.window);
            made_.frame = std::make_unique<CMainFrame>(*made_.options, *made_.window, *made_.dialogs);
            created = made_.frame->Create();
            if (created) made_.window->Show();
        }));
        ASSERT_TRUE(created);
        window_ = desktop_.FindWindow("jovCompanion", 10s);
        ASSERT_NE(window_, 0u);
        std::this_thread::sleep_for(700ms);
    }
    void TearDown() override {
        if (thread_) thread_->Run([this] { made_.Release(); });
        thread_.reset();
    }
    // The names a pane shows, once it has laid itself out, and the whole names.
    void ShownNames(UINT pane, std::vector<CString>& shown, std::vector<CString>& names) {
        thread_->Run([&] { made_.window->GetWindow().ActivatePane(pane); });
        std::this_thread::sleep_for(500ms);
        thread_->Run([&] {
            const jov::ui::PropertyListView& view =
                pane == cmd::kSummaryPane ? made_.window->GetSummaryView() : made_.window->GetFieldsView();
            shown = view.GetShownNames();
            names.clear();
            for (const jov::ui::PropertyListView::Row& row : view.GetRows())
                if (!row.item->IsGroup()) names.push_back(row.item->GetName());
        });
    }
    void Shot(const std::string& name) {
        desktop_.SaveScreenshot(window_, jov::test::ReviewShotPath(jov::test::TestHome(), name));
    }

    jov::test::VirtualDesktop desktop_;
    std::unique_ptr<jov::test::ToolkitThread> thread_;
    Made made_;
    unsigned long window_ = 0;
};

TEST_F(FramePanesDesktopTest, TheSummaryShowsEveryNameWholeAndTheFieldsPaneTellsEveryNameApart) {
    std::vector<CString> shown, names;
    ShownNames(cmd::kSummaryPane, shown, names);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(shown, names) << "shown: " << Listed(shown);
    Shot("companion_summary_pane.png");

    ShownNames(cmd::kFieldsPane, shown, names);
    ASSERT_EQ(shown.size(), names.size());
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = a + 1; b < names.size(); ++b)
            if (names[a] != names[b]) {
                EXPECT_NE(shown[a], shown[b]) << "\"" << names[a].ToUtf8() << "\" and \"" << names[b].ToUtf8()
                                              << "\" both show as \"" << shown[a].ToUtf8() << "\"";
            }
    Shot("companion_fields_pane.png");
}

}  // namespace
