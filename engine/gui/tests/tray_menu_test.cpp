// The tray menu's items follow the settings, the running quote sets and the historical source
// list; the support item needs crash reporting, a right click with Ctrl and Alt held, and no
// earlier sending in this run; "View Data" > "More" needs only the right click with Ctrl and Alt.

#include "engine/gui/tray_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/engine_workers.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

namespace {

using jov::ui::PopupMenu;

// Answers only which source ids have a quote set. A test changes sources between builds, and the
// next Build sees the change through the pointer in doc_.
class FakeDayQuote : public IDayQuoteWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    void HandleRequest(CRequestArray&) override {}
    // The result serves as a present or absent mark: this object for a listed id, null for others.
    const void* FindQuoteSetObject(int sourceId) const override {
        return sources.count(sourceId) ? this : nullptr;
    }
    std::set<int> sources;
};

// The commands of a menu in order; 0 stands for a separator, ~0 for a submenu.
std::vector<UINT> Commands(const PopupMenu& menu) {
    std::vector<UINT> ids;
    // The submenu is tested first, so such an item gives ~0 whatever its own id is. Submenus are
    // not entered; a test that wants their commands passes the submenu itself.
    for (const PopupMenu::Item& item : menu.GetItems()) ids.push_back(item.submenu ? ~0u : item.id);
    return ids;
}

class TrayMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options_ = std::make_unique<CGlobalOptions>();
        options_->Initialize();
        // Zero switches these options' items off, but 264 works the other way round: its 1 below
        // hides 32901 and a 0 shows it.
        for (std::int32_t id : {139, 251, 310, 412, 229, 219}) options_->SetLongOption(id, 0);
        options_->SetLongOption(264, 1);
        // An empty list keeps sources left by Initialize from adding entries to "Refresh".
        options_->GetHistoricSourceList() = CSourceList();
    }
    // The menu lives in menu_ until the next call replaces it, so references and submenu pointers
    // from an earlier Build must not be used after a later one.
    const PopupMenu& Build(const TrayMenuRequest& request = {}) {
        menu_ = std::make_unique<PopupMenu>();
        BuildTrayMenu(*menu_, *options_, doc_, request);
        return *menu_;
    }

    std::unique_ptr<CGlobalOptions> options_;
    CGlobalDoc doc_;
    std::unique_ptr<PopupMenu> menu_;
};

TEST_F(TrayMenuTest, WithEveryProviderOffTheMenuHoldsItsFixedItems) {
    const PopupMenu& menu = Build();
    EXPECT_EQ(Commands(menu), (std::vector<UINT>{32850, ~0u, 32867, ~0u, 32860, 32861, 32862, 57664, 32864}));
    EXPECT_EQ(menu.GetItems()[0].text, CString(L"Stock Manager"));
    EXPECT_EQ(menu.GetItems()[8].text, CString(L"Exit"));
    EXPECT_EQ(menu.GetDefaultItem(), 32850u);
    ASSERT_NE(menu.FindSubmenu(L"View Data"), nullptr);
    EXPECT_EQ(Commands(*menu.FindSubmenu(L"View Data")),
              (std::vector<UINT>{32852, 32853, 32854, 32855, 32856, 32967, 32950, 32948}));
    ASSERT_NE(menu.FindSubmenu(L"Refresh"), nullptr);
    // The last three commands stay with no quote set running and no source listed; they are the
    // Yahoo, IQFeed and IB entries.
    EXPECT_EQ(Commands(*menu.FindSubmenu(L"Refresh")), (std::vector<UINT>{32859, 0, 32886, 32889, 32890}));
}

TEST_F(TrayMenuTest, EnabledProvidersAddTheirDataWindowsInOrder) {
    struct Case {
        std::int32_t option, value;
        std::vector<UINT> added;
    };
    const Case cases[] = {{264, 0, {32901}}, {251, 1, {32957, 32958}}, {310, 1, {32960, 32961}},
                          {412, 1, {32964}}, {229, 1, {32965}},        {251, 2, {}}};  // only 1 enables
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Called again for each case to return to the baseline. Otherwise the first case's 264 = 0
        // would still add 32901 when 251 is tested.
        SetUp();
        options_->SetLongOption(c.option, c.value);
        std::vector<UINT> expected{32852, 32853, 32854, 32855, 32856, 32967, 32950, 32948};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(Commands(*Build().FindSubmenu(L"View Data")), expected);
    }
    // All of them, in the menu's order.
    SetUp();
    for (std::int32_t id : {251, 310, 412, 229}) options_->SetLongOption(id, 1);
    // Set last, yet 32901 comes first among the added commands: the order is the menu's, not that
    // of the settings. Eight fixed commands and seven added ones make 15.
    options_->SetLongOption(264, 0);
    EXPECT_EQ(Commands(*Build().FindSubmenu(L"View Data")),
              (std::vector<UINT>{32852, 32853, 32854, 32855, 32856, 32967, 32950, 32948, 32901, 32957, 32958,
                                 32960, 32961, 32964, 32965}));
}

TEST_F(TrayMenuTest, RefreshFollowsTheQuoteSetsTheHistoricalListAndStopsWithTheDocument) {
    FakeDayQuote quotes;
    // These four ids give the four commands between the separator and 32886, but not in the order
    // of the ids: 14 alone gives 32880, which stands third here.
    quotes.sources = {13, 14, 16, 18};
    doc_.m_pDayQuote = &quotes;
    CSourceList& historic = options_->GetHistoricSourceList();
    int id = 1;
    for (const wchar_t* name :
         {L"TRADIER", L"SCHWAB", L"NORGATE-WORLD", L"PREMIUMDATA-FUT", L"FMP", L"EODHD", L"TDA"})
        historic.AddSource(name, name, name, id++, 0);
    // Adds one more command to those of the seven listed names, which makes eight after 32890.
    options_->SetLongOption(219, 1);
    EXPECT_EQ(Commands(*Build().FindSubmenu(L"Refresh")),
              (std::vector<UINT>{32859, 0, 32884, 32895, 32880, 32898, 32886, 32889, 32890, 32891, 32894,
                                 32896, 32892, 32893, 32881, 32888, 32897}));

    // Only the sets that run and the names that are listed.
    quotes.sources = {14};
    options_->GetHistoricSourceList() = CSourceList();
    // This name gives 32893, which also appeared above while the list held other names, so the
    // entry does not depend on this exact name.
    options_->GetHistoricSourceList().AddSource(L"NORGATE-CA", L"", L"", 1, 0);
    options_->SetLongOption(219, 0);
    EXPECT_EQ(Commands(*Build().FindSubmenu(L"Refresh")),
              (std::vector<UINT>{32859, 0, 32880, 32886, 32889, 32890, 32893}));

    // The flag outweighs the rest: set 14 and NORGATE-CA are still there, yet even the three
    // entries that otherwise always show are gone.
    doc_.m_bStopping = true;
    EXPECT_EQ(Commands(*Build().FindSubmenu(L"Refresh")), (std::vector<UINT>{32859, 0}));
    doc_.m_bStopping = false;
    // The fake is local to the test while doc_ belongs to the fixture and outlives it, so the
    // pointer is cleared before the fake goes.
    doc_.m_pDayQuote = nullptr;
}

TEST_F(TrayMenuTest, EodhdAndTradierOnWithAnEodhdQuoteSet) {
    // With 264 at 0 "Norgate Data" shows, 251 adds the two EODHD windows and 412 the Tradier one,
    // while 310 and 229 add nothing.
    for (auto [id, value] : {std::pair{251, 1}, {310, 0}, {412, 1}, {229, 0}, {264, 0}})
        options_->SetLongOption(id, value);
    FakeDayQuote quotes;
    quotes.sources = {16};
    doc_.m_pDayQuote = &quotes;
    const PopupMenu& menu = Build();
    std::vector<CString> view;
    for (const PopupMenu::Item& item : menu.FindSubmenu(L"View Data")->GetItems()) view.push_back(item.text);
    // The menu has 8 + 4 = 12 entries, so the last seven start at the sixth, the fixed command
    // 32967. Fewer than seven entries would make this range invalid.
    const std::vector<CString> tail(view.end() - 7, view.end());
    EXPECT_EQ(tail, (std::vector<CString>{L"Portfolio", L"Historic Intraday View", L"Historic Period View",
                                          L"Norgate Data", L"EOD Historical Data", L"EODHD Period View",
                                          L"Tradier View"}));
    std::vector<CString> refresh;
    for (const PopupMenu::Item& item : menu.FindSubmenu(L"Refresh")->GetItems()) refresh.push_back(item.text);
    // The empty text is the separator; "EODHD" comes from quote set 16, and the three after it are
    // the ones that need no setting.
    EXPECT_EQ(refresh, (std::vector<CString>{L"Refresh All", L"", L"EODHD", L"YAHOO (Hist.)",
                                             L"IQFEED (Hist.)", L"IB (Hist.)"}));
    doc_.m_pDayQuote = nullptr;
}

TEST_F(TrayMenuTest, TheSupportItemNeedsCrashReportingCtrlAndAltAndARightClick) {
    struct Case {
        std::int32_t crashReporting;
        bool byHotkey, sent, ctrlAlt, shown;
    };
    // The first case meets every condition and is the only one that shows the item. Each of the
    // others changes one value of it, and the 2 proves that crash reporting counts only when it is
    // exactly 1.
    const Case cases[] = {{1, false, false, true, true},  {0, false, false, true, false},
                          {2, false, false, true, false}, {1, true, false, true, false},
                          {1, false, true, true, false},  {1, false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.crashReporting << c.byHotkey << c.sent << c.ctrlAlt);
        options_->SetLongOption(139, c.crashReporting);
        // The request is filled by position: hot key, already sent, Ctrl and Alt. Swapped flags
        // would still compile.
        const PopupMenu& menu = Build(TrayMenuRequest{c.byHotkey, c.sent, c.ctrlAlt});
        EXPECT_EQ(menu.HasCommand(TrayCommand::SendProgramInfo), c.shown);
        if (c.shown) {
            EXPECT_EQ(menu.GetItems().back().id, TrayCommand::SendProgramInfo) << "appended after Exit";
            EXPECT_EQ(menu.GetItems().back().text, CString(L"Send Program Info to Support"));
        }
    }
}

TEST_F(TrayMenuTest, ViewDataMoreComesWithARightClickWithCtrlAndAltOnly) {
    struct Case {
        bool byHotkey, sent, ctrlAlt, shown;
    };
    // Neither crash reporting nor an earlier sending of the program information matters; the hot
    // key's own Ctrl and Alt never count.
    const Case cases[] = {{false, false, true, true},
                          {false, true, true, true},
                          {true, false, true, false},
                          {true, false, false, false},
                          {false, false, false, false}};
    for (std::int32_t crashReporting : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << crashReporting << c.byHotkey << c.sent << c.ctrlAlt);
            options_->SetLongOption(139, crashReporting);
            const PopupMenu& menu = Build(TrayMenuRequest{c.byHotkey, c.sent, c.ctrlAlt});
            const PopupMenu* view = menu.FindSubmenu(L"View Data");
            ASSERT_NE(view, nullptr);
            const PopupMenu* more = view->FindSubmenu(L"More");
            // Stops the test on a mismatch, so that more is never null where its items are read
            // below.
            ASSERT_EQ(more != nullptr, c.shown);
            std::vector<UINT> expected{32852, 32853, 32854, 32855, 32856, 32967, 32950, 32948};
            if (c.shown) expected.push_back(~0u);
            EXPECT_EQ(Commands(*view), expected) << "the rest of View Data stays as it is";
            // Asked of the top menu although the command sits two levels down, so HasCommand has
            // to search nested submenus too.
            EXPECT_EQ(menu.HasCommand(TrayCommand::Dashboard), c.shown);
            // Without "More" there is nothing further to compare, and more is null here.
            if (!c.shown) continue;
            EXPECT_EQ(Commands(*more),
                      (std::vector<UINT>{32903, 32905, 32906, 32966, TrayCommand::SQNView, 32902}));
            std::vector<CString> texts;
            for (const PopupMenu::Item& item : more->GetItems()) texts.push_back(item.text);
            // The windows' own captions: none of these commands has a menu text of its own.
            EXPECT_EQ(texts, (std::vector<CString>{L"JOVXH View", L"JOV Statistics View", L"JOV Dashboard",
                                                   L"JOV2 FX Data View", L"JOV SQN View",
                                                   L"JOV Intraday Downloader"}));
            // The top level has 32850 as its default; this submenu has none of its six commands as
            // one.
            EXPECT_EQ(more->GetDefaultItem(), 0u);
        }
    }
}

TEST_F(TrayMenuTest, ViewDataMoreStaysLastAfterTheProvidersWindows) {
    for (std::int32_t id : {251, 310, 412, 229}) options_->SetLongOption(id, 1);
    options_->SetLongOption(264, 0);
    const PopupMenu& menu = Build(TrayMenuRequest{false, false, true});
    const std::vector<PopupMenu::Item>& view = menu.FindSubmenu(L"View Data")->GetItems();
    // Eight fixed windows, seven from the providers and "More" make 16. The check has to stop the
    // test on failure, since view[14] below relies on the size.
    ASSERT_EQ(view.size(), 16u);
    // Index 14 is the last provider window, directly before "More" at index 15.
    EXPECT_EQ(view[14].id, TrayCommand::SchwabView);
    EXPECT_EQ(view.back().text, CString(L"More"));
    ASSERT_NE(view.back().submenu, nullptr);
    // The top level is the one without Ctrl and Alt.
    EXPECT_EQ(Commands(menu), (std::vector<UINT>{32850, ~0u, 32867, ~0u, 32860, 32861, 32862, 57664, 32864}));
}

}  // namespace
