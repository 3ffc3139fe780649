#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "addin-loader/connect.h"
#include "addin-loader/loader_resources.h"
#include "addin-loader/ribbon_xml.h"
#include "addin-loader/tests/loader_test_support.h"
#include "addin-loader/update_frequency.h"
#include "platform/excel/custom_ui.h"
#include "platform/excel/host_ribbon.h"
#include "platform/excel/sheet_commands.h"
#include "platform/win/terminal_input.h"
#include "platform/win/text_convert.h"
#include "tests/support/fake_opener.h"
#include "tests/support/test_home.h"

namespace {

using jov::loadertest::LoaderFixture;

// --- Update-frequency dialog ----------------------------------------------------------------

using jov::loader::kFrequencyEdit;
using jov::loader::kFrequencySpin;
using jov::loader::kStoreSettingCheck;

TEST(UpdateFrequencyTest, FieldTakesAtMostThreeDigitsAndNothingElse) {
    LoaderFixture f;
    CDlgUpdateFreq2 dialog(f.options);
    dialog.OnInitDialog();
    CString field;
    for (wchar_t c : {L'-', L'.', L'a', L'+'})
        field = dialog.EditAfterInput(kFrequencyEdit, field, 0, 0, CString(c));
    EXPECT_EQ(field, L"");
    for (wchar_t c : {L'1', L'2', L'3', L'4'})
        field =
            dialog.EditAfterInput(kFrequencyEdit, field, field.GetLength(), field.GetLength(), CString(c));
    EXPECT_EQ(field, L"123");
    EXPECT_EQ(dialog.EditAfterInput(kFrequencyEdit, L"", 0, 0, L"12a4"), L"124");
    CIntegerEditFilter signedField;  // the control's own default takes a leading sign
    EXPECT_TRUE(signedField.Accepts(L"-5"));
    EXPECT_FALSE(signedField.Accepts(L"5-"));
    EXPECT_FALSE(signedField.Accepts(L"1234567890"));
}

TEST(UpdateFrequencyTest, OkStoresTheSwitchFirstAndReportsAChange) {
    LoaderFixture f;
    CDlgUpdateFreq2 dialog(f.options);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetDlgItemText(kFrequencyEdit), L"0");
    EXPECT_EQ(dialog.IsDlgButtonChecked(kStoreSettingCheck), BST_UNCHECKED);
    dialog.SetDlgItemText(kFrequencyEdit, L"15");
    dialog.CheckDlgButton(kStoreSettingCheck, BST_CHECKED);
    dialog.OnOK();
    ASSERT_TRUE(dialog.IsEnded());
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_EQ(f.options.GetLong(76), 15);
    // The switch was on when 76 was set: the new value reached the registry.
    CGlobalOptionsLite reread;
    reread.Initialize();
    EXPECT_EQ(reread.GetLong(76), 15);
    EXPECT_EQ(reread.GetLong(77), 1);

    CDlgUpdateFreq2 again(f.options);
    again.OnInitDialog();
    again.CheckDlgButton(kStoreSettingCheck, BST_UNCHECKED);
    again.OnOK();
    ASSERT_TRUE(again.IsEnded());
    EXPECT_FALSE(again.IsChanged());  // unchanged value: no command follows
}

TEST(UpdateFrequencyTest, EmptyFieldPromptsAndKeepsTheDialogOpen) {
    LoaderFixture f;
    CDlgUpdateFreq2 dialog(f.options);
    dialog.OnInitDialog();
    dialog.SetDlgItemText(kFrequencyEdit, L"");
    dialog.OnOK();
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_EQ(f.boxes, std::vector<CString>{L"Please enter an integer."});
    dialog.StepUpDown(kFrequencySpin, -1);
    EXPECT_EQ(dialog.GetDlgItemText(kFrequencyEdit), L"0");
    dialog.SetDlgItemText(kFrequencyEdit, L"999");
    dialog.StepUpDown(kFrequencySpin, 1);
    EXPECT_EQ(dialog.GetDlgItemText(kFrequencyEdit), L"999");
}

// Without a display the dialog asks at the terminal, under the field's rules.
class TerminalAnswers {
  public:
    explicit TerminalAnswers(std::vector<std::optional<std::string>> answers) : answers_(std::move(answers)) {
        jov::SetTerminalAnswerSource([this](const std::string& prompt) -> std::optional<std::string> {
            prompts.push_back(prompt);
            if (next_ >= answers_.size()) return std::nullopt;
            return answers_[next_++];
        });
    }
    ~TerminalAnswers() { jov::SetTerminalAnswerSource(nullptr); }
    std::vector<std::string> prompts;

  private:
    std::vector<std::optional<std::string>> answers_;
    std::size_t next_ = 0;
};

TEST(UpdateFrequencyTest, AtTheTerminalTheQuestionsKeepTheFieldsRules) {
    LoaderFixture f;
    struct Case {
        std::vector<std::optional<std::string>> answers;
        INT_PTR result;
        long frequency;  // option 76 afterwards
        long store;      // option 77 afterwards
        std::size_t questions;
    };
    const Case cases[] = {
        // Refused answers are asked again; a valid one and a yes are taken.
        {{"-5", "1.5", "12a4", "1234", " 45 ", "maybe", "Y"}, IDOK, 45, 1, 7},
        // Empty answers keep what the dialog shows: the values just stored.
        {{"", ""}, IDOK, 45, 1, 2},
        // Escape, or the end of the input, cancels and changes nothing.
        {{"7", "\x1b"}, IDCANCEL, 45, 1, 2},
        {{"8"}, IDCANCEL, 45, 1, 2},
        {{"0", "no"}, IDOK, 0, 0, 2},
    };
    for (const Case& c : cases) {
        TerminalAnswers terminal(c.answers);
        CDlgUpdateFreq2 dialog(f.options);
        EXPECT_EQ(dialog.DoModal(), c.result) << terminal.prompts.front();
        EXPECT_EQ(f.options.GetLong(76), c.frequency);
        EXPECT_EQ(f.options.GetLong(77), c.store);
        EXPECT_EQ(terminal.prompts.size(), c.questions);
    }
    TerminalAnswers shown({std::nullopt});
    CDlgUpdateFreq2(f.options).DoModal();
    EXPECT_EQ(shown.prompts, std::vector<std::string>{"Update every ... seconds (0 = no delay) [0]: "});
}

// --- Ribbon and menu --------------------------------------------------------------------------

// Records the commands that reach the bridge through Excel's worksheet-function RTD call.
class CommandServer : public jov::excel::RtdServer {
  public:
    CommandServer(std::vector<int>* commands, std::vector<int>* values)
        : commands_(commands), values_(values) {}
    long ServerStart(jov::excel::RtdUpdateEvent*) override { return 1; }
    jov::excel::ExcelValue ConnectData(long, const std::vector<std::wstring>& topics, bool&) override {
        const int command = std::stoi(topics.at(4));
        commands_->push_back(command);
        values_->push_back(std::stoi(topics.at(5)));
        if (command == 1020) paused_ = !paused_;
        return jov::excel::ExcelValue::Number(command == 1020 ? (paused_ ? 2 : 1) : 0);
    }
    std::vector<std::pair<long, jov::excel::ExcelValue>> RefreshData() override { return {}; }
    void DisconnectData(long) override {}
    void ServerTerminate() override {}

  private:
    std::vector<int>* commands_;
    std::vector<int>* values_;
    bool paused_ = false;
};

class RibbonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        f.host.SetRtdServerFactory(
            [this](const std::wstring& progId) -> std::unique_ptr<jov::excel::RtdServer> {
                if (progId != L"jov2Bridge.Bridge") return nullptr;
                return std::make_unique<CommandServer>(&commands, &values);
            });
        f.addin.SetCallRtd([](FormulaRequest*) { return true; });
    }
    void FirstRtdFormula() {
        FormulaRequest r("IBM", "TRADIER", 100, {});
        r.Normalise();
        f.addin.HandleDataRequest(&r);
    }

    // Declared before the add-in object, which releases the ribbon when it goes.
    std::vector<int> commands;
    std::vector<int> values;
    jov::excel::HostRibbonUI ribbonUi;
    LoaderFixture f;
};

TEST_F(RibbonTest, TabAppearsWithTheFirstRtdFormulaAndDisconnectNever) {
    f.addin.CreateRibbonState();
    f.addin.SetRibbonLoaded(ribbonUi.GetDispatch());
    EXPECT_FALSE(f.addin.IsControlVisible(L"tabJOV2"));
    FirstRtdFormula();
    EXPECT_TRUE(f.addin.IsControlVisible(L"tabJOV2"));
    EXPECT_FALSE(f.addin.IsControlVisible(L"btnDisconnect"));
    EXPECT_TRUE(f.addin.IsControlVisible(L"btnRefresh"));
    EXPECT_EQ(ribbonUi.Invalidations(), 1);
    FirstRtdFormula();
    EXPECT_EQ(ribbonUi.Invalidations(), 1);
    EXPECT_EQ(f.addin.GetMenu(), nullptr);
}

TEST_F(RibbonTest, PauseBeforeTheBridgeSendsNothingAndShowsPressed) {
    f.addin.OnToggleButton(L"tgbPause");
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(f.addin.IsControlPressed(L"tgbPause"));
    f.addin.OnButton(L"btnRefresh");
    EXPECT_TRUE(commands.empty());
    FirstRtdFormula();
    f.addin.OnToggleButton(L"tgbPause");  // 2: paused
    EXPECT_TRUE(f.addin.IsControlPressed(L"tgbPause"));
    f.addin.OnToggleButton(L"tgbPause");  // 1: running
    EXPECT_FALSE(f.addin.IsControlPressed(L"tgbPause"));
    f.addin.OnButton(L"btnRefresh");
    EXPECT_EQ(commands, (std::vector<int>{1020, 1020, 1010}));
}

TEST_F(RibbonTest, FrequencyCommandSendsTheNewValueAfterOk) {
    {
        TerminalAnswers terminal({"30", "n"});
        f.addin.OnButton(L"btnFrequency");  // before any formula, too
    }
    EXPECT_EQ(commands, std::vector<int>{1030});
    EXPECT_EQ(values, std::vector<int>{30});
    {
        TerminalAnswers terminal({"", ""});
        f.addin.OnButton(L"btnFrequency");  // unchanged: nothing
    }
    {
        TerminalAnswers terminal({"45", "\x1b"});
        f.addin.OnButton(L"btnFrequency");  // cancelled: nothing
    }
    EXPECT_EQ(commands.size(), 1u);
}

TEST_F(RibbonTest, WithoutRibbonTheMenuIsBuiltAndRepaired) {
    FirstRtdFormula();  // no ribbon loaded: the legacy menu
    ASSERT_NE(f.addin.GetMenu(), nullptr);
    EXPECT_TRUE(f.addin.GetMenu()->built);
    const auto& bar = f.application.MenuBar();
    EXPECT_NE(std::find(bar.begin(), bar.end(), CString(L"&JOV")), bar.end());
    EXPECT_EQ(f.application.PopupButtons().at(2), L"Adjust Min. Update Frequency...");
    // Pause through the menu: the button's caption follows the bridge's answer.
    EXPECT_EQ(f.application.ClickMenuButton(2), S_OK);
    EXPECT_EQ(f.application.PopupButtons().at(1), L"Resume");
    EXPECT_EQ(f.application.ClickMenuButton(2), S_OK);
    EXPECT_EQ(f.application.PopupButtons().at(1), L"Pause");
    // A user deletes the menu; the next sheet activation builds it again.
    f.application.DeleteMenuByCaption(L"&JOV");
    f.application.FireEvent(jov::excel::kDispSheetActivate);  // no sink advised: nothing
    f.addin.OnAppEvent(jov::excel::kDispSheetActivate);
    const auto& again = f.application.MenuBar();
    EXPECT_NE(std::find(again.begin(), again.end(), CString(L"&JOV")), again.end());
}

// Without a ribbon the terminal's commands click the menu's buttons, whose captions follow the
// bridge's answers.
TEST_F(RibbonTest, WithoutRibbonTheTerminalsCommandsClickTheMenu) {
    std::ostringstream out;
    std::ostringstream err;
    jov::excel::SheetCommands terminal(f.application, nullptr, out, err);
    ASSERT_TRUE(terminal.Run(":commands"));
    EXPECT_EQ(out.str(), "The add-in offers no commands yet.\n");
    FirstRtdFormula();
    out.str("");
    ASSERT_TRUE(terminal.Run(":commands"));
    EXPECT_EQ(out.str(), "menu JOV\n  Refresh All\n  Pause\n  Adjust Min. Update Frequency...\n");
    out.str("");
    ASSERT_TRUE(terminal.Run(":pause"));
    EXPECT_EQ(out.str(), "Pause: clicked; it now reads Resume\n");
    EXPECT_FALSE(terminal.Run(":pause"));  // paused: the button reads Resume
    out.str("");
    ASSERT_TRUE(terminal.Run(":resume"));
    EXPECT_EQ(out.str(), "Resume: clicked; it now reads Pause\n");
    ASSERT_TRUE(terminal.Run(":refresh"));
    EXPECT_EQ(commands, (std::vector<int>{1020, 1020, 1010}));
    {
        TerminalAnswers answers({"12", "n"});
        ASSERT_TRUE(terminal.Run(":min"));  // "Adjust Min. Update Frequency..."
    }
    EXPECT_EQ(values.back(), 12);
    EXPECT_FALSE(terminal.Run(":a"));
    EXPECT_FALSE(terminal.Run(":"));
    EXPECT_NE(err.str().find("lists them"), std::string::npos) << err.str();
}

// The Help button's picture is made from the library's icon; when none can be made, the user is
// told and the button shows no picture.
TEST_F(RibbonTest, AHelpPictureThatCannotBeMadeIsSaidInABox) {
    class WithoutIcon : public CAddinCommonJOV2 {
      public:
        using CAddinCommonJOV2::CAddinCommonJOV2;
        HICON GetRibbonImage(const CString&) override { return nullptr; }
    };
    for (bool iconThere : {true, false}) {
        WithoutIcon missing(L"jov2.dll", L"jov2Bridge.Bridge", L"jov2init.rtd2");
        CAddinCommonJOV2& addin = iconThere ? f.addin : missing;
        addin.AttachExcel(&f.application);
        auto* connect = new CConnect(&addin);
        connect->AddRef();
        std::string error;
        std::optional<jov::excel::CustomUi> ui =
            jov::excel::ReadCustomUi(jov::WideFromUtf8(std::string(kRibbonXml)), error);
        ASSERT_TRUE(ui) << error;
        {
            jov::excel::HostRibbon ribbon(connect, std::move(*ui));
            ribbon.Load();
            f.boxes.clear();
            const auto tabs = ribbon.View();
            const auto& help = tabs[0].groups[0].controls[4];
            EXPECT_EQ(help.picture.empty(), !iconThere);
            EXPECT_EQ(f.boxes, iconThere ? std::vector<CString>{}
                                         : std::vector<CString>{L"Error in creating picture from bitmap."});
        }
        connect->Release();
    }
}

TEST_F(RibbonTest, RtdOffShowsNeitherTabNorMenu) {
    f.options.SetLongValue(60, 1);
    f.addin.AttachExcel(&f.application);
    f.addin.CreateRibbonState();
    f.addin.SetRibbonLoaded(ribbonUi.GetDispatch());
    FirstRtdFormula();
    EXPECT_FALSE(f.addin.IsControlVisible(L"tabJOV2"));
    EXPECT_EQ(f.addin.GetMenu(), nullptr);
}

TEST_F(RibbonTest, HelpOpensTheIndexPageBesideTheLoaderThroughTheDesktopsOpener) {
    const std::filesystem::path folder = jov::test::TestHome() / "jov";
    std::filesystem::create_directories(folder / "help");
    f.addin.SetLoaderPath(CString((folder / "libjov2init.so").wstring()));
    // The box the engine's Help Topics shows, naming the page and why.
    const CString box =
        L"The page cannot be opened:\n" + CString((folder / "help/index.html").wstring()) + L"\n\n";
    f.addin.OnButton(L"btnHelp");  // not there yet
    EXPECT_EQ(f.boxes, std::vector<CString>{box + L"The page is not there."});
    std::ofstream(folder / "help" / "index.html") << "<html></html>";
    {
        jov::test::FakeOpener opener;
        f.addin.OnButton(L"btnHelp");
        EXPECT_EQ(opener.WaitForOpened(), (folder / "help" / "index.html").string());
    }
    // A desktop without its opener: the user is told.
    const std::string path = getenv("PATH");
    setenv("PATH", (jov::test::TestHome() / "empty").string().c_str(), 1);
    f.boxes.clear();
    f.addin.OnButton(L"btnHelp");
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(f.boxes,
              std::vector<CString>{
                  box + L"No program that opens pages was found (xdg-open, of the xdg-utils package)."});
}

TEST(RibbonXmlTest, TheLibrarysResource210HoldsTheTabItsGroupAndFiveControls) {
    const jov::win::DataResource* resource =
        jov::win::FindDataResource(L"XML", jov::loader::kRibbonXmlResource, &jov::loader::LoaderResources());
    ASSERT_NE(resource, nullptr);
    std::string error;
    const std::optional<jov::excel::CustomUi> ui =
        jov::excel::ReadCustomUi(jov::WideFromUtf8(std::string(resource->bytes)), error);
    ASSERT_TRUE(ui) << error;
    EXPECT_EQ(ui->onLoad, L"OnRibbonLoad");
    EXPECT_FALSE(ui->startFromScratch);
    ASSERT_EQ(ui->tabs.size(), 1u);
    const jov::excel::CustomUiElement& tab = ui->tabs[0];
    EXPECT_EQ(tab.id, L"tabJOV2");
    EXPECT_EQ(tab.label, L"JOV");
    ASSERT_EQ(tab.children.size(), 1u);
    const jov::excel::CustomUiElement& group = tab.children[0];
    EXPECT_EQ(group.id, L"grpJOV");
    EXPECT_EQ(group.Callback("getVisible"), L"GetVisible");
    struct Expected {
        const char* kind;
        const wchar_t* id;
        const wchar_t* label;
        const wchar_t* screentip;
        const wchar_t* action;
    };
    const Expected expected[] = {
        {"button", L"btnRefresh", L"Refresh All", L"Refresh all JOV formulae", L"OnActionButton"},
        {"toggleButton", L"tgbPause", L"Pause", L"Pause / Resume", L"OnActionTglButton"},
        {"button", L"btnFrequency", L"Adjust Update Frequency", L"Adjust Update Frequency",
         L"OnActionButton"},
        {"button", L"btnDisconnect", L"Disconnect", L"Disconnect", L"OnActionButton"},
        {"button", L"btnHelp", L"Help", L"Help", L"OnActionButton"},
    };
    ASSERT_EQ(group.children.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const jov::excel::CustomUiElement& control = group.children[i];
        EXPECT_EQ(control.kind, expected[i].kind);
        EXPECT_EQ(control.id, expected[i].id);
        EXPECT_EQ(control.label, expected[i].label);
        EXPECT_EQ(control.screentip, expected[i].screentip);
        EXPECT_EQ(control.size, L"large");
        EXPECT_EQ(control.Callback("onAction"), expected[i].action);
        EXPECT_EQ(control.Callback("getVisible"), L"GetVisible");
        EXPECT_EQ(control.Callback("getEnabled"), L"GetEnabled");
    }
    EXPECT_EQ(group.children[1].supertip, L" Pause / Resume the updating of new data to jov formulae");
    EXPECT_EQ(group.children[1].Callback("getPressed"), L"GetPressedTglButton");
    EXPECT_EQ(group.children[1].imageMso, L"PauseAllSharedSpaces");
    EXPECT_EQ(group.children[4].Callback("getImage"), L"GetImage");
    EXPECT_TRUE(group.children[4].imageMso.empty());
}

}  // namespace
