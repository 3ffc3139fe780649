// The Preferences sheet without a face: its tree, which pages OK and Apply write, and a new
// opening showing what the store holds.

#include "engine/gui/preferences/preference_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/settings/global_options.h"

namespace {

using jov::ui::PropValueToInt;

class PreferenceSheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options_.Initialize();
        options_.Load();
        options_.BuildSourceLists();
        SetGlobalOptions(&options_);
        actions_.promptRestart = [this](bool) { ++prompts_; };
    }
    void TearDown() override { SetGlobalOptions(nullptr); }

    CGlobalOptions options_;
    PreferenceActions actions_;
    int prompts_ = 0;
};

TEST_F(PreferenceSheetTest, TheTreeHoldsTheCategoriesInOrderAndOpensOnGeneral) {
    CPreferencePropertySheet sheet(options_, actions_, false);
    ASSERT_TRUE(sheet.Create());
    std::vector<CString> tree;
    for (const auto& category : sheet.GetTree()) {
        tree.push_back(category.name);
        for (const auto* page : category.pages) tree.push_back(L"  " + page->GetTitle());
    }
    EXPECT_EQ(tree, (std::vector<CString>{L"General Settings",
                                          L"  General",
                                          L"  Excel Preferences",
                                          L"Data Settings",
                                          L"  Historic Preferences",
                                          L"  Historic Formulae",
                                          L"  Intraday Preferences",
                                          L"Data Source Specific",
                                          L"  AAII Stock Investor Pro",
                                          L"  CoinMarketCap",
                                          L"  FinDynamics",
                                          L"  InteractiveBrokers",
                                          L"  EOD Historical Data",
                                          L"  FinancialModelingPrep",
                                          L"  IQFeed",
                                          L"  Norgate",
                                          L"  StockWatch",
                                          L"  Schwab",
                                          L"  Tiingo",
                                          L"  Tradier",
                                          L"  Yahoo!"}));
    ASSERT_NE(sheet.GetActivePage(), nullptr);
    EXPECT_EQ(sheet.GetActivePage()->GetTitle(), CString(L"General"));
    EXPECT_EQ(CString(CPreferencePropertySheet::kCaption), CString(L"JOV2 Preferences"));
}

TEST_F(PreferenceSheetTest, StockWatchFollowsTheHistoricListAndTheHiddenPagesNeverJoin) {
    ASSERT_TRUE(options_.GetHistoricSourceList().HasSource(L"STOCKWATCH"));
    CPreferencePropertySheet sheet(options_, actions_, false);
    EXPECT_NE(sheet.FindPage(L"StockWatch"), nullptr);
    for (const wchar_t* hidden : {L"BarChart", L"JOV2 Source", L"Polygon"})
        EXPECT_EQ(sheet.FindPage(hidden), nullptr) << CString(hidden).GetString();

    // A store whose lists were never built offers no Stockwatch: the page stays out.
    CGlobalOptions bare;
    bare.Initialize();
    bare.Load();
    ASSERT_FALSE(bare.GetHistoricSourceList().HasSource(L"STOCKWATCH"));
    CPreferencePropertySheet without(bare, actions_, false);
    EXPECT_EQ(without.FindPage(L"StockWatch"), nullptr);
    EXPECT_NE(without.FindPage(L"AAII Stock Investor Pro"), nullptr);
}

TEST_F(PreferenceSheetTest, ProphetXJoinsTheTreeBeforeYahooOnlyWithProphetXAmongTheRealTimeSources) {
    const auto prophetXPages = [this] {
        CPreferencePropertySheet sheet(options_, actions_, false);
        const std::vector<CjovBCGPPropertyPage*> pages = sheet.GetPages();
        return std::count_if(pages.begin(), pages.end(),
                             [](const auto* page) { return page->GetTitle() == L"ProphetX"; });
    };
    const auto sourcePages = [this] {
        CPreferencePropertySheet sheet(options_, actions_, false);
        std::vector<CString> titles;
        for (const auto* page : sheet.GetTree().back().pages) titles.push_back(page->GetTitle());
        return titles;
    };
    EXPECT_EQ(prophetXPages(), 0);
    // Names compare exactly.
    options_.GetRealtimeSourceList().AddSource(L"prophetx", L"ProphetX", L"1", 30, 0);
    EXPECT_EQ(prophetXPages(), 0);
    options_.GetRealtimeSourceList().AddSource(L"PROPHETX", L"ProphetX", L"1", 31, 0);
    const std::vector<CString> titles = sourcePages();
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[titles.size() - 2], CString(L"ProphetX"));
    EXPECT_EQ(titles.back(), CString(L"Yahoo!"));
}

TEST_F(PreferenceSheetTest, OkWritesOnlyTheShownPagesAndANewSheetShowsTheStore) {
    options_.SetLongOption(20, 10);
    {
        CPreferencePropertySheet sheet(options_, actions_, false);
        ASSERT_TRUE(sheet.Create());
        // The Excel page was never shown: its kept values cannot be written.
        EXPECT_FALSE(sheet.FindPage(L"Excel Preferences")->HasWindow());
        auto* general = sheet.GetActivePage();
        auto* slider = dynamic_cast<jov::ui::CSliderProp*>(
            general->GetPropList().FindItemByName(L"Set Grid Line Intensity"));
        ASSERT_NE(slider, nullptr);
        slider->OnUpdateValue(33);
        EXPECT_TRUE(sheet.IsApplyEnabled());
        options_.SetLongOption(20, 77);  // changed elsewhere meanwhile; only a shown page would write it back
        sheet.OK();
        EXPECT_TRUE(sheet.IsClosed());
    }
    EXPECT_EQ(options_.GetLongOption(151), 33);
    EXPECT_EQ(options_.GetLongOption(20), 77);

    CPreferencePropertySheet next(options_, actions_, false);
    ASSERT_TRUE(next.Create());
    EXPECT_EQ(PropValueToInt(
                  next.GetActivePage()->GetPropList().FindItemByName(L"Set Grid Line Intensity")->GetValue()),
              33);
}

TEST_F(PreferenceSheetTest, ApplyKeepsTheSheetOpenAndClearsTheModifiedMark) {
    CPreferencePropertySheet sheet(options_, actions_, false);
    ASSERT_TRUE(sheet.Create());
    auto* eodhd = sheet.FindPage(L"EOD Historical Data");
    sheet.SetActivePage(eodhd);
    ASSERT_TRUE(jov::ui::TakeTypedText(*eodhd->GetPropList().FindItemByName(L"Token"), L"abc"));
    EXPECT_TRUE(sheet.IsApplyEnabled());
    sheet.Apply();
    EXPECT_FALSE(sheet.IsClosed());
    EXPECT_FALSE(sheet.IsApplyEnabled());
    EXPECT_EQ(options_.GetStringOption(260), CString(L"abc"));
    EXPECT_EQ(prompts_, 1);
    sheet.Cancel();
    EXPECT_TRUE(sheet.IsClosed());
}

}  // namespace
