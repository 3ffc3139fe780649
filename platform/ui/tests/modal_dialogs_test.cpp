// The modal dialogs without a display: nothing shows and each counts as cancelled at once; the
// file dialog's stand-in chooser answers for the user, with the default extension and the
// prompt before replacing a file applied to its answer; the toolbar's button list as the
// editing dialog changes it.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/ui/file_dialog.h"
#include "platform/ui/info_dialog.h"
#include "platform/ui/text_prompt_dialog.h"
#include "platform/ui/toolbar_edit_dialog.h"
#include "platform/win/message_box.h"
#include "tests/support/test_home.h"

namespace {

using jov::ui::FileDialog;

CString Wide(const std::filesystem::path& path) { return CString(path.wstring().c_str()); }

// Installs a chooser that answers from a list, recording each request; restores on destruction.
class ScriptedChooser {
  public:
    explicit ScriptedChooser(std::vector<std::optional<CString>> answers) : answers_(std::move(answers)) {
        previous_ = FileDialog::SetChooser([this](const FileDialog::Request& request) {
            requests.push_back(request);
            if (next_ >= answers_.size()) return std::optional<CString>();
            return answers_[next_++];
        });
    }
    ~ScriptedChooser() { FileDialog::SetChooser(previous_); }
    std::vector<FileDialog::Request> requests;

  private:
    std::vector<std::optional<CString>> answers_;
    std::size_t next_ = 0;
    FileDialog::Chooser previous_;
};

// Answers every message box with `answer`, keeping the texts asked.
class BoxAnswers {
  public:
    explicit BoxAnswers(int answer) {
        previous_ = jov::SetMessageBoxHandler([this, answer](const jov::MessageBoxRequest& request) {
            texts.push_back(request.text);
            captions.push_back(request.caption);
            return answer;
        });
    }
    ~BoxAnswers() { jov::SetMessageBoxHandler(previous_); }
    std::vector<CString> texts, captions;

  private:
    jov::MessageBoxHandler previous_;
};

FileDialog::Request SaveRequest(const CString& proposed) {
    FileDialog::Request request;
    request.mode = FileDialog::Mode::SaveAs;
    request.filters = {{L"jovCompanion Files (*.jvp)", L"*.jvp"}, FileDialog::AllFiles()};
    request.defaultExtension = L".jvp";
    request.proposedPath = proposed;
    return request;
}

TEST(FileDialogTest, WithoutAToolkitOrAChooserNothingIsChosen) {
    for (const FileDialog::Mode mode : {FileDialog::Mode::Open, FileDialog::Mode::SaveAs}) {
        FileDialog::Request request = SaveRequest(L"/tmp/a.jvp");
        request.mode = mode;
        EXPECT_FALSE(FileDialog::Run(request).has_value());
    }
}

TEST(FileDialogTest, TheDefaultExtensionIsAddedToANameWithoutOne) {
    const struct {
        const wchar_t *path, *extension, *expected;
    } cases[] = {
        {L"/home/u/Portfolio", L".jvp", L"/home/u/Portfolio.jvp"},
        {L"/home/u/Portfolio", L"jvp", L"/home/u/Portfolio.jvp"},
        {L"/home/u/Portfolio.jvp", L".jvp", L"/home/u/Portfolio.jvp"},
        {L"/home/u/Portfolio.xml", L".jvp", L"/home/u/Portfolio.xml"},
        {L"/home/u.d/Portfolio", L".jvp", L"/home/u.d/Portfolio.jvp"},  // a dot of the folder is none
        {L"/home/u/.hidden", L".jvp", L"/home/u/.hidden.jvp"},
        {L"Portfolio", L"", L"Portfolio"},
        {L"/home/u/", L".jvp", L"/home/u/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << L" + " << c.extension);
        EXPECT_EQ(FileDialog::WithDefaultExtension(c.path, c.extension), CString(c.expected));
    }
}

TEST(FileDialogTest, TheChooserAnswersForTheUserWithTheRequestAsAsked) {
    {
        ScriptedChooser chooser({CString(L"/data/Bonds")});
        FileDialog::Request open = SaveRequest(L"/data");
        open.mode = FileDialog::Mode::Open;
        EXPECT_EQ(FileDialog::Run(open), std::optional<CString>(L"/data/Bonds")) << "no extension added";
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(FileDialog::TitleOf(chooser.requests[0]), CString(L"Open"));
        ASSERT_EQ(chooser.requests[0].filters.size(), 2u);
        EXPECT_EQ(chooser.requests[0].filters[1].label, CString(L"All Files (*.*)"));
        EXPECT_EQ(chooser.requests[0].proposedPath, CString(L"/data"));
    }
    {
        ScriptedChooser cancel({std::nullopt});
        EXPECT_FALSE(FileDialog::Run(SaveRequest(L"x.jvp")).has_value());
        EXPECT_EQ(FileDialog::TitleOf(cancel.requests.at(0)), CString(L"Save As"));
    }
    // Restored: the headless answer again.
    EXPECT_FALSE(FileDialog::Run(SaveRequest(L"x.jvp")).has_value());
}

TEST(FileDialogTest, SavingOverAnExistingFileAsksAndNoAsksForAnotherName) {
    const std::filesystem::path home = jov::test::TestHome();
    const std::filesystem::path existing = home / "Held.jvp";
    std::ofstream(existing) << "<Portfolio/>";
    const CString fresh = Wide(home / "Fresh.jvp");
    {
        // A new name: no question.
        BoxAnswers boxes(IDYES);
        ScriptedChooser chooser({Wide(home / "Fresh")});
        EXPECT_EQ(FileDialog::Run(SaveRequest(L"")), std::optional<CString>(fresh));
        EXPECT_TRUE(boxes.texts.empty());
    }
    {
        // The existing file named without its extension: asked about the whole name; Yes keeps it.
        BoxAnswers boxes(IDYES);
        ScriptedChooser chooser({Wide(home / "Held")});
        EXPECT_EQ(FileDialog::Run(SaveRequest(L"")), std::optional<CString>(Wide(existing)));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], Wide(existing) + L" already exists.\nDo you want to replace it?");
        EXPECT_EQ(boxes.captions[0], CString(L"Confirm Save As"));
    }
    {
        // No: the dialog comes again on that name; the second pick is saved.
        BoxAnswers boxes(IDNO);
        ScriptedChooser chooser({Wide(existing), fresh});
        EXPECT_EQ(FileDialog::Run(SaveRequest(L"/start")), std::optional<CString>(fresh));
        ASSERT_EQ(chooser.requests.size(), 2u);
        EXPECT_EQ(chooser.requests[0].proposedPath, CString(L"/start"));
        EXPECT_EQ(chooser.requests[1].proposedPath, Wide(existing));
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    {
        // No, then Cancel: nothing chosen.
        BoxAnswers boxes(IDNO);
        ScriptedChooser chooser({Wide(existing), std::nullopt});
        EXPECT_FALSE(FileDialog::Run(SaveRequest(L"")).has_value());
    }
    {
        // Without a handler the box has its headless answer, Yes.
        ScriptedChooser chooser({Wide(existing)});
        EXPECT_EQ(FileDialog::Run(SaveRequest(L"")), std::optional<CString>(Wide(existing)));
    }
}

TEST(ModalDialogsHeadlessTest, PromptToolbarEditingAndModalInfoBoxCountAsCancelledAtOnce) {
    jov::ui::TextPromptDialog prompt({L"Rename Tab", L"Current Name:", L"Portfolio 1", L"New Name"});
    prompt.SetText(L"Bonds");
    EXPECT_FALSE(prompt.RunModal());
    EXPECT_EQ(prompt.GetText(), CString(L"Bonds"));

    jov::ui::ToolbarButtonList buttons({{L"New"}, {L"Open", false}});
    jov::ui::ToolbarEditDialog editing(buttons);
    EXPECT_FALSE(editing.RunModal());
    EXPECT_EQ(editing.GetCaption(), CString(L"Customize"));
    EXPECT_FALSE(buttons.IsVisible(1)) << "nothing changed";

    jov::ui::InfoDialog box;
    bool closed = false;
    jov::ui::InfoDialog::Content about;
    about.caption = L"About";
    EXPECT_FALSE(box.RunModal(about, {[&] { closed = true; }, nullptr}));
    EXPECT_FALSE(box.IsCreated());
    EXPECT_FALSE(closed);
}

// GCC 12 inlines the out-of-range calls below and warns about the element they would reach,
// although the range check before it keeps them from reaching it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
TEST(ToolbarButtonListTest, TicksChangeOneButtonAndResetShowsThemAll) {
    jov::ui::ToolbarButtonList buttons({{L"New"}, {L"Open"}, {L"Save", false}});
    ASSERT_EQ(buttons.GetCount(), 3);
    EXPECT_EQ(buttons.GetLabel(1), CString(L"Open"));
    buttons.SetVisible(0, false);
    buttons.SetVisible(7, false);   // out of range: nothing
    buttons.SetVisible(-1, false);  // nor here
    EXPECT_EQ(buttons.GetLabel(7), CString());
    EXPECT_FALSE(buttons.IsVisible(7));
    const std::vector<bool> before = {buttons.IsVisible(0), buttons.IsVisible(1), buttons.IsVisible(2)};
    EXPECT_EQ(before, (std::vector<bool>{false, true, false}));
    buttons.Reset();
    for (int i = 0; i < buttons.GetCount(); ++i) EXPECT_TRUE(buttons.IsVisible(i)) << i;
}
#pragma GCC diagnostic pop

}  // namespace
