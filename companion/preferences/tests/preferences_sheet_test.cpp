// The companion's Preferences sheet as a model over a real options object and a fresh registry:
// what its page shows of the stored settings, what OK, Apply and Cancel write, and what the open
// grids are told.

#include "companion/preferences/preferences_sheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/settings/settings_registry.h"
#include "companion/core/settings/global_options_companion.h"
#include "companion/core/settings/grid_color_set.h"
#include "companion/preferences/preferences_host.h"
#include "platform/ui/property_editors.h"
#include "platform/win/registry.h"
#include "tests/support/cstring_print.h"
#include "tests/support/fake_opener.h"

namespace {

using jov::ui::CBCGPProp;
using jov::ui::PropValue;
using jov::ui::PropValueToInt;
using jov::ui::PropValueToText;

const CString kOwnSettings = CString(kCompanionRegistryPrefix) + kSettingsSection;

// The names of the values in the companion's settings key.
std::vector<std::wstring> StoredValueNames() {
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kOwnSettings, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameSize = 256;
        if (RegEnumValue(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    RegCloseKey(key);
    return names;
}
CString StoredText(const wchar_t* name) {
    return ReadRegistryString(kCompanionRegistryPrefix, kSettingsSection, name, L"<none>");
}
int StoredInt(const wchar_t* name) {
    return ReadRegistryInt(kCompanionRegistryPrefix, kSettingsSection, name, -1);
}

struct CountingHost : CCompanionPreferencesHost {
    void ApplyHeaders() override { ++headers; }
    void ApplyGridColors() override { ++gridColors; }
    int headers = 0;
    int gridColors = 0;
};

class CompanionPreferencesTest : public ::testing::Test {
  protected:
    // The options object as the companion's start-up makes it, over what the registry holds now.
    void Start() {
        options_ = std::make_unique<CGlobalOptionsCompanion>();
        options_->Initialize();
        options_->BuildSourceLists();
        colors_.SetLineIntensity(options_->GetLong(1013));
        options_->SetGridColorSet(&colors_);
    }
    void SetUp() override { Start(); }

    // Runs the Preferences command; `use` plays the user on the open sheet.
    INT_PTR Run(const std::function<void(CjovcPreferencesPropSheet&)>& use) {
        return RunCompanionPreferences(*options_, host_, use);
    }
    static CBCGPProp& Item(CjovcPreferencesPropSheet& sheet, const wchar_t* label) {
        CBCGPProp* item = sheet.GetGeneralPage().GetPropList().FindItemByName(label);
        if (!item) throw std::runtime_error("no item");
        return *item;
    }
    static CString Shown(CjovcPreferencesPropSheet& sheet, const wchar_t* label) {
        return Item(sheet, label).FormatProperty();
    }
    static void Type(CjovcPreferencesPropSheet& sheet, const wchar_t* label, const wchar_t* text) {
        ASSERT_TRUE(jov::ui::TakeTypedText(Item(sheet, label), text)) << CString(label).GetString();
    }
    static void Slide(CjovcPreferencesPropSheet& sheet, int position) {
        dynamic_cast<jov::ui::CSliderProp&>(Item(sheet, L"Set Grid Line Intensity")).OnUpdateValue(position);
    }

    std::unique_ptr<CGlobalOptionsCompanion> options_;
    CGridColorSet colors_;
    CountingHost host_;
};

TEST_F(CompanionPreferencesTest, NothingStoredShowsTheDefaultsInTheirGroups) {
    Run([](CjovcPreferencesPropSheet& sheet) {
        EXPECT_EQ(sheet.GetTree().size(), 1u);
        EXPECT_EQ(sheet.GetTree()[0].name, CString(L"General Settings"));
        ASSERT_EQ(sheet.GetTree()[0].pages.size(), 1u);
        EXPECT_EQ(sheet.GetTree()[0].pages[0]->GetTitle(), CString(L"General"));
        CPreferencePageGeneralC& page = sheet.GetGeneralPage();
        ASSERT_TRUE(page.HasWindow());

        std::vector<std::vector<CString>> layout;
        for (const auto& group : page.GetPropList().GetGroups()) {
            EXPECT_TRUE(group->IsExpanded());
            layout.push_back({group->GetName()});
            for (const auto& item : group->GetSubItems()) layout.back().push_back(item->GetName());
        }
        const std::vector<std::vector<CString>> expected{
            {L"Default Datasources", L"Default Day Source", L"Default Historic Source"},
            {L"Trailing Stop", L"Alert", L"Use Historic Data Only"},
            {L"Custom Field Descriptions", L"Custom Text 1", L"Custom Text 2", L"Custom Value 1",
             L"Custom Value 2"},
            {L"Layout", L"Set Grid Line Intensity"}};
        EXPECT_EQ(layout, expected);

        EXPECT_EQ(Shown(sheet, L"Default Day Source"), CString(L"<UNUSED>"));
        EXPECT_EQ(Shown(sheet, L"Default Historic Source"), CString(L"YAHOO"));
        EXPECT_EQ(PropValueToInt(Item(sheet, L"Alert").GetValue()), 25);
        EXPECT_EQ(Shown(sheet, L"Use Historic Data Only"), CString(L"No"));
        const auto& yesNo = dynamic_cast<jov::ui::CIconListProp&>(Item(sheet, L"Use Historic Data Only"));
        EXPECT_EQ(yesNo.GetLabels(), (std::vector<CString>{L"No", L"Yes"}));
        ASSERT_NE(yesNo.GetImages(), nullptr);
        EXPECT_EQ(yesNo.GetImages()->images.size(), 2u);
        for (const wchar_t* label :
             {L"Custom Text 1", L"Custom Text 2", L"Custom Value 1", L"Custom Value 2"})
            EXPECT_EQ(Shown(sheet, label), CString()) << CString(label).GetString();
        EXPECT_EQ(PropValueToInt(Item(sheet, L"Set Grid Line Intensity").GetValue()), 10);

        // The source items offer the lists' names only, <UNUSED> first.
        CBCGPProp& day = Item(sheet, L"Default Day Source");
        EXPECT_FALSE(day.IsAllowEdit());
        ASSERT_FALSE(day.GetOptions().empty());
        EXPECT_EQ(day.GetOptions().front(), CString(L"<UNUSED>"));
        EXPECT_EQ(Item(sheet, L"Alert").GetEditMask(), CString(L"ddd"));
        EXPECT_EQ(Item(sheet, L"Alert").GetSpinMax(), 999);
        EXPECT_EQ(page.GetPropList().GetCommands(),
                  (std::vector<CString>{L"<Open JOV Help>", L"<Goto JOV's Home Page>"}));
        sheet.Cancel();
    });
}

TEST_F(CompanionPreferencesTest, OkWithoutChangeWritesNothingYetAppliesTheHeadersAgain) {
    EXPECT_EQ(Run([](CjovcPreferencesPropSheet& sheet) { sheet.OK(); }), IDOK);
    EXPECT_TRUE(StoredValueNames().empty());
    EXPECT_EQ(host_.headers, 1);
    EXPECT_EQ(host_.gridColors, 0);
}

TEST_F(CompanionPreferencesTest, EditsReachTheRegistryAndAnEmptiedHeaderIsStoredEmpty) {
    ASSERT_TRUE(
        WriteRegistryString(kCompanionRegistryPrefix, kSettingsSection, L"HEADER_CUSTOMVALUE2", L"Target"));
    Start();
    Run([](CjovcPreferencesPropSheet& sheet) {
        EXPECT_EQ(Shown(sheet, L"Custom Value 2"), CString(L"Target"));
        Type(sheet, L"Custom Value 2", L"");
        Type(sheet, L"Custom Text 1", L"Broker");
        Type(sheet, L"Alert", L"40");
        ASSERT_TRUE(dynamic_cast<jov::ui::CIconListProp&>(Item(sheet, L"Use Historic Data Only")).Choose(1));
        EXPECT_TRUE(sheet.IsApplyEnabled());
        sheet.OK();
    });
    EXPECT_EQ(StoredText(L"HEADER_CUSTOMVALUE2"), CString());
    EXPECT_EQ(StoredText(L"HEADER_CUSTOMTEXT1"), CString(L"Broker"));
    EXPECT_EQ(StoredInt(L"DEFAULT_TS_ALERT"), 40);
    EXPECT_EQ(StoredInt(L"TS_HISTONLY"), 1);
    EXPECT_EQ(options_->GetString(1015), CString());
    EXPECT_EQ(host_.headers, 1);
    // The untouched settings stayed unwritten.
    EXPECT_EQ(StoredText(L"HEADER_CUSTOMTEXT2"), CString(L"<none>"));
    EXPECT_EQ(StoredText(L"DEF_DATASOURCE"), CString(L"<none>"));
}

TEST_F(CompanionPreferencesTest, ApplyRecoloursOnlyForAChangedIntensityAndLeavesTheHeadersToOk) {
    Run([&](CjovcPreferencesPropSheet& sheet) {
        Slide(sheet, 60);
        sheet.Apply();
        EXPECT_EQ(host_.gridColors, 1);
        EXPECT_EQ(colors_.GetLineIntensity(), 60);
        EXPECT_EQ(StoredInt(L"GRIDLINEINTENSITYCOMPANION"), 60);
        EXPECT_FALSE(sheet.IsApplyEnabled());
        EXPECT_FALSE(sheet.IsClosed());
        sheet.Apply();
        EXPECT_EQ(host_.gridColors, 1);
        Type(sheet, L"Custom Text 2", L"Sector");
        sheet.Apply();
        sheet.Cancel();
    });
    // Cancel after Apply keeps what was applied, but only OK refreshes the headers.
    EXPECT_EQ(StoredText(L"HEADER_CUSTOMTEXT2"), CString(L"Sector"));
    EXPECT_EQ(host_.headers, 0);
    EXPECT_EQ(host_.gridColors, 1);
}

TEST_F(CompanionPreferencesTest, AnAlertOutsideTheRangeIsStoredAndShownAtTheBound) {
    struct Case {
        std::int32_t given, kept;
    } cases[] = {{1000, 999}, {-3, 0}, {999, 999}, {0, 0}};
    for (const Case& c : cases) {
        Run([&](CjovcPreferencesPropSheet& sheet) {
            ASSERT_TRUE(Item(sheet, L"Alert").SetValue(PropValue(c.given)));
            sheet.Apply();
            EXPECT_EQ(PropValueToInt(Item(sheet, L"Alert").GetValue()), c.kept) << c.given;
            sheet.OK();
        });
        EXPECT_EQ(options_->GetLong(1000), c.kept) << c.given;
        EXPECT_EQ(StoredInt(L"DEFAULT_TS_ALERT"), c.kept) << c.given;
    }
}

TEST_F(CompanionPreferencesTest, CancelChangesNothing) {
    EXPECT_EQ(Run([](CjovcPreferencesPropSheet& sheet) {
                  Type(sheet, L"Custom Text 1", L"Broker");
                  Slide(sheet, 80);
                  Item(sheet, L"Default Historic Source").SetValue(PropValue(CString(L"<UNUSED>")));
                  sheet.Cancel();
                  sheet.OK();  // a closed sheet takes no further button
              }),
              IDCANCEL);
    EXPECT_TRUE(StoredValueNames().empty());
    EXPECT_EQ(options_->GetString(1001), CString());
    EXPECT_EQ(options_->GetString(35), CString(L"YAHOO"));
    EXPECT_EQ(colors_.GetLineIntensity(), 10);
    EXPECT_EQ(host_.headers, 0);
    EXPECT_EQ(host_.gridColors, 0);
}

TEST_F(CompanionPreferencesTest, EachOpeningShowsTheStoredValuesAfresh) {
    Run([](CjovcPreferencesPropSheet& sheet) {
        Type(sheet, L"Custom Value 1", L"Stop");
        sheet.OK();
    });
    Run([](CjovcPreferencesPropSheet& sheet) {
        EXPECT_EQ(Shown(sheet, L"Custom Value 1"), CString(L"Stop"));
        EXPECT_FALSE(sheet.IsApplyEnabled());
        sheet.Cancel();
    });
}

TEST_F(CompanionPreferencesTest, TheLinksOpenTheHelpPageAndTheStoredHomePage) {
    Run([](CjovcPreferencesPropSheet& sheet) {
        CPreferencePageGeneralC& page = sheet.GetGeneralPage();
        const jov::test::FakeOpener opener;
        EXPECT_EQ(page.OnCommandClicked(0), 0);
        const std::string help = opener.WaitForOpened();
        EXPECT_NE(help.find("Preferences.htm"), std::string::npos) << help;
        // No home page address held: nothing opens; neither does an unknown link.
        EXPECT_EQ(page.OnCommandClicked(1), 0);
        EXPECT_EQ(page.OnCommandClicked(2), 0);
        // Only an https address opens: a file, another scheme or a bare word is refused.
        for (const wchar_t* refused :
             {L"file:///etc/passwd", L"http://maker.example/", L"maker.example", L"https://"}) {
            ASSERT_TRUE(
                WriteRegistryString(kEngineRegistryPrefix, kSettingsSection, L"MAKERWEBSITE", refused));
            EXPECT_EQ(page.OnCommandClicked(1), 0);
        }
        ASSERT_TRUE(WriteRegistryString(kEngineRegistryPrefix, kSettingsSection, L"MAKERWEBSITE",
                                        L"https://maker.example/"));
        EXPECT_EQ(page.OnCommandClicked(1), 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (opener.AllOpened().size() < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(opener.AllOpened(), (std::vector<std::string>{help, "https://maker.example/"}));
        sheet.Cancel();
    });
}

}  // namespace
