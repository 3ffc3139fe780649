// The EODHD and FMP windows without a display, over real database files the updaters' stores
// wrote from recorded answers: the trees, the rows that open nothing or another row's view, the
// views made once each, the tables the kind letters choose, the description and "Stats" lists
// read for the chosen symbol, and the updaters' notices through the hidden frame.

#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <memory>
#include <vector>

#include "engine/gui/grids/provider_statement_grid.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/localviews/grid_historic_bars.h"
#include "engine/gui/providerviews/floating_eodhd2.h"
#include "engine/gui/providerviews/floating_fmp.h"
#include "engine/gui/providerviews/tests/fundamentals_window_databases.h"
#include "engine/gui/window_resources.h"
#include "engine/providers/fmp/data/fmp_profile.h"
#include "engine/providers/fmp/data/fmp_profile_fills.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;
using jov::ui::TreeView;
using Texts = std::vector<CString>;
using EODHDRow = CFloatingEODHD2::Row;
using FMPRow = CFloatingFMP::Row;

class FundamentalsWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options_.Initialize();
        SetGlobalOptions(&options_);
    }
    void TearDown() override {
        window_.reset();
        SetGlobalOptions(nullptr);
    }
    template <class Window>
    CProviderWindow& Open() {
        window_ = std::make_unique<Window>(databases_.Services());
        EXPECT_TRUE(window_->CreateFloating(L"JOV2 View", nullptr, 32957, RECT{0, 0, 1400, 600}, L""));
        return *window_;
    }
    void Choose(int row) { window_->GetTree().OnUserSelected(window_->GetRecord(row)->item); }
    void ChooseSymbol(int listRow) {
        window_->GetSymbolList().OnSelChanged({GridRange{listRow, 0, listRow, 0}}, true);
    }
    Texts TabLabels() {
        Texts labels;
        for (int tab = 0; tab < window_->GetTabWnd().GetTabsNum(); ++tab)
            labels.push_back(window_->GetTabWnd().GetTabLabel(tab));
        return labels;
    }
    CString ActiveLabel() { return window_->GetTabWnd().GetTabLabel(window_->GetTabWnd().GetActiveTab()); }
    CjovBCGPGridCtrl* GridOf(int row) { return window_->GetRecord(row)->gridView.get(); }
    const wchar_t* TableOf(int row) {
        auto* statement = dynamic_cast<CProviderStatementGridCtrl*>(GridOf(row));
        return statement ? statement->GetTableName() : L"";
    }
    CString Description(int row) {
        const CProviderOtherView* view = window_->GetRecord(row)->otherView.get();
        return view && view->GetRichEdit() ? view->GetRichEdit()->GetText() : CString(L"(no view)");
    }
    const CProviderStatsList& Stats(int row) {
        auto* view = dynamic_cast<CProviderSummaryView*>(window_->GetRecord(row)->otherView.get());
        EXPECT_TRUE(view && view->GetStatsList());
        return *view->GetStatsList();
    }
    // The bold root rows, and the rows open, by their texts.
    Texts BoldRows() {
        Texts bold;
        for (const auto& record : window_->GetRecords())
            if (window_->GetTree().IsBold(record->item))
                bold.push_back(window_->GetTree().GetItemText(record->item));
        return bold;
    }
    Texts ExpandedRows() {
        Texts open;
        for (const auto& record : window_->GetRecords())
            if (window_->GetTree().IsExpanded(record->item))
                open.push_back(window_->GetTree().GetItemText(record->item));
        return open;
    }
    // Every row chosen in turn: the number of views made.
    int OpenEveryRow() {
        for (int row = 0; row < static_cast<int>(window_->GetRecords().size()); ++row) Choose(row);
        int views = 0;
        for (const auto& record : window_->GetRecords()) views += record->gridView || record->otherView;
        return views;
    }

    CGlobalOptions options_;
    FundamentalsDatabases databases_;
    std::unique_ptr<CProviderWindow> window_;
};

TEST_F(FundamentalsWindowsTest, TheEODHDTreeOpensOnTheSummaryAndEachRowOpensItsOwnViewOnce) {
    databases_.StoreEODHD();
    CProviderWindow& window = Open<CFloatingEODHD2>();
    ASSERT_EQ(window.GetRecords().size(), 35u);
    EXPECT_EQ(BoldRows(),
              (Texts{L"Summary", L"Earnings", L"Financials", L"Dividends and Splits", L"Market Cap",
                     L"Insider Transactions", L"Historic", L"Options", L"Indexes"}));
    EXPECT_EQ(ExpandedRows(), Texts{L"Earnings"});
    EXPECT_EQ(window.GetTree().GetSelectedItem(), window.GetRecord(EODHDRow::kSummary)->item);
    EXPECT_EQ(TabLabels(), Texts{L"Summary"});
    EXPECT_EQ(window.GetCaption(), L"EODHD Symbols - AAPL.US - Summary");
    EXPECT_EQ(Description(EODHDRow::kSummary), kAppleDescription);

    // The root "Summary" shows its child's view; group rows open nothing and keep the caption.
    Choose(EODHDRow::kSummaryGroup);
    EXPECT_EQ(window.GetCurrentRecord(), window.GetRecord(EODHDRow::kSummary));
    for (const int group : {EODHDRow::kEarnings, EODHDRow::kFinancials, EODHDRow::kFinancialsQuarterly,
                            EODHDRow::kFinancialsAnnual, EODHDRow::kDividendsAndSplits, EODHDRow::kHistoric,
                            EODHDRow::kOptions, EODHDRow::kIndexes}) {
        Choose(group);
        EXPECT_EQ(TabLabels(), Texts{L"Summary"}) << group;
        EXPECT_EQ(window.GetCaption(), L"EODHD Symbols - AAPL.US - Summary") << group;
    }

    // The two "Balance Sheet" rows: two tabs over the quarterly and the yearly table.
    Choose(EODHDRow::kBalanceSheetQuarterly);
    Choose(EODHDRow::kBalanceSheetAnnual);
    EXPECT_EQ(TabLabels(), (Texts{L"Summary", L"Balance Sheet(Q)", L"Balance Sheet(Y)"}));
    EXPECT_EQ(GridOf(EODHDRow::kBalanceSheetQuarterly)->m_strLayoutKey, L"EODHDBSQ3");
    EXPECT_EQ(GridOf(EODHDRow::kBalanceSheetAnnual)->m_strLayoutKey, L"EODHDBSY3");
    EXPECT_EQ(CString(TableOf(EODHDRow::kBalanceSheetQuarterly)), L"BalanceSheet_Q");
    EXPECT_EQ(CString(TableOf(EODHDRow::kBalanceSheetAnnual)), L"BalanceSheet_Y");
    EXPECT_GT(GridOf(EODHDRow::kBalanceSheetQuarterly)->GetVirtualRowCount(), 0);
    Choose(EODHDRow::kEarningsQuarterly);
    EXPECT_EQ(window.GetCaption(), L"EODHD Symbols - AAPL.US - Earnings(Q)");

    // At most 24 views; the bars grids read their own period.
    EXPECT_EQ(OpenEveryRow(), 24);
    EXPECT_EQ(OpenEveryRow(), 24);
    EXPECT_EQ(window.GetTabWnd().GetTabsNum(), 24);
    EXPECT_EQ(ActiveLabel(), L"Constituents (Hist)");
    for (const auto& [row, period] :
         std::map<int, wchar_t>{{EODHDRow::kDay, L'D'}, {EODHDRow::kWeek, L'W'}, {EODHDRow::kMonth, L'M'}}) {
        auto* bars = dynamic_cast<CGridHistoric*>(GridOf(row));
        ASSERT_NE(bars, nullptr);
        EXPECT_EQ(bars->GetPeriod(), period);
        EXPECT_EQ(bars->GetSourceName(), L"EODHD");
    }
}

TEST_F(FundamentalsWindowsTest, TheEODHDDescriptionAndStatsFollowTheChosenSymbol) {
    databases_.StoreEODHD();
    CProviderWindow& window = Open<CFloatingEODHD2>();
    // Opened after a symbol was chosen, the list shows that symbol's stored rows at once.
    Choose(EODHDRow::kStats);
    EXPECT_EQ(window.GetCaption(), L"EODHD Symbols - AAPL.US - Stats");
    const CProviderStatsList& stats = Stats(EODHDRow::kStats);
    ASSERT_EQ(stats.Items().size(), 148u);
    EXPECT_EQ(window.GetRecord(EODHDRow::kStats)->otherView->GetPropertyList()->GetGroups().size(), 10u);
    const auto shownAs = [&](const wchar_t* label) {
        for (const CjovBCGPProp* item : stats.Items())
            if (item->GetName() == label) return item->FormatProperty();
        return CString(L"(no item)");
    };
    // fundamentals_aapl_us.json: General.Name, General.Exchange, General.CurrencyCode.
    EXPECT_EQ(shownAs(L"Name"), L"Apple Inc");
    EXPECT_EQ(shownAs(L"Exchange"), L"NASDAQ");
    EXPECT_EQ(shownAs(L"Currency"), L"USD");
    EXPECT_NE(std::wcstod(shownAs(L"Market Cap").GetString(), nullptr), 0.0);

    ChooseSymbol(1);  // FUND.US: an ETF without a description
    EXPECT_EQ(Description(EODHDRow::kSummary), CString());
    std::multimap<CString, CString> shown;
    for (const CjovBCGPProp* item : stats.Items()) shown.emplace(item->GetName(), item->FormatProperty());
    for (const wchar_t* label : {L"Inception Date", L"Yield", L"Expense Ratio"}) {
        SCOPED_TRACE(CString(label).ToUtf8());
        ASSERT_EQ(shown.count(label), 2u);
        const auto first = shown.find(label);
        EXPECT_NE(first->second, CString());
        EXPECT_EQ(first->second, std::next(first)->second);
    }

    ChooseSymbol(0);
    EXPECT_EQ(Description(EODHDRow::kSummary), kAppleDescription);
    // "Select All" from the description's menu selects the whole text.
    window.SendMessage(WM_COMMAND, kTextMenuSelectAll, 0);
    EXPECT_EQ(window.GetRecord(EODHDRow::kSummary)->otherView->GetRichEdit()->GetSelectedText(),
              kAppleDescription);

    ChooseSymbol(2);  // NOROW.US: no Summary or HistStats row
    EXPECT_EQ(window.GetCaption(), L"EODHD Symbols - NOROW.US - Stats");
    EXPECT_EQ(Description(EODHDRow::kSummary), CString());
    for (const CjovBCGPProp* item : stats.Items())
        EXPECT_EQ(item->FormatProperty(), CString()) << item->GetName().ToUtf8();
}

TEST_F(FundamentalsWindowsTest, WithoutStoredSymbolsTheCaptionNamesNone) {
    for (const bool fmp : {false, true}) {
        CProviderWindow& window = fmp ? Open<CFloatingFMP>() : Open<CFloatingEODHD2>();
        // No symbol to name: no blank between two dashes.
        EXPECT_EQ(window.GetCaption(), fmp ? L"FMP Symbols - Summary" : L"EODHD Symbols - Summary");
        EXPECT_EQ(Description(1), CString());
    }
}

TEST_F(FundamentalsWindowsTest, TheFMPTreeHandsEarningsToItsQuarterlyRowAndTheLettersChooseTheTables) {
    databases_.StoreFMP();
    CProviderWindow& window = Open<CFloatingFMP>();
    ASSERT_EQ(window.GetRecords().size(), 42u);
    EXPECT_EQ(BoldRows(),
              (Texts{L"Summary", L"Earnings", L"Ratios / Growth", L"Financials", L"Dividends and Splits",
                     L"Market Cap", L"Insider Transactions", L"Historic"}));
    EXPECT_EQ(ExpandedRows(), Texts{});
    EXPECT_EQ(window.GetCaption(), L"FMP Symbols - AAPL - Summary");
    EXPECT_EQ(Description(FMPRow::kSummary).IsEmpty(), false);

    // "Earnings" moves the selection to its "Quarterly" row, which opens "Earnings(Q)".
    Choose(FMPRow::kEarnings);
    EXPECT_EQ(window.GetTree().GetSelectedItem(), window.GetRecord(FMPRow::kEarningsQuarterly)->item);
    EXPECT_EQ(ActiveLabel(), L"Earnings(Q)");
    EXPECT_EQ(window.GetCaption(), L"FMP Symbols - AAPL - Earnings(Q)");
    for (const int group : {FMPRow::kRatiosGrowth, FMPRow::kRatiosQuarterly, FMPRow::kFinancialsAnnual,
                            FMPRow::kMarketCapGroup, FMPRow::kHistoric}) {
        Choose(group);
        EXPECT_EQ(TabLabels(), (Texts{L"Summary", L"Earnings(Q)"})) << group;
        EXPECT_EQ(window.GetCaption(), L"FMP Symbols - AAPL - Earnings(Q)") << group;
    }

    Choose(FMPRow::kKeyMetricsQuarterly);
    Choose(FMPRow::kKeyMetricsAnnual);
    EXPECT_EQ(GridOf(FMPRow::kKeyMetricsQuarterly)->m_strLayoutKey, L"FMPKEYMETRICSQ");
    EXPECT_EQ(GridOf(FMPRow::kKeyMetricsAnnual)->m_strLayoutKey, L"FMPKEYMETRICSY");
    EXPECT_EQ(ActiveLabel(), L"Key Metrics(Y)");
    // Made with 'T', the yearly income statement growth reads the annual table.
    Choose(FMPRow::kIncomeStatementGrowthAnnual);
    EXPECT_EQ(ActiveLabel(), L"Income Statement Growth(Y)");
    EXPECT_EQ(CString(TableOf(FMPRow::kIncomeStatementGrowthAnnual)), L"GrowthIncomeStatement_Y");
    EXPECT_GT(GridOf(FMPRow::kIncomeStatementGrowthAnnual)->GetVirtualRowCount(), 0);
    Choose(FMPRow::kIncomeStatementGrowthQuarterly);
    EXPECT_EQ(CString(TableOf(FMPRow::kIncomeStatementGrowthQuarterly)), L"GrowthIncomeStatement_Q");

    EXPECT_EQ(OpenEveryRow(), 30);
    EXPECT_EQ(window.GetTabWnd().GetTabsNum(), 30);

    // The Stats list: six groups and 127 items, filled at the next symbol choice.
    const CProviderStatsList& stats = Stats(FMPRow::kStats);
    ASSERT_EQ(stats.Items().size(), 127u);
    EXPECT_EQ(window.GetRecord(FMPRow::kStats)->otherView->GetPropertyList()->GetGroups().size(), 6u);
    ChooseSymbol(0);
    std::map<CString, CString> shown;
    for (const CjovBCGPProp* item : stats.Items()) shown.emplace(item->GetName(), item->FormatProperty());
    EXPECT_EQ(shown[L"Name"], L"Apple Inc.");
    EXPECT_NE(shown[L"Beta"], CString());
}

// The updaters' notices reach the windows through the hidden frame only once they were opened:
// wParam 1 reads every grid anew, 0 only drops cached rows.
TEST_F(FundamentalsWindowsTest, TheUpdatersNoticesRequeryOrRefreshAnOpenedWindow) {
    CWinApp app(L"JOVEng1");
    struct Case {
        FloatingSlot slot;
        UINT notice;
        bool fmp;
    };
    for (const Case& c : {Case{FloatingSlot::EODHD2, WM_JOV_EODHD_CHANGED, false},
                          Case{FloatingSlot::FMP, WM_JOV_FMP_CHANGED, true}}) {
        SCOPED_TRACE(c.fmp ? "FMP" : "EODHD");
        auto* frame = new CHiddenFrame;
        std::unique_ptr<CProviderWindow> owned;
        if (c.fmp)
            owned = std::make_unique<CFloatingFMP>(databases_.Services());
        else
            owned = std::make_unique<CFloatingEODHD2>(databases_.Services());
        CProviderWindow* window = owned.get();
        frame->SetFloatingWindow(c.slot, std::move(owned));
        ASSERT_TRUE(frame->LoadFrame());
        if (c.fmp)
            databases_.StoreFMP();
        else
            databases_.StoreEODHD();
        frame->SendMessage(c.notice, 1, 0);
        EXPECT_FALSE(window->m_hWnd);
        EXPECT_EQ(window->GetSymbolList().GetVirtualRowCount(), 0);

        ASSERT_TRUE(window->CreateFloating(L"JOV2 View", frame, 32957, RECT{0, 0, 1000, 600}, L""));
        const int listed = window->GetSymbolList().GetVirtualRowCount();
        ASSERT_GT(listed, 0);
        if (c.fmp) {
            auto profiles = jov::fmp::test::ReadList<CFMPData_Profile>(
                R"([{"symbol":"ZZZ","companyName":"Zed","exchangeShortName":"NYSE","currency":"USD"}])");
            StoreFMPProfile(databases_.FMP(L"FMPSymbols"), databases_.FMP(L"Summary"),
                            databases_.FMP(L"HistStats"), *profiles.front());
        } else {
            AddEODHDSymbol(databases_.EODHD(L"EODHDSymbols"), L"ZZZ.US", L"Zed", L"USA", L"NYSE");
        }
        frame->SendMessage(c.notice, 0, 0);
        EXPECT_EQ(window->GetSymbolList().GetVirtualRowCount(), listed);
        frame->SendMessage(c.notice, 1, 0);
        EXPECT_EQ(window->GetSymbolList().GetVirtualRowCount(), listed + 1);
        frame->SendMessage(WM_CLOSE);
    }
}

}  // namespace
