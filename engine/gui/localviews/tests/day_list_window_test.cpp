// The day list without a display: its 231 catalogue columns (33 shown, Symbol fixed), the rows a
// source's quote set gives (in symbol order, a snapshot until the next fill), the cells of
// missing values, the larger font, the keys that open the day view and the intraday window, the
// Add Symbol command reaching the hidden frame, and the chosen columns kept across a restart.

#include "engine/gui/localviews/floating_day_list.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "common/catalogue/fx.h"
#include "common/grid/grid_keys.h"
#include "common/grid/number_locale.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/localviews/tests/quiet_quote_set.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"
#include "platform/win/messages.h"
#include "platform/win/single_lock.h"

namespace {

using jov::localviews::test::MakeQuietSet;

// Source ids, under which the fixture registers its quiet quote sets.
constexpr int kEodhd = 16;
constexpr int kFmp = 18;
// Option numbers: 69 is set as a number, 35 as the name of a source.
constexpr int kUseAlternateFont = 69;
constexpr int kDefaultHistoricSource = 35;
// Field ids, used both to store a value in a record and to find the column that shows it.
constexpr int kLastPrice = 100;
constexpr int kChange = 101;
constexpr int kName = 112;

// One call of an opener. The view is the tag the lambdas in Open put in, "day" or "intraday"; the
// defaulted comparison lets a test check the whole run of calls at once.
struct Opened {
    CString view;
    CString symbol;
    CString source;
    bool operator==(const Opened&) const = default;
};

// Sets up the parts of the engine the day list reads: options, quote settings, a document and a
// quote thread object. A test stores records with Add, opens the window with Open and reads the
// result back through Grid, Cell and Symbols.
class DayListTest : public ::testing::Test {
  protected:
    DayListTest() : app_(L"JOVEng1"), quoteSettings_(options_) {
        app_.SetRegistryKey(L"Vantrell JOV");
        // Pins the number format, so that expected texts such as 187.500 do not depend on the
        // user's locale.
        NumberLocale::SetUser(NumberLocale{L".", L",", 3, true});
        options_.Initialize();
        options_.BuildSourceLists();
        SetGlobalOptions(&options_);
        SetQuoteSettings(&quoteSettings_);
        options_.SetGlobalDoc(&doc_);
        // The quiet sets are registered before any Add asks the quote thread for a set.
        for (int id : {kEodhd, kFmp}) RegisterQuoteSetClass(id, MakeQuietSet);
        quotes_ = std::make_unique<CDayQuoteThread>();
        doc_.m_pDayQuote = quotes_.get();
        // Takes effect when the window opens, so a test that wants another starting source sets it
        // before Open.
        options_.SetStringOption(kDefaultHistoricSource, L"EODHD");
    }
    // Takes things down in the reverse direction: the window first, while the options, the
    // document and the quote sets it reads are still there. The document's pointer is cleared
    // before the thread object goes, and the globals are cleared because they point at members of
    // this fixture.
    ~DayListTest() override {
        window_.reset();
        doc_.m_pDayQuote = nullptr;
        quotes_.reset();
        for (int id : {kEodhd, kFmp}) RegisterQuoteSetClass(id, nullptr);
        options_.SetGlobalDoc(nullptr);
        SetQuoteSettings(nullptr);
        SetGlobalOptions(nullptr);
        NumberLocale::ResetUser();
    }

    // A record of the set with its numbers and texts; the set is made when it is missing.
    CQuote2* Add(int sourceId, const wchar_t* symbol, std::map<int, double> numbers = {},
                 std::map<int, CString> texts = {}) {
        CDayQuote* set = quotes_->GetOrCreateQuoteSet(sourceId);
        EXPECT_NE(set, nullptr);
        // Covers adding the record, finding it and writing its values. The guard ends with the
        // function, so callers use the returned record outside the lock.
        CSingleLock guard(&set->GetLock(), TRUE);
        EXPECT_TRUE(set->AddSymbol(symbol, nullptr));
        CQuote2* record = set->Find(symbol);
        bool changed = false;
        for (const auto& [id, value] : numbers) record->SetValue(id, value, changed);
        for (const auto& [id, text] : texts) record->SetText(id, text, changed);
        return record;
    }
    // The assertions in here return from Open alone, which is why the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE. With a window already open, the new one is constructed before the
    // assignment destroys the old one.
    void Open(CWnd* parent = nullptr) {
        window_ = std::make_unique<CFloatingDayList>(
            CGridDayList::Openers{[this](const CString& symbol, const CString& source) {
                                      opened_.push_back({L"day", symbol, source});
                                  },
                                  [this](const CString& symbol, const CString& source) {
                                      opened_.push_back({L"intraday", symbol, source});
                                  }});
        ASSERT_TRUE(
            window_->CreateFloating(L"JOV Day List", parent, 32852, RECT{100, 100, 600, 450}, L"DayList"));
        ASSERT_NE(window_->GetGrid(), nullptr);
    }
    CGridDayList& Grid() { return *window_->GetGrid(); }
    // A field id is not a position: field 100, the last price, sits at column 3. The position is
    // looked up afresh on each call, so it follows the present layout.
    std::int32_t Column(int fieldId) { return Grid().GetLayout().FindColumnIndex(fieldId); }
    CString Cell(int row, int fieldId) { return Grid().GetCellText(row, Column(fieldId)).text; }
    std::vector<CString> Symbols() {
        std::vector<CString> symbols;
        // Field 1000 is the Symbol column.
        for (int row = 0; row < Grid().GetVirtualRowCount(); ++row) symbols.push_back(Cell(row, 1000));
        return symbols;
    }

    CWinApp app_;
    CGlobalOptions options_;
    // Constructed from options_, so it has to be declared after it.
    COptionsQuoteSettings quoteSettings_;
    CGlobalDoc doc_;
    std::unique_ptr<CDayQuoteThread> quotes_;
    std::unique_ptr<CFloatingDayList> window_;
    std::vector<Opened> opened_;
};

TEST_F(DayListTest, TwoHundredThirtyOneCatalogueColumnsThirtyThreeShownSymbolFixed) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CGridDayList& grid = Grid();
    CGridColumnLayout& layout = grid.GetLayout();
    // Asserted rather than expected, as the places checked below index columns up to 230.
    ASSERT_EQ(layout.GetColumnCount(), 231);
    EXPECT_EQ(grid.m_strLayoutKey, CString(L"DayListB"));
    int shown = 0;
    // Counts columns by field id: 231 different keys over 231 columns leave no room for a repeated
    // field.
    std::map<int, int> ids;
    for (int index = 0; index < layout.GetColumnCount(); ++index) {
        const CGridColumnInfo& column = *layout.GetColumn(index);
        ASSERT_NE(column.m_pFx, nullptr) << "every column is a catalogue field: " << column.m_nId;
        EXPECT_EQ(column.GetCaption(), CString(column.m_pFx->shortLabel)) << column.m_nId;
        EXPECT_EQ(column.CursorField(), -999) << column.m_nId;
        const bool wide = column.m_nId == 112 || column.m_nId == 106 || column.m_nId == 135;
        EXPECT_EQ(column.m_nWidth, wide ? 140 : 80) << column.m_nId;
        ++ids[column.m_nId];
        if (grid.IsColumnShown(index)) ++shown;
    }
    EXPECT_EQ(ids.size(), 231u) << "each field once";
    // Agrees with the places below: positions 0 to 32 without the hidden 24 are 32 columns, and 1Y
    // Target Price at 101 is the 33rd.
    EXPECT_EQ(shown, 33);
    // Layout positions from the column table: Market Cap Val hidden between Yield and Shares
    // Out., 1Y Target Price shown after the 68 hidden columns behind Last Update.
    const std::pair<int, std::pair<const wchar_t*, bool>> places[] = {{0, {L"Symbol", true}},
                                                                      {1, {L"Name", true}},
                                                                      {9, {L"Trade Time", true}},
                                                                      {23, {L"Yield", true}},
                                                                      {24, {L"Market Cap Val", false}},
                                                                      {25, {L"Shares Out.", true}},
                                                                      {32, {L"Last Update", true}},
                                                                      {33, {L"Range", false}},
                                                                      {101, {L"1Y Target Price", true}},
                                                                      {102, {L"Last N Q Price", false}},
                                                                      {230, {L"Time Value", false}}};
    for (const auto& [index, expected] : places) {
        EXPECT_EQ(layout.GetColumn(index)->GetCaption(), CString(expected.first)) << index;
        EXPECT_EQ(grid.IsColumnShown(index), expected.second) << index;
    }
    // Symbol can be neither hidden, nor moved, nor dropped into the chooser; the others can.
    EXPECT_EQ(grid.m_nSymbolColumn, 0);
    // The refusal must also leave the state alone, so the column is read again after the call.
    EXPECT_FALSE(grid.SetColumnShown(0, false));
    EXPECT_TRUE(grid.IsColumnShown(0));
    // Refused with Symbol as either argument: it neither leaves position 0 nor gives it up to
    // another column.
    EXPECT_FALSE(grid.CanDropColumn(0, 3));
    EXPECT_FALSE(grid.CanDropColumn(3, 0));
    EXPECT_FALSE(grid.CanDropColumnToColumnChooser(0));
    EXPECT_TRUE(grid.CanDropColumn(3, 4));
    EXPECT_TRUE(grid.SetColumnShown(3, false));
    EXPECT_FALSE(grid.m_bDatabaseMode);
    EXPECT_TRUE(grid.m_bContextMenuEnabled);
    EXPECT_EQ(grid.GetColumnsInfo().GetHeaderLineCount(), 2);
}

TEST_F(DayListTest, RowsComeInSymbolOrderWithEmptyCellsForMissingValuesAndRedNegativeChange) {
    // Added as MSFT, AAPL, IBM, so the expected order cannot come from the order of adding. Row 0
    // is AAPL, row 1 IBM and row 2 MSFT in all the checks below.
    Add(kEodhd, L"MSFT", {{kLastPrice, 420.25}, {kChange, 1.5}}, {{kName, L"Microsoft Corp"}});
    // The name holds tags and an entity on purpose: a cell that interpreted them would show "Apple
    // & Co" instead of the stored text.
    Add(kEodhd, L"AAPL", {{kLastPrice, 187.5}, {kChange, -2.25}}, {{kName, L"<b>Apple</b> &amp; Co"}});
    CQuote2* ibm = Add(kEodhd, L"IBM", {{kLastPrice, 140}});
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(window_->GetSourceName(), CString(L"EODHD")) << "option 35 names a real-time source";
    EXPECT_EQ(Symbols(), (std::vector<CString>{L"AAPL", L"IBM", L"MSFT"}));
    EXPECT_EQ(Cell(0, kLastPrice), CString(L"187.500"));
    EXPECT_EQ(Cell(2, kName), CString(L"Microsoft Corp"));
    EXPECT_EQ(Cell(0, kName), CString(L"<b>Apple</b> &amp; Co")) << "a quote text is plain text";
    EXPECT_EQ(Cell(1, kName), CString()) << "an empty text";
    // Row 0 holds the change -2.25 and must be red; row 2 holds 1.5 and must not.
    const GridCellText change = Grid().GetCellText(0, Column(kChange));
    EXPECT_TRUE(change.red) << change.text.ToUtf8();
    EXPECT_FALSE(Grid().GetCellText(2, Column(kChange)).red);
    EXPECT_EQ(Cell(1, kChange), CString()) << "0 shows empty";
    // A number field the source keeps no slot for shows empty, whatever its kind.
    int unsupported = -1;
    // Searches for the field instead of naming one, so the check does not depend on which slots
    // the set's layout has. The loop ends at the first field found.
    for (int index = 0; index < Grid().GetLayout().GetColumnCount() && unsupported < 0; ++index) {
        const CGridColumnInfo& column = *Grid().GetLayout().GetColumn(index);
        if (column.m_pFx->valueKind != 0 && !ibm->GetValueSlot(column.m_nId)) unsupported = column.m_nId;
    }
    // Also protects the next check: with -1 left over, Column would be asked for a field that is
    // not there.
    ASSERT_GT(unsupported, 0) << "EODHD's layout leaves some field without a slot";
    EXPECT_EQ(Cell(1, unsupported), CString());
    // Every cell of a row holds a value, hidden columns included.
    GridRow* row = Grid().GetVirtualRow(1);
    // Row 1 is IBM, which was given a price and nothing else, so cells that show no text are among
    // those checked.
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->items.size(), 231u);
    for (const CjovBCGPGridItem0& item : row->items)
        EXPECT_FALSE(item.m_value.IsEmpty()) << item.m_pColumn->m_nId;
}

TEST_F(DayListTest, NoSetNoRecordsOrAnUnlistedNameGiveNoRows) {
    Add(kEodhd, L"AAPL");
    quotes_->GetOrCreateQuoteSet(kFmp);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(Grid().GetVirtualRowCount(), 1);
    // FMP has a set without records, TIINGO no set, NOSUCH is no real-time source.
    for (const wchar_t* source : {L"FMP", L"TIINGO", L"NOSUCH"}) {
        // Going back to EODHD before each case puts its one row in the grid again. The 0 that
        // follows then proves that the pick cleared the rows, not that they were still missing
        // from the case before.
        window_->SetSource(L"EODHD");
        ASSERT_EQ(Grid().GetVirtualRowCount(), 1);
        window_->SetSource(source);
        EXPECT_EQ(Grid().GetVirtualRowCount(), 0) << CString(source).ToUtf8();
        EXPECT_EQ(Grid().m_strSourceName, CString(source));
    }
    // Source 5 is TIINGO, picked in the loop above; looking for its records must not leave an
    // empty set behind.
    EXPECT_EQ(quotes_->FindQuoteSet(5), nullptr) << "the fill never makes a set";
}

TEST_F(DayListTest, AnUnlistedDefaultSourcePicksTheFirstOfTheList) {
    // A name the real-time list does not hold, so the window falls back to entry 0.
    options_.SetStringOption(kDefaultHistoricSource, L"YAHOO");
    ASSERT_NO_FATAL_FAILURE(Open());
    CBCGPToolbarComboBoxButton* list = window_->FindToolbarComboBox(CFloatingDayList::kSourceCommand);
    ASSERT_NE(list, nullptr);
    const CSourceList& sources = options_.GetRealtimeSourceList();
    // Asserted first, because the loop reads both lists by the same index.
    ASSERT_EQ(list->GetCount(), sources.GetCount());
    for (int i = 0; i < sources.GetCount(); ++i) EXPECT_EQ(list->GetItem(i), sources.GetEntry(i).name);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(window_->GetSourceName(), sources.GetEntry(0).name);
}

TEST_F(DayListTest, ARecordAddedShowsOnlyAfterRefreshOrAnotherSource) {
    Add(kEodhd, L"MSFT");
    Add(kFmp, L"AAPL");
    ASSERT_NO_FATAL_FAILURE(Open());
    Add(kEodhd, L"AAPL");
    EXPECT_EQ(Symbols(), (std::vector<CString>{L"MSFT"})) << "a snapshot";
    window_->Refresh();
    EXPECT_EQ(Symbols(), (std::vector<CString>{L"AAPL", L"MSFT"}));
    Add(kEodhd, L"IBM");
    window_->RequeryAll();  // Ctrl+R
    EXPECT_EQ(Symbols(), (std::vector<CString>{L"AAPL", L"IBM", L"MSFT"}));
    // Picking FMP in the list fills from its set; picking it again changes nothing.
    CBCGPToolbarComboBoxButton* list = window_->FindToolbarComboBox(CFloatingDayList::kSourceCommand);
    // Found by name, as the position depends on the source list. The -1 for a missing entry makes
    // the assertion after it fail before the index is used.
    const int fmp = [&] {
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItem(i) == L"FMP") return i;
        return -1;
    }();
    ASSERT_GE(fmp, 0);
    CToolBarBCGjov& bar = window_->GetToolBar();
    // Goes through the toolbar rather than calling SetSource, so that the way from the list's
    // command to the window is tested too.
    bar.OnListSelect(bar.CommandToIndex(CFloatingDayList::kSourceCommand), fmp);
    EXPECT_EQ(window_->GetSourceName(), CString(L"FMP"));
    EXPECT_EQ(Symbols(), (std::vector<CString>{L"AAPL"}));
    // The refresh button refills too.
    Add(kFmp, L"ZZZ");
    bar.ClickButton(bar.CommandToIndex(CFloatingDayList::kRefreshCommand));
    EXPECT_EQ(Symbols(), (std::vector<CString>{L"AAPL", L"ZZZ"}));
}

TEST_F(DayListTest, OptionSixtyNineAtOneGivesTheLargerFont) {
    // Just the value 1 switches the font. The 2 is there to catch a check for any nonzero value.
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}};
    for (const auto& [value, larger] : cases) {
        options_.SetLongOption(kUseAlternateFont, value);
        ASSERT_NO_FATAL_FAILURE(Open());
        EXPECT_EQ(Grid().m_bLargerFont, larger) << value;
        EXPECT_EQ(Grid().GetLargerFontHeight() != 0, larger) << value;
        // Each case gets a window of its own, opened after the option is set.
        window_.reset();
    }
}

TEST_F(DayListTest, CtrlEnterAndCtrlIOpenTheSelectedSymbolOfTheSourceAndNothingWithoutSelection) {
    Add(kEodhd, L"MSFT");
    Add(kEodhd, L"IBM");
    ASSERT_NO_FATAL_FAILURE(Open());
    CGridDayList& grid = Grid();
    // The keys count as handled even with nothing selected; it is the openers that must not be
    // called.
    EXPECT_TRUE(grid.OnKeyDown(GridKey::kEnter, true, false));
    EXPECT_TRUE(grid.OnKeyDown('I', true, false));
    EXPECT_TRUE(opened_.empty()) << "no selection";
    // Row 1 is MSFT, since IBM sorts before it, and columns 0 to 230 cover the whole row.
    grid.OnSelChanged({GridRange{1, 0, 1, 230}}, true);
    EXPECT_TRUE(grid.OnKeyDown(GridKey::kEnter, true, false));
    EXPECT_TRUE(grid.OnKeyDown('I', true, false));
    EXPECT_EQ(opened_, (std::vector<Opened>{{L"day", L"MSFT", L"EODHD"}, {L"intraday", L"MSFT", L"EODHD"}}));
    // A refill drops the selection with the rows.
    window_->Refresh();
    EXPECT_TRUE(grid.OnKeyDown(GridKey::kEnter, true, false));
    // Still the two calls from before the refill, so the last Ctrl+Enter opened nothing.
    EXPECT_EQ(opened_.size(), 2u);
}

// The grid's popup menu as the base would show it.
class MenuGrid : public CGridDayList {
  public:
    using CGridDayList::CGridDayList;
    // The last menu the grid asked to show, and the last text it copied.
    GridMenu shown;
    CString clipboard;

  protected:
    // Keeps the menu in place of showing it, so the test needs no display and nobody to close it.
    void TrackContextMenu(const GridMenu& menu, POINT) override { shown = menu; }
    // Stands in for the system clipboard; true reports the copy as done.
    bool PutTextOnClipboard(const CString& text) override {
        clipboard = text;
        return true;
    }
};

TEST_F(DayListTest, TheMenuOffersTheTwoCopiesAndCtrlCCopiesTheSelectedRows) {
    Add(kEodhd, L"MSFT", {{kLastPrice, 420.25}}, {{kName, L"Microsoft Corp"}});
    Add(kEodhd, L"IBM", {{kLastPrice, 140}});
    // The grid is used without its CFloatingDayList, so the test takes the window's steps itself:
    // initialise the grid, name the source, then fill.
    MenuGrid grid(options_.GetFieldCatalog(), [this](int id) { return quotes_->FindQuoteSet(id); }, {});
    grid.InitGrid();
    // Set before the fill, which is handed the source list but not the name to look for in it.
    grid.m_strSourceName = L"EODHD";
    grid.FillFromQuoteSet(options_.GetRealtimeSourceList());
    grid.OnRightButtonDown(GridHit::Cell, 0, 0, POINT{5, 5});
    ASSERT_EQ(grid.shown.size(), 2u);
    EXPECT_EQ(grid.shown[0].id, 1000u);
    EXPECT_EQ(grid.shown[0].text, CString(L"Copy"));
    EXPECT_EQ(grid.shown[1].id, 1100u);
    EXPECT_EQ(grid.shown[1].text, CString(L"Copy (with headers)"));
    // Symbol to Last Price of the second row.
    grid.SetSelection({GridRange{1, 0, 1, 3}});
    EXPECT_TRUE(grid.OnKeyDown('C', true, false));
    // Row 1 is MSFT again. The empty Exchange keeps its place, which gives the two tabs in a row,
    // and the price is copied as the cell shows it, 420.250 for the stored 420.25.
    EXPECT_EQ(grid.clipboard, CString(L"MSFT\tMicrosoft Corp\t\t420.250"));
    // With the last flag true the same selection comes with a line of captions in front, ended by
    // CR LF.
    EXPECT_TRUE(grid.OnKeyDown('C', true, true));
    EXPECT_EQ(grid.clipboard,
              CString(L"Symbol\tName\tExchange\tLast Price\r\nMSFT\tMicrosoft Corp\t\t420.250"));
}

TEST_F(DayListTest, AddSymbolFromTheButtonAndCtrlSReachesTheHiddenFrame) {
    // Not deleted here: the WM_CLOSE at the end of the test is what ends the frame.
    auto* frame = new CHiddenFrame(nullptr);
    ASSERT_TRUE(frame->LoadFrame());
    ASSERT_NO_FATAL_FAILURE(Open(frame));
    // Stops after 100 messages, so a queue that keeps refilling cannot hang the test.
    auto pump = [] {
        MSG msg;
        for (int i = 0; i < 100 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
    };
    // Clears what creating the windows left in the queue, so the command seen later comes from the
    // click.
    pump();
    CToolBarBCGjov& bar = window_->GetToolBar();
    const int button = bar.CommandToIndex(CFloatingDayList::kAddSymbolCommand);
    ASSERT_GE(button, 0);
    EXPECT_TRUE(bar.GetButtons()[static_cast<size_t>(button)].enabled);
    bar.ClickButton(button);
    EXPECT_NE(frame->GetLastCommand(), 32867u) << "posted, not sent";
    pump();
    EXPECT_EQ(frame->GetLastCommand(), 32867u);
    // Overwrites the last command with 1. Without this the 32867 left by the button would satisfy
    // the check for Ctrl+S.
    frame->SendMessage(WM_COMMAND, 1, 0);
    window_->AddSymbols();  // Ctrl+S
    pump();
    EXPECT_EQ(frame->GetLastCommand(), 32867u);
    // A command the day list handles stays with it.
    frame->SendMessage(WM_COMMAND, 1, 0);
    window_->SendMessage(WM_COMMAND, CFloatingDayList::kRefreshCommand, 0);
    // The 1 sent just before is still the last command, so the refresh was not passed on to the
    // frame.
    EXPECT_EQ(frame->GetLastCommand(), 1u);
    // The window was opened with the frame as its parent, so it is destroyed before the frame
    // closes.
    window_.reset();
    frame->SendMessage(WM_CLOSE);
}

TEST_F(DayListTest, TheFramesDayListCommandOpensTheWindowOnItsSource) {
    Add(kEodhd, L"AAPL");
    auto* frame = new CHiddenFrame(nullptr);
    ASSERT_TRUE(frame->LoadFrame());
    // The frame has the list object before the command arrives; the command is what gives it a
    // window, as the m_hWnd check after it shows. This test leaves window_ empty, since the list
    // belongs to the frame.
    auto* list = dynamic_cast<CFloatingDayList*>(frame->GetFloatingWindow(FloatingSlot::DayList));
    ASSERT_NE(list, nullptr);
    frame->SendMessage(WM_COMMAND, 32852, 0);
    ASSERT_NE(list->m_hWnd, nullptr);
    EXPECT_EQ(list->GetStateName(), CString(L"DayList"));
    ASSERT_NE(list->GetGrid(), nullptr);
    EXPECT_EQ(list->GetGrid()->GetVirtualRowCount(), 1);
    EXPECT_EQ(list->GetGrids(), (std::vector<CjovBCGPGridCtrl*>{list->GetGrid()}));
    frame->SendMessage(WM_CLOSE);
}

TEST_F(DayListTest, AColumnChosenInTheFieldChooserIsStillShownAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // The two fields change in opposite directions, 228 from hidden to shown and 107 to hidden, so
    // the restart has to bring back both kinds of choice.
    const std::int32_t marketCap = Column(228), bid = Column(107);
    ASSERT_FALSE(Grid().IsColumnShown(marketCap));
    EXPECT_TRUE(Grid().SetColumnShown(marketCap, true));
    EXPECT_TRUE(Grid().SetColumnShown(bid, false));
    // Has to come before the second Open: that call constructs the new window first, while the old
    // one would still be alive with its layout not yet stored.
    window_.reset();  // the engine ends: the grid keeps its layout
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(Grid().IsColumnShown(Column(228)));
    EXPECT_FALSE(Grid().IsColumnShown(Column(107)));
    // Field 108 was not touched, so it shows that restoring the layout leaves an unchanged column
    // as it was.
    EXPECT_TRUE(Grid().IsColumnShown(Column(108)));
}

}  // namespace
