#include <gtest/gtest.h>

#include "addin-loader/ribbon_xml.h"
#include "addin-loader/tests/loader_test_support.h"
#include "addin-loader/update_frequency.h"

namespace {

using jov::loadertest::LoaderFixture;

// --- Update-frequency dialog ----------------------------------------------------------------

TEST(UpdateFrequencyTest, FieldTakesAtMostThreeDigitsAndNothingElse) {
    CIntegerEditFilter field;
    field.SetMaxWholeDigits(3);
    field.AllowNegative(false);
    for (wchar_t c : {L'-', L'.', L'a', L'+'}) field.Type(c);
    EXPECT_EQ(field.GetText(), L"");
    for (wchar_t c : {L'1', L'2', L'3', L'4'}) field.Type(c);
    EXPECT_EQ(field.GetText(), L"123");
    CIntegerEditFilter pasted(9, false);
    pasted.SetMaxWholeDigits(3);
    pasted.Paste(L"12a4");
    EXPECT_EQ(pasted.GetText(), L"124");
    CIntegerEditFilter signedField;  // the control's own default takes a leading sign
    signedField.Paste(L"-5");
    EXPECT_EQ(signedField.GetText(), L"-5");
}

TEST(UpdateFrequencyTest, OkStoresTheSwitchFirstAndReportsAChange) {
    LoaderFixture f;
    CDlgUpdateFreq2 dialog(f.options);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Field().GetText(), L"0");
    EXPECT_FALSE(dialog.IsStoreChecked());
    dialog.Field().SetText(L"15");
    dialog.SetStoreChecked(true);
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_EQ(f.options.GetLong(76), 15);
    // The switch was on when 76 was set: the new value reached the registry.
    CGlobalOptionsLite reread;
    reread.Initialize();
    EXPECT_EQ(reread.GetLong(76), 15);
    EXPECT_EQ(reread.GetLong(77), 1);

    CDlgUpdateFreq2 again(f.options);
    again.OnInitDialog();
    again.SetStoreChecked(false);
    ASSERT_TRUE(again.OnOK());
    EXPECT_FALSE(again.IsChanged());  // unchanged value: no command follows
}

TEST(UpdateFrequencyTest, EmptyFieldPromptsAndKeepsTheDialogOpen) {
    LoaderFixture f;
    CDlgUpdateFreq2 dialog(f.options);
    dialog.OnInitDialog();
    dialog.Field().SetText(L"");
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(f.boxes.size(), 1u);
    dialog.Spin(-1);
    EXPECT_EQ(dialog.Field().GetText(), L"0");
    dialog.Field().SetText(L"999");
    dialog.Spin(1);
    EXPECT_EQ(dialog.Field().GetText(), L"999");
}

// --- Ribbon and menu --------------------------------------------------------------------------

// Records the commands that reach the bridge through Excel's worksheet-function RTD call.
class CommandServer : public jov::excel::RtdServer {
  public:
    explicit CommandServer(std::vector<int>* commands) : commands_(commands) {}
    long ServerStart(jov::excel::RtdUpdateEvent*) override { return 1; }
    jov::excel::ExcelValue ConnectData(long, const std::vector<std::wstring>& topics, bool&) override {
        const int command = std::stoi(topics.at(4));
        commands_->push_back(command);
        if (command == 1020) paused_ = !paused_;
        return jov::excel::ExcelValue::Number(command == 1020 ? (paused_ ? 2 : 1) : 0);
    }
    std::vector<std::pair<long, jov::excel::ExcelValue>> RefreshData() override { return {}; }
    void DisconnectData(long) override {}
    void ServerTerminate() override {}

  private:
    std::vector<int>* commands_;
    bool paused_ = false;
};

class RibbonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        f.host.SetRtdServerFactory(
            [this](const std::wstring& progId) -> std::unique_ptr<jov::excel::RtdServer> {
                if (progId != L"jov2Bridge.Bridge") return nullptr;
                return std::make_unique<CommandServer>(&commands);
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
    jov::excel::HostRibbonUI ribbonUi;
    LoaderFixture f;
};

TEST_F(RibbonTest, TabAppearsWithTheFirstRtdFormulaAndDisconnectNever) {
    f.addin.CreateRibbonState();
    f.addin.SetRibbonLoaded(&ribbonUi);
    EXPECT_FALSE(f.addin.IsControlVisible(L"tabJOV2"));
    FirstRtdFormula();
    EXPECT_TRUE(f.addin.IsControlVisible(L"tabJOV2"));
    EXPECT_FALSE(f.addin.IsControlVisible(L"btnDisconnect"));
    EXPECT_TRUE(f.addin.IsControlVisible(L"btnRefresh"));
    EXPECT_EQ(ribbonUi.invalidations, 1);
    FirstRtdFormula();
    EXPECT_EQ(ribbonUi.invalidations, 1);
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
    CAddinCommonJOV2::SetFrequencyDialogRunner(
        [](CGlobalOptionsLite& options, int& frequency, bool& changed) {
            CDlgUpdateFreq2 dialog(options);
            dialog.OnInitDialog();
            dialog.Field().SetText(L"30");
            const bool ok = dialog.OnOK();
            frequency = dialog.GetFrequency();
            changed = dialog.IsChanged();
            return ok;
        });
    f.addin.OnButton(L"btnFrequency");  // before any formula, too
    EXPECT_EQ(commands, std::vector<int>{1030});
    f.addin.OnButton(L"btnFrequency");  // unchanged: nothing
    EXPECT_EQ(commands.size(), 1u);
    CAddinCommonJOV2::SetFrequencyDialogRunner(nullptr);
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

TEST_F(RibbonTest, RtdOffShowsNeitherTabNorMenu) {
    f.options.SetLongValue(60, 1);
    f.addin.AttachExcel(&f.application);
    f.addin.CreateRibbonState();
    f.addin.SetRibbonLoaded(&ribbonUi);
    FirstRtdFormula();
    EXPECT_FALSE(f.addin.IsControlVisible(L"tabJOV2"));
    EXPECT_EQ(f.addin.GetMenu(), nullptr);
}

TEST_F(RibbonTest, HelpOpensTheFileBesideTheLoader) {
    CString opened;
    CAddinCommonJOV2::SetHelpOpener([&](const CString& path) { opened = path; });
    f.addin.OnButton(L"btnHelp");
    EXPECT_EQ(opened, L"/opt/jov/jov.chm");
    CAddinCommonJOV2::SetHelpOpener(nullptr);
}

TEST(RibbonXmlTest, TabGroupAndControls) {
    const std::string xml = RibbonXml();
    for (const char* part : {"id=\"tabJOV2\"", "id=\"grpJOV\"", "id=\"btnRefresh\"", "id=\"tgbPause\"",
                             "id=\"btnFrequency\"", "id=\"btnDisconnect\"", "id=\"btnHelp\"",
                             "onLoad=\"OnRibbonLoad\"", "supertip=\" Pause / Resume the updating",
                             "imageMso=\"PauseAllSharedSpaces\"", "getImage=\"GetImage\""})
        EXPECT_NE(xml.find(part), std::string::npos) << part;
}

}  // namespace
