// The "Stats" property lists of the EODHD and FMP windows: their groups and items in order, and
// the values an EODHD symbol's Summary and HistStats rows give them, written from recorded
// fundamentals answers into a real EODHD database; a symbol without rows shows every item empty.

#include "engine/gui/providerviews/provider_stats_list.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "engine/database/rec_hist_stats.h"
#include "engine/database/rec_summary.h"
#include "engine/fundamentals/eodhd_fundamentals_document.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::eodhd::test::EODHDDatabase;
using jov::eodhd::test::ParsedAnswer;
using jov::eodhd::test::ReadFixture;
using Texts = std::vector<CString>;

Texts GroupNames(CProviderStatsList& list) {
    Texts names;
    for (const auto& group : list.GetList().GetGroups()) names.push_back(group->GetName());
    return names;
}

// What each item shows, by label; a label listed twice keeps both.
std::multimap<CString, CString> Shown(const CProviderStatsList& list) {
    std::multimap<CString, CString> shown;
    for (const CjovBCGPProp* item : list.Items()) shown.emplace(item->GetName(), item->FormatProperty());
    return shown;
}

class ProviderStatsListTest : public ::testing::Test {
  protected:
    void Fill(const std::string& answerText, const CString& symbol) {
        jov::eodhd::test::FillProfileRows(&stats_, &summary_, answerText, symbol);
    }

    CFieldCatalog catalog_;
    EODHDDatabase db_;
    CVDBTableHistStats stats_{&db_.Owner()};
    CVDBTableSummary summary_{&db_.Owner()};
};

TEST_F(ProviderStatsListTest, EachProviderListsItsGroupsAndItemsInOrder) {
    CProviderStatsList eodhd(EODHDStatsLayout());
    eodhd.BuildPropertyList(catalog_);
    EXPECT_EQ(GroupNames(eodhd), (Texts{L"General", L"Highlights", L"Valuation", L"Stats / Technicals",
                                        L"Splits / Dividends", L"Analyst Ratings", L"Bonds (extra)",
                                        L"Crypto (extra)", L"ETF (extra)", L"Funds (extra)"}));
    ASSERT_EQ(eodhd.Items().size(), 148u);
    EXPECT_EQ(eodhd.Items().front()->GetName(), CString(L"Asset Type"));
    EXPECT_EQ(eodhd.Items().back()->GetName(), CString(L"Expense Ratio Date"));
    EXPECT_EQ(eodhd.GetList().GetGroups()[3]->GetSubItems().size(), 14u);

    CProviderStatsList fmp(FMPStatsLayout());
    fmp.BuildPropertyList(catalog_);
    EXPECT_EQ(GroupNames(fmp), (Texts{L"General", L"Highlights", L"Stats / Technicals", L"Key Metrics (TTM)",
                                      L"Ratios (TTM)", L"Targets"}));
    ASSERT_EQ(fmp.Items().size(), 127u);
    EXPECT_EQ(fmp.GetList().GetGroups()[3]->GetSubItems().front()->GetName(), CString(L"Revenue Per Share"));
    EXPECT_EQ(fmp.GetList().GetGroups()[4]->GetSubItems().back()->GetName(), CString(L"Price Fair Value"));
    EXPECT_EQ(fmp.Items().back()->GetName(), CString(L"Target Publishers"));
}

TEST_F(ProviderStatsListTest, ASymbolsRowsFillItsItemsAndAnotherSymbolShowsThemEmpty) {
    Fill(ReadFixture("fundamentals_etf.json"), L"FUND.US");
    CProviderStatsList list(EODHDStatsLayout());
    list.BuildPropertyList(catalog_);
    EXPECT_TRUE(list.FillPropertyValues(&summary_, &stats_, L"FUND.US"));
    const std::multimap<CString, CString> shown = Shown(list);
    // From the Summary row and from the HistStats row.
    EXPECT_NE(shown.find(L"Name")->second, CString());
    // Inception Date, Yield and Expense Ratio are in the ETF and the Funds group alike.
    for (const wchar_t* label : {L"Inception Date", L"Yield", L"Expense Ratio"}) {
        SCOPED_TRACE(CString(label).ToUtf8());
        ASSERT_EQ(shown.count(label), 2u);
        const auto [first, last] = shown.equal_range(label);
        EXPECT_NE(first->second, CString());
        EXPECT_EQ(first->second, std::next(first)->second);
    }
    EXPECT_FALSE(list.FillPropertyValues(&summary_, &stats_, L"FUND.US")) << "nothing moved";

    EXPECT_TRUE(list.FillPropertyValues(&summary_, &stats_, L"NONE.US"));
    for (const CjovBCGPProp* item : list.Items())
        EXPECT_EQ(item->FormatProperty(), CString()) << item->GetName().ToUtf8();
    // Without the provider's tables (its updater not running) the items are empty too.
    list.FillPropertyValues(&summary_, &stats_, L"FUND.US");
    list.FillPropertyValues(nullptr, nullptr, L"FUND.US");
    for (const CjovBCGPProp* item : list.Items())
        EXPECT_EQ(item->FormatProperty(), CString()) << item->GetName().ToUtf8();
}

}  // namespace
