// The day view without a display: its tree of quote fields, the toolbar's source and symbol
// lists over the day-quote thread's sets, the values a record gives the items (en_US numbers,
// three decimals), quote notices, and a record deleted from its set, also while a notice that
// names it is still queued.

#include "engine/gui/localviews/floating_day_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/grid/number_locale.h"
#include "engine/gui/localviews/day_view_items.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/quotes/quote_settings.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"
#include "platform/win/messages.h"
#include "platform/win/single_lock.h"
#include "tests/support/cstring_print.h"

namespace {

// Records are added by these ids while the view is opened by source name, and the tests pair 5
// with TIINGO and 7 with IQFEED. The two must agree, or a record would land in a set the view does
// not look in.
constexpr int kTiingo = 5;
constexpr int kIQFeed = 7;
// 12:00:01.123 on 1 March 2024, as an OLE date.
constexpr double kTradeTime = 45352.5 + 1.123 / 86400.0;

// Joins options, document and quote thread through the global settings the view reads. No message
// loop runs here, so a notice reaches the view when a test sends it or calls
// DeliverPostedMessages.
class DayViewTest : public ::testing::Test {
  protected:
    DayViewTest() : app_(L"JOVEng1") {
        app_.SetRegistryKey(L"Vantrell JOV");
        // en_US: period decimal point, comma every three digits.
        NumberLocale::SetUser(NumberLocale{L".", L",", 3, true});
        options_.Initialize();
        options_.BuildSourceLists();
        options_.SetGlobalDoc(&doc_);
        SetGlobalOptions(&options_);
        InstallQuoteSettings(options_);
        // The document borrows this pointer. It has to be set before Open, because the view fills
        // its source list from the quote sets found through it.
        doc_.m_pDayQuote = &quotes_;
    }
    ~DayViewTest() override {
        // The window goes first, so that whatever its destruction does still finds the document,
        // the options and the quote sets in place. The globals are cleared afterwards, because
        // they point at members about to be destroyed.
        window_.reset();
        doc_.m_pDayQuote = nullptr;
        options_.SetGlobalDoc(nullptr);
        SetGlobalOptions(nullptr);
        SetQuoteSettings(nullptr);
        NumberLocale::ResetUser();
    }
    // A record of the source's set with a price, a volume, a name and a trade time.
    CQuote2* AddRecord(int sourceId, const wchar_t* symbol, double price) {
        // Calls with the same source id share one set, which is how a test gives a source several
        // symbols. The record returned at the end belongs to that set and dies when its symbol is
        // deleted.
        CDayQuote* set = quotes_.GetOrCreateQuoteSet(sourceId);
        EXPECT_NE(set, nullptr);
        if (!set) return nullptr;
        EXPECT_EQ(set->GetStream(), nullptr) << "no streaming thread runs in this test";
        // TRUE takes the lock at once, and it is held until return, so the symbol is added and its
        // fields are written as one step under the set's lock.
        CSingleLock guard(&set->GetLock(), TRUE);
        EXPECT_TRUE(set->AddSymbol(symbol, nullptr));
        CQuote2* record = set->Find(symbol);
        // SetValue and SetText require this flag, but its result is not used here. No
        // CompleteUpdate call follows, so tests that need an update notice hand it to the view
        // themselves.
        bool changed = false;
        record->SetValue(100, price, changed);
        record->SetValue(105, 1234, changed);
        // The whole part of the date counts days, .5 is noon, and 1.123 / 86400 adds 1.123 seconds
        // as a fraction of a day.
        record->SetValue(106, kTradeTime, changed);
        record->SetText(112, CString(symbol) + L" Corp", changed);
        return record;
    }
    // Creates the window without choosing a source or symbol; the test does that next. A failed
    // ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    void Open() {
        window_ = std::make_unique<CFloatingDayView>();
        ASSERT_TRUE(window_->CreateFloating(L"JOV Day View", nullptr, 32854, RECT{200, 100, 600, 450}, L""));
    }
    // Returns the text as displayed, after number and date formatting, not the stored value. A
    // field without an item gives a marker text that fails the comparison instead of dereferencing
    // null.
    CString Shown(int fieldId) {
        const CjovBCGPProp* item = window_->FindItem(fieldId);
        if (!item) return L"<no item>";
        return window_->GetListView().GetShownText(*item);
    }
    // Requires an open window and one of the two list commands, because the result is dereferenced
    // unchecked.
    CBCGPToolbarComboBoxButton& List(UINT command) { return *window_->FindToolbarComboBox(command); }
    std::vector<std::wstring> Items(UINT command) {
        std::vector<std::wstring> texts;
        for (const CString& text : List(command).GetItems()) texts.emplace_back(text.GetString());
        return texts;
    }
    // A negative selection index means nothing is chosen. The marker keeps that apart from a
    // chosen entry with empty text.
    CString Selected(UINT command) {
        CBCGPToolbarComboBoxButton& list = List(command);
        return list.GetCurSel() < 0 ? CString(L"<none>") : list.GetItem(list.GetCurSel());
    }
    // The user picks an entry of a toolbar list, as its face reports it.
    void Pick(UINT command, const wchar_t* text) {
        CToolBarBCGjov& bar = window_->GetToolBar();
        const std::vector<CString>& items = List(command).GetItems();
        int index = -1;
        // Finds the entry by its exact text. The index stays -1 when the list lacks it, and the
        // assertion below then stops before the toolbar is given a bad index.
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == text) index = static_cast<int>(i);
        ASSERT_GE(index, 0) << CString(text).ToUtf8();
        // The list is dropped down before the selection is reported, in the order a real user's
        // click and choice would arrive.
        bar.OnListDropDown(bar.CommandToIndex(command));
        bar.OnListSelect(bar.CommandToIndex(command), index);
    }
    // A null window takes messages for all windows of this thread. The limit of 100 keeps a test
    // from hanging if handling one message keeps posting another.
    void DeliverPostedMessages() {
        MSG msg;
        for (int i = 0; i < 100 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
    }
    // HasViews tells whether any view is subscribed, not which one. That is enough here because a
    // test opens a single window.
    bool Follows(const CQuote2* record) const { return record->HasViews(); }

    CWinApp app_;
    CGlobalOptions options_;
    CGlobalDoc doc_;
    // Declared after doc_, so it is destroyed before it; the destructor therefore clears the
    // document's pointer first.
    CDayQuoteThread quotes_;
    std::unique_ptr<CFloatingDayView> window_;
};

TEST_F(DayViewTest, SixGroupsHoldTheTwoHundredAndEightCatalogueItemsInOrder) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const auto& groups = window_->GetPropList().GetGroups();
    ASSERT_EQ(groups.size(), 6u);
    const std::vector<std::wstring> names = {
        L"General", L"Quote", L"Fundamental", L"Other (Source specific)", L"IQFeed Only", L"CoinMarketCap"};
    // The sizes add up to the total checked below: 1 + 26 + 41 + 76 + 46 + 18 = 208. Adding a
    // field to a group means changing its size here and that total.
    const std::vector<size_t> sizes = {1, 26, 41, 76, 46, 18};
    size_t total = 0, texts = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(std::wstring(groups[g]->GetName().GetString()), names[g]);
        ASSERT_EQ(groups[g]->GetSubItems().size(), sizes[g]) << "group " << g;
        for (size_t i = 0; i < sizes[g]; ++i) {
            auto* item = dynamic_cast<CjovBCGPProp*>(groups[g]->GetSubItems()[i].get());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetFieldId(), kDayViewGroups[g].fieldIds[i]);
            EXPECT_NE(item->GetCellFormat(), nullptr);
            EXPECT_EQ(item->GetOwnerData(), reinterpret_cast<std::intptr_t>(window_.get()));
            const int code = item->GetValueType();
            // Code 10 is the text format, as the check below on the held value shows. Code 12,
            // which the trade time takes for IQFEED, is not accepted because no source has been
            // picked yet.
            EXPECT_TRUE(code == 10 || code == 3 || code == 100 || code == 4 || code == 5)
                << item->GetName().ToUtf8() << " has format " << code;
            if (code == 10) {
                ++texts;
                EXPECT_TRUE(std::holds_alternative<CString>(item->GetValue())) << item->GetName().ToUtf8();
            }
        }
        total += sizes[g];
    }
    EXPECT_EQ(total, 208u);
    EXPECT_EQ(texts, 13u)
        << "Name, Exchange, Currency, Cusip, Security Type, five option texts and three IQFeed lists";
    struct Label {
        size_t group, index;
        const wchar_t* label;
    };
    // Indexes count from zero, so 25, 40, 75, 45 and 17 are the last items of groups 1 to 5.
    // Checking labels at the ends and in between catches a label shifted against its field id.
    for (const Label& l :
         {Label{0, 0, L"Last Update"}, Label{1, 0, L"Name"}, Label{1, 8, L"Trade Time"},
          Label{1, 25, L"Typical Price"}, Label{2, 11, L"1Y Target Price"}, Label{2, 12, L"Cusip"},
          Label{2, 40, L"Dividend Growthrate 3 Year"}, Label{3, 0, L"13 Week Low"},
          Label{3, 75, L"Option Type"}, Label{4, 0, L"Market Open"}, Label{4, 45, L"Volume Rate"},
          Label{5, 0, L"Rank"}, Label{5, 17, L"Total Value Locked Ratio"}})
        EXPECT_EQ(std::wstring(groups[l.group]->GetSubItems()[l.index]->GetName().GetString()), l.label);
    // The view keeps direct access to this item because its format changes with the source.
    ASSERT_NE(window_->GetTradeTimeItem(), nullptr);
    EXPECT_EQ(window_->GetTradeTimeItem()->GetFieldId(), 106);
    EXPECT_FALSE(window_->GetListLook().header);
    EXPECT_TRUE(window_->GetListLook().vsNetLook);
    const auto& buttons = window_->GetToolBar().GetButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].commandId, CFloatingDayView::kChooseSymbolCommand);
    EXPECT_EQ(buttons[1].commandId, CFloatingDayView::kChooseSourceCommand);
    EXPECT_EQ(CToolBarBCGjov::GetTooltipText(32869), CString(L"Choose Data Source"));
}

TEST_F(DayViewTest, ThePlainCommandShowsUnusedNoSymbolAndEmptyValuesUntilBothArePicked) {
    // Added before the window opens so that a TIINGO set exists to be listed. No IQFEED set is
    // created, and the source list expected below has no such entry.
    AddRecord(kTiingo, L"MSFT", 12.5);
    ASSERT_NO_FATAL_FAILURE(Open());
    window_->SetSourceAndSymbol(CString(), CString());
    EXPECT_EQ(Items(CFloatingDayView::kChooseSourceCommand),
              (std::vector<std::wstring>{L"TIINGO", L"<UNUSED>"}));
    EXPECT_EQ(Selected(CFloatingDayView::kChooseSourceCommand), CString(L"<UNUSED>"));
    EXPECT_EQ(window_->GetSourceName(), CString(L"<UNUSED>"));
    EXPECT_TRUE(Items(CFloatingDayView::kChooseSymbolCommand).empty());
    EXPECT_TRUE(window_->GetSymbol().IsEmpty());
    // An item without a record shows its type's empty form: a number gives 0.000, a text gives
    // nothing.
    EXPECT_EQ(Shown(100), CString(L"0.000"));
    EXPECT_EQ(Shown(112), CString());
    EXPECT_EQ(Shown(106), CString()) << "a time of 0 shows nothing";

    // A source: its symbols are listed, none chosen, nothing followed yet.
    ASSERT_NO_FATAL_FAILURE(Pick(CFloatingDayView::kChooseSourceCommand, L"TIINGO"));
    EXPECT_EQ(window_->GetSourceName(), CString(L"TIINGO"));
    EXPECT_EQ(Items(CFloatingDayView::kChooseSymbolCommand), (std::vector<std::wstring>{L"MSFT"}));
    // No symbol was current, so the new source selects none. Taking the set's first symbol is for
    // a view that already had one, as when AAPL is missing from the IQFEED set in a later test.
    EXPECT_EQ(Selected(CFloatingDayView::kChooseSymbolCommand), CString(L"<none>"));
    EXPECT_EQ(Shown(100), CString(L"0.000"));
    // Then the symbol: followed and shown.
    ASSERT_NO_FATAL_FAILURE(Pick(CFloatingDayView::kChooseSymbolCommand, L"MSFT"));
    EXPECT_EQ(window_->GetSymbol(), CString(L"MSFT"));
    EXPECT_EQ(Shown(100), CString(L"12.500"));
    EXPECT_EQ(Shown(112), CString(L"MSFT Corp"));
    EXPECT_TRUE(Follows(quotes_.FindQuoteSet(kTiingo)->Find(L"MSFT")));
}

TEST_F(DayViewTest, OpenedOnAPairItShowsTheRecordsValuesUndeliveredOnesEmptyOrZero) {
    // The value 1234.5 exercises both the comma grouping and the padding to three decimals, giving
    // 1,234.500.
    AddRecord(kTiingo, L"AAPL", 1234.5);
    ASSERT_NO_FATAL_FAILURE(Open());
    window_->SetSourceAndSymbol(L"AAPL", L"TIINGO");
    EXPECT_EQ(Selected(CFloatingDayView::kChooseSourceCommand), CString(L"TIINGO"));
    EXPECT_EQ(Selected(CFloatingDayView::kChooseSymbolCommand), CString(L"AAPL"));
    struct Case {
        int fieldId;
        const wchar_t* shown;
    };
    // AddRecord writes fields 100, 105, 106 and 112. The other three are left unwritten, so they
    // show the empty form of their type.
    for (const Case& c : {
             Case{100, L"1,234.500"},                         // a price
             Case{105, L"1,234.000"},                         // a volume keeps three decimals
             Case{112, L"AAPL Corp"},                         // a text
             Case{106, L"12:00:01 PM"}, Case{226, L"0.000"},  // a number the source does not deliver
             Case{170, L""},                                  // nor this date
             Case{113, L""},                                  // nor this text
         })
        EXPECT_EQ(Shown(c.fieldId), CString(c.shown)) << c.fieldId;
}

TEST_F(DayViewTest, TradeTimeShowsMillisecondsOnlyForIQFeed) {
    // Both sets get the same symbol and the same trade time, so a difference in the shown time can
    // come from the source alone.
    AddRecord(kTiingo, L"IBM", 150);
    AddRecord(kIQFeed, L"IBM", 150);
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        const wchar_t* source;
        int format;
        const wchar_t* shown;
    };
    // IQFEED comes first so that the second pass also proves the format goes back from 12 to 5.
    // The stored 1.123 seconds stay the same; TIINGO's format leaves out the .123.
    for (const Case& c : {Case{L"IQFEED", 12, L"12:00:01.123 PM"}, Case{L"TIINGO", 5, L"12:00:01 PM"}}) {
        window_->SetSourceAndSymbol(L"IBM", c.source);
        EXPECT_EQ(window_->GetTradeTimeItem()->GetValueType(), c.format) << CString(c.source).ToUtf8();
        EXPECT_EQ(Shown(106), CString(c.shown)) << CString(c.source).ToUtf8();
    }
}

TEST_F(DayViewTest, AnotherSourceKeepsTheSymbolItsSetHasElseTakesItsFirstElseNone) {
    // The three prices differ, so the shown price identifies both the source and the symbol:
    // 30.000 can only be the IQFEED record.
    AddRecord(kTiingo, L"MSFT", 10);
    AddRecord(kTiingo, L"AAPL", 20);
    AddRecord(kIQFeed, L"MSFT", 30);
    ASSERT_NO_FATAL_FAILURE(Open());
    window_->SetSourceAndSymbol(L"MSFT", L"TIINGO");
    struct Case {
        const wchar_t* source;
        const wchar_t* symbol;
        const wchar_t* price;
    };
    // On the way back to TIINGO, the set also holds AAPL, which sorts before MSFT. Still showing
    // MSFT at 10.000 proves the symbol was kept and not replaced by the first one.
    for (const Case& c : {Case{L"IQFEED", L"MSFT", L"30.000"}, Case{L"TIINGO", L"MSFT", L"10.000"}}) {
        ASSERT_NO_FATAL_FAILURE(Pick(CFloatingDayView::kChooseSourceCommand, c.source));
        EXPECT_EQ(window_->GetSymbol(), CString(c.symbol)) << CString(c.source).ToUtf8();
        EXPECT_EQ(Shown(100), CString(c.price)) << CString(c.source).ToUtf8();
    }
    EXPECT_FALSE(Follows(quotes_.FindQuoteSet(kIQFeed)->Find(L"MSFT"))) << "the old pair is unsubscribed";
    ASSERT_NO_FATAL_FAILURE(Pick(CFloatingDayView::kChooseSymbolCommand, L"AAPL"));
    // The IQFeed set lacks AAPL: its first (only) symbol is taken.
    ASSERT_NO_FATAL_FAILURE(Pick(CFloatingDayView::kChooseSourceCommand, L"IQFEED"));
    EXPECT_EQ(window_->GetSymbol(), CString(L"MSFT"));
    EXPECT_EQ(Shown(100), CString(L"30.000"));
    // No source: no set, no symbol, empty values.
    ASSERT_NO_FATAL_FAILURE(Pick(CFloatingDayView::kChooseSourceCommand, L"<UNUSED>"));
    EXPECT_TRUE(window_->GetSymbol().IsEmpty());
    EXPECT_EQ(Shown(100), CString(L"0.000"));
    // Choosing no source must also end the subscription, not just blank the values.
    EXPECT_FALSE(Follows(quotes_.FindQuoteSet(kIQFeed)->Find(L"MSFT")));
}

TEST_F(DayViewTest, ANoticeCopiesTheRecordsNewValuesAndRewritesNoUnchangedNumber) {
    CQuote2* record = AddRecord(kTiingo, L"MSFT", 12.5);
    ASSERT_NO_FATAL_FAILURE(Open());
    window_->SetSourceAndSymbol(L"MSFT", L"TIINGO");
    // Taken after the pair is shown, so the repaints of the first fill are not counted.
    const long before = window_->GetListView().GetRepaintCount();
    // SendMessage returns after the view has handled the notice, so the count can be compared at
    // once. The notice carries the record's address in its first parameter.
    EXPECT_EQ(window_->SendMessage(WM_USER + 19, reinterpret_cast<WPARAM>(record), 0), 0);
    EXPECT_EQ(window_->GetListView().GetRepaintCount(), before) << "nothing changed";
    bool changed = false;
    record->SetValue(100, 13.25, changed);
    // A quote's text is shown as it came, never read as markup.
    record->SetText(112, L"<b>Micro&amp;soft</b>", changed);
    EXPECT_EQ(window_->SendMessage(WM_USER + 19, reinterpret_cast<WPARAM>(record), 0), 0);
    EXPECT_EQ(Shown(100), CString(L"13.250"));
    EXPECT_EQ(Shown(112), CString(L"<b>Micro&amp;soft</b>"));
    // Two fields were written, 100 and 112, so exactly two repaints are added. The volume and the
    // trade time kept their values and cost none.
    EXPECT_EQ(window_->GetListView().GetRepaintCount(), before + 2);
}

TEST_F(DayViewTest, ANoticeForARecordTheViewNoLongerFollowsChangesNothing) {
    CQuote2* msft = AddRecord(kTiingo, L"MSFT", 10);
    AddRecord(kTiingo, L"AAPL", 20);
    ASSERT_NO_FATAL_FAILURE(Open());
    window_->SetSourceAndSymbol(L"AAPL", L"TIINGO");
    bool changed = false;
    // The unfollowed record moves from 10 to 11 while AAPL stays at 20, so a view that wrongly
    // copied it would show 11.000.
    msft->SetValue(100, 11, changed);
    window_->SendMessage(WM_USER + 19, reinterpret_cast<WPARAM>(msft), 0);
    EXPECT_EQ(Shown(100), CString(L"20.000")) << "a notice queued before the symbol changed";
}

TEST_F(DayViewTest, ARecordDeletedFromItsSetEmptiesTheViewClearsTheSymbolAndKeepsTheSource) {
    CQuote2* record = AddRecord(kTiingo, L"MSFT", 12.5);
    AddRecord(kTiingo, L"AAPL", 20);
    ASSERT_NO_FATAL_FAILURE(Open());
    window_->SetSourceAndSymbol(L"MSFT", L"TIINGO");
    ASSERT_EQ(Shown(100), CString(L"12.500"));
    // A notice of the record's last update is still queued when the set deletes it: it names
    // freed memory, which the view must not read (AddressSanitizer would stop the test), and
    // the removal notice the deletion posts empties the view.
    ASSERT_TRUE(PostMessage(window_->m_hWnd, WM_USER + 19, reinterpret_cast<WPARAM>(record), 0));
    quotes_.FindQuoteSet(kTiingo)->DeleteSymbols({L"MSFT"});
    // Posted messages are delivered in order: the view meets the stale update notice first, then
    // the removal notice.
    DeliverPostedMessages();
    EXPECT_TRUE(window_->GetSymbol().IsEmpty());
    EXPECT_EQ(window_->GetSourceName(), CString(L"TIINGO"));
    EXPECT_EQ(Shown(100), CString(L"0.000"));
    EXPECT_EQ(Shown(112), CString());
    EXPECT_EQ(Items(CFloatingDayView::kChooseSymbolCommand), (std::vector<std::wstring>{L"AAPL"}));
    EXPECT_EQ(Selected(CFloatingDayView::kChooseSymbolCommand), CString(L"<none>"));
}

TEST_F(DayViewTest, TheFramesCommandOnAnOpenViewUnsubscribesItAndKeepsTheSource) {
    CQuote2* record = AddRecord(kTiingo, L"MSFT", 12.5);
    ASSERT_NO_FATAL_FAILURE(Open());
    window_->SetSourceAndSymbol(L"MSFT", L"TIINGO");
    ASSERT_TRUE(Follows(record));
    // On a fresh view the same call left <UNUSED> selected; here a source is already chosen, so it
    // stays and just the symbol is dropped.
    window_->SetSourceAndSymbol(CString(), CString());
    // The record can still be read, because unsubscribing leaves it in its set.
    EXPECT_FALSE(Follows(record));
    EXPECT_TRUE(window_->GetSymbol().IsEmpty());
    EXPECT_EQ(window_->GetSourceName(), CString(L"TIINGO"));
    EXPECT_EQ(Shown(100), CString(L"0.000"));
    // Unsubscribing a pair never subscribed changes nothing.
    doc_.UnsubscribeQuote(L"TIINGO", L"NONE", window_->m_hWnd);
    // The lookup must find nothing: unsubscribing an unknown symbol may not add it to the set.
    EXPECT_EQ(quotes_.FindQuoteSet(kTiingo)->Find(L"NONE"), nullptr);
}

TEST_F(DayViewTest, WithoutDayQuotesTheListsStayEmptyAndTheDefaultHistoricSourceIsTaken) {
    // Cleared before Open, as the option below is set before it: the source name is checked
    // straight after opening, with no SetSourceAndSymbol call between.
    doc_.m_pDayQuote = nullptr;
    options_.SetStringOption(35, L"EODHD");
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(window_->GetSourceName(), CString(L"EODHD"));
    EXPECT_TRUE(Items(CFloatingDayView::kChooseSourceCommand).empty());
    // The requested symbol has no list entry to match, so it is not kept as the view's symbol and
    // the values stay at their empty form.
    window_->SetSourceAndSymbol(L"MSFT", CString());
    EXPECT_TRUE(window_->GetSymbol().IsEmpty()) << "the empty symbol list selects nothing";
    EXPECT_EQ(Shown(100), CString(L"0.000"));
}

}  // namespace
