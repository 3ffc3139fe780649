// The modal dialogs on a virtual desktop of the test's own, driven as a user drives them: a
// path typed into the file dialogs (the name box of Save As, the location box of Open), a name
// typed into the prompt, a button unticked in the toolbar editing dialog, the About box closed.
// Each run returns once its window has closed, and the thread's queue is served meanwhile.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "platform/ui/file_dialog.h"
#include "platform/ui/info_dialog.h"
#include "platform/ui/text_prompt_dialog.h"
#include "platform/ui/toolbar_edit_dialog.h"
#include "platform/win/message_box.h"
#include "tests/support/desktop/toolkit_thread.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::ui::FileDialog;

namespace {

CString Wide(const std::filesystem::path& path) { return CString(path.wstring().c_str()); }

template <class Result>
bool Ready(std::future<Result>& future, std::chrono::milliseconds limit = 10s) {
    return future.wait_for(limit) == std::future_status::ready;
}

class ModalDialogsDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The file dialogs keep their settings where no session bus is needed.
        setenv("GSETTINGS_BACKEND", "memory", 0);
        if (!desktop_.StartWithWindowManager()) GTEST_SKIP() << desktop_.Failure();
        thread_ = std::make_unique<jov::test::ToolkitThread>();
        ASSERT_TRUE(thread_->Running());
    }
    void TearDown() override { thread_.reset(); }

    // Waits for the window, puts the pointer on it (its focus) and gives the toolkit a moment to
    // settle the focus inside it.
    unsigned long Await(const std::string& title) {
        const unsigned long window = desktop_.FindWindow(title, 10s);
        if (window) {
            desktop_.PointAt(window);
            std::this_thread::sleep_for(700ms);
        }
        return window;
    }
    void Shot(unsigned long window, const std::string& name) {
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), name));
    }

    static FileDialog::Request Portfolios(FileDialog::Mode mode, const CString& proposed) {
        FileDialog::Request request;
        request.mode = mode;
        request.filters = {{L"jovCompanion Files (*.jvp)", L"*.jvp"}, FileDialog::AllFiles()};
        request.defaultExtension = L".jvp";
        request.proposedPath = proposed;
        return request;
    }

    jov::test::VirtualDesktop desktop_;
    std::unique_ptr<jov::test::ToolkitThread> thread_;
};

TEST_F(ModalDialogsDesktopTest, SaveAsTakesATypedPathWithTheDefaultExtensionAndAsksBeforeReplacing) {
    const std::filesystem::path home = jov::test::TestHome();
    const std::filesystem::path folder = home / "portfolios";
    std::filesystem::create_directories(folder);
    auto saved = thread_->Run<std::optional<CString>>([&] {
        return FileDialog::Run(Portfolios(FileDialog::Mode::SaveAs, Wide(folder / "Portfolio 1.jvp")));
    });
    const unsigned long dialog = Await("Save As");
    ASSERT_NE(dialog, 0u) << "the dialog shows";
    Shot(dialog, "file_dialog_save_as.png");
    // The name box holds the proposed name; a whole path typed over it is taken.
    desktop_.PressChord({"Control_L", "a"});
    ASSERT_TRUE(desktop_.TypeText((folder / "Bonds").string()));
    desktop_.PressChord({"Return"});
    ASSERT_TRUE(Ready(saved)) << "the dialog did not close";
    EXPECT_EQ(saved.get(), std::optional<CString>(Wide(folder / "Bonds.jvp")));

    // Saving over an existing file asks; Yes takes it.
    std::ofstream(folder / "Held.jvp") << "<Portfolio/>";
    auto replaced = thread_->Run<std::optional<CString>>(
        [&] { return FileDialog::Run(Portfolios(FileDialog::Mode::SaveAs, Wide(folder / "Held.jvp"))); });
    ASSERT_NE(Await("Save As"), 0u);
    desktop_.PressChord({"Return"});
    const unsigned long question = Await("Confirm Save As");
    ASSERT_NE(question, 0u) << "the question shows";
    EXPECT_FALSE(Ready(replaced, 300ms)) << "the run waits for the answer";
    Shot(question, "file_dialog_replace_question.png");
    desktop_.PressChord({"Return"});
    ASSERT_TRUE(Ready(replaced));
    EXPECT_EQ(replaced.get(), std::optional<CString>(Wide(folder / "Held.jvp")));

    // Escape on the question keeps the file: the dialog comes again, and its Cancel chooses none.
    auto kept = thread_->Run<std::optional<CString>>(
        [&] { return FileDialog::Run(Portfolios(FileDialog::Mode::SaveAs, Wide(folder / "Held.jvp"))); });
    ASSERT_NE(Await("Save As"), 0u);
    desktop_.PressChord({"Return"});
    ASSERT_NE(Await("Confirm Save As"), 0u);
    desktop_.PressChord({"Escape"});
    const unsigned long again = Await("Save As");
    ASSERT_NE(again, 0u) << "the dialog shows again";
    EXPECT_FALSE(Ready(kept, 300ms));
    desktop_.PressChord({"Escape"});
    ASSERT_TRUE(Ready(kept));
    EXPECT_FALSE(kept.get().has_value());
}

TEST_F(ModalDialogsDesktopTest, OpenTakesAnExistingFileTypedIntoTheLocationBoxAndEscapeCancels) {
    const std::filesystem::path home = jov::test::TestHome();
    const std::filesystem::path file = home / "Shares.jvp";
    std::ofstream(file) << "<Portfolio/>";
    auto opened = thread_->Run<std::optional<CString>>(
        [&] { return FileDialog::Run(Portfolios(FileDialog::Mode::Open, Wide(home))); });
    const unsigned long dialog = Await("Open");
    ASSERT_NE(dialog, 0u);
    desktop_.PressChord({"Control_L", "l"});
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(desktop_.TypeText(file.string()));
    std::this_thread::sleep_for(300ms);
    Shot(dialog, "file_dialog_open.png");
    desktop_.PressChord({"Return"});
    ASSERT_TRUE(Ready(opened));
    EXPECT_EQ(opened.get(), std::optional<CString>(Wide(file)));

    auto cancelled = thread_->Run<std::optional<CString>>(
        [&] { return FileDialog::Run(Portfolios(FileDialog::Mode::Open, Wide(home))); });
    ASSERT_NE(Await("Open"), 0u);
    desktop_.PressChord({"Escape"});
    ASSERT_TRUE(Ready(cancelled));
    EXPECT_FALSE(cancelled.get().has_value());
}

TEST_F(ModalDialogsDesktopTest, ThePromptGivesTheTypedTextOnReturnWhileTheQueueIsServed) {
    auto prompt = std::make_shared<jov::ui::TextPromptDialog>(
        jov::ui::TextPromptDialog::Layout{L"Rename Tab", L"Current Name:", L"Portfolio 1", L"New Name"});
    auto renamed = thread_->Run<bool>([prompt] { return prompt->RunModal(); });
    const unsigned long window = Await("Rename Tab");
    ASSERT_NE(window, 0u);
    // The thread answers its queue while the prompt is up.
    auto served = thread_->Run<int>([] { return 42; });
    ASSERT_TRUE(Ready(served, 5s));
    EXPECT_EQ(served.get(), 42);
    EXPECT_FALSE(Ready(renamed, 100ms));
    ASSERT_TRUE(desktop_.TypeText("Bonds & Notes"));
    std::this_thread::sleep_for(200ms);
    Shot(window, "rename_prompt.png");
    desktop_.PressChord({"Return"});
    ASSERT_TRUE(Ready(renamed));
    EXPECT_TRUE(renamed.get());
    EXPECT_EQ(prompt->GetText(), CString(L"Bonds & Notes"));

    // Escape cancels and keeps the text.
    auto cancelled = thread_->Run<bool>([prompt] { return prompt->RunModal(); });
    ASSERT_NE(Await("Rename Tab"), 0u);
    desktop_.TypeText("x");
    desktop_.PressChord({"Escape"});
    ASSERT_TRUE(Ready(cancelled));
    EXPECT_FALSE(cancelled.get());
    EXPECT_EQ(prompt->GetText(), CString(L"Bonds & Notes"));
}

TEST_F(ModalDialogsDesktopTest, UntickingAButtonHidesItAndResetShowsAllAgain) {
    auto buttons = std::make_shared<jov::ui::ToolbarButtonList>(
        std::vector<jov::ui::ToolbarButtonList::Button>{{L"New"}, {L"Open"}, {L"Save"}, {L"Copy", false}});
    auto closed = thread_->Run<bool>([buttons] { return jov::ui::ToolbarEditDialog(*buttons).RunModal(); });
    const unsigned long window = Await("Customize");
    ASSERT_NE(window, 0u);
    // Reset first: the hidden Copy is shown again.
    desktop_.PressChord({"Alt_L", "r"});
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(buttons->IsVisible(3));
    // The list has the focus on its first row: the second unticked with the space bar.
    desktop_.PressChord({"Down"});
    desktop_.PressChord({"space"});
    std::this_thread::sleep_for(300ms);
    Shot(window, "toolbar_editing.png");
    desktop_.PressChord({"Escape"});
    ASSERT_TRUE(Ready(closed));
    EXPECT_TRUE(closed.get());
    const std::vector<bool> visible = {buttons->IsVisible(0), buttons->IsVisible(1), buttons->IsVisible(2),
                                       buttons->IsVisible(3)};
    EXPECT_EQ(visible, (std::vector<bool>{true, false, true, true}));
}

TEST_F(ModalDialogsDesktopTest, TheModalAboutBoxShowsItsIconAndLinkAndReturnsOnOk) {
    auto box = std::make_shared<jov::ui::InfoDialog>();
    auto links = std::make_shared<std::vector<CString>>();
    auto closes = std::make_shared<int>(0);
    jov::ui::InfoDialog::Content content;
    content.caption = L"About jovCompanion";
    content.picture.kind = jov::ui::InfoDialog::Picture::Kind::Icon;
    content.picture.resource = 176;
    content.lines = {L"jovCompanion Version 26.1.1", L"Copyright (C) Vantrell", L"64 bit"};
    content.links = {{L"https://www.example.com/", L"https://www.example.com/"}};
    auto ran = thread_->Run<bool>([=] {
        return box->RunModal(content, {[closes] { ++*closes; },
                                       [links](const CString& address) { links->push_back(address); }});
    });
    const unsigned long window = Await("About jovCompanion");
    ASSERT_NE(window, 0u);
    auto picture = thread_->Run<std::pair<int, int>>([box] {
        int width = 0, height = 0;
        box->GetShownPictureSize(width, height);
        return std::make_pair(width, height);
    });
    ASSERT_TRUE(Ready(picture, 5s)) << "the queue is served while the box is up";
    EXPECT_EQ(picture.get(), std::make_pair(32, 32));
    Shot(window, "about_box_modal.png");
    desktop_.PressChord({"Return"});
    ASSERT_TRUE(Ready(ran));
    EXPECT_TRUE(ran.get());
    EXPECT_EQ(*closes, 1);
    EXPECT_TRUE(desktop_.WaitUntilHidden(window, 5s));
    EXPECT_FALSE(box->IsCreated());
}

TEST_F(ModalDialogsDesktopTest, AQuitOfTheThreadEndsTheOpenModalRuns) {
    auto prompt = std::make_shared<jov::ui::TextPromptDialog>(
        jov::ui::TextPromptDialog::Layout{L"Rename Tab", L"", L"", L"New Name"});
    auto renamed = thread_->Run<bool>([prompt] { return prompt->RunModal(); });
    ASSERT_NE(Await("Rename Tab"), 0u);
    auto stopped = std::async(std::launch::async, [&] { thread_->Stop(); });
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready) << "the thread kept running";
    ASSERT_TRUE(Ready(renamed, 1s));
    EXPECT_FALSE(renamed.get()) << "ended as Cancel";
}

// A message box, which the toolkit runs in a GTK loop of its own, ends with the thread's quit
// too: a program told to stop while it shows one ends.
TEST_F(ModalDialogsDesktopTest, AQuitOfTheThreadEndsAnOpenMessageBox) {
    auto answer = thread_->Run<int>([] {
        return ::MessageBox(nullptr, L"Settings file damaged", L"Box Under Quit", MB_YESNO | MB_ICONWARNING);
    });
    ASSERT_NE(Await("Box Under Quit"), 0u);
    auto stopped = std::async(std::launch::async, [&] { thread_->Stop(); });
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready) << "the thread kept running";
    ASSERT_TRUE(Ready(answer, 1s));
    EXPECT_EQ(answer.get(), IDCANCEL);
}

}  // namespace
