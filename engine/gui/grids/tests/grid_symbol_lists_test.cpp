// The provider windows' symbol lists, headless over real database files: the EODHD, FMP, Schwab
// and Tradier symbols tables written through the providers' stores, a test window that the list
// drives, and the engine's router replaced by a list of the requests routed.

#include "engine/gui/grids/grid_symbol_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "engine/core/json_item.h"
#include "engine/database/kit/kit_database.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/providers/eodhd/threads/eodhd_exchange_items.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/data/fmp_profile.h"
#include "engine/providers/fmp/data/fmp_profile_fills.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;

// The four providers' databases as their updaters open them.
class SymbolTables : ProviderTableSets {
  public:
    // The private base ProviderTableSets is constructed before the four databases and destroyed
    // after them. Each database has a path of its own, so tables of the same name in different
    // providers stay apart.
    SymbolTables()
        : eodhd_(TestDatabasePath("h2_eodhd2"), 4, kEODHD),
          fmp_(TestDatabasePath("h2_fmp2"), 5, kFMP),
          schwab_(TestDatabasePath("h2_schwab2"), 6, kSchwab),
          tradier_(TestDatabasePath("h2_tradier2"), 7, kTradier) {}

    // The name is looked up in that source's database alone, so "EODHDSymbols" means a different
    // table for EODHD, Schwab and Tradier. An id outside the four gives null, the same answer
    // Services() gives while the providers are switched off.
    CVDBTableBase* Table(std::int32_t sourceId, const wchar_t* name) {
        switch (sourceId) {
            case kEODHD:
                return eodhd_.Table(name);
            case kFMP:
                return fmp_.Table(name);
            case kSchwab:
                return schwab_.Table(name);
            case kTradier:
                return tradier_.Table(name);
            default:
                return nullptr;
        }
    }
    CEODHDDatabaseTables& EODHD() { return eodhd_; }

    // An exchange's symbol list stored as the start-up job stores it: each ticker under its code
    // and the exchange suffix (none for an empty one), with its six columns.
    void StoreTickers(std::int32_t sourceId, const std::string& json, const CString& suffix) {
        // The loop works on references into this parsed document, so it has to live until the last
        // ticker is stored. A failed ASSERT here leaves only this helper: the calling test goes on
        // with whatever was stored so far.
        ParsedAnswer answer(json);
        ASSERT_TRUE(answer.document.IsArray()) << json;
        for (rapidjson::Value& element : answer.document.GetArray()) {
            const CEODHDTickerFields item = ReadEODHDTickerFields(element);
            bool found = false;
            auto record =
                LoadEODHDSymbolRecord(Table(sourceId, L"EODHDSymbols"), item.code + suffix, true, found);
            ASSERT_NE(record, nullptr);
            if (found) record->LockTable();
            // Slots 1 to 6 take item.columns[0] to item.columns[5]; slot 0 is left alone. The
            // static_cast is unchecked, so each of these six slots must really be a
            // CVDBFieldValNewCString.
            for (std::int32_t column = 1; column <= 6; ++column)
                static_cast<CVDBFieldValNewCString*>(record->Values().Slot(column))
                    ->SetIfDifferent(item.columns[column - 1]);
            ASSERT_TRUE(record->Store());
            record->UnlockTable();
        }
    }
    // Tickers of the list's shape from code and name pairs.
    void StoreCodes(std::int32_t sourceId, const std::vector<std::pair<std::string, std::string>>& codes) {
        // The JSON is pasted together without escaping, so codes and names must hold no double
        // quote or backslash; the apostrophe in O'Neil is fine. A size above 1 means an element
        // already follows the opening bracket and a comma is due. No codes at all give "[]", which
        // stores nothing.
        std::string json = "[";
        for (const auto& [code, name] : codes) {
            if (json.size() > 1) json += ",";
            json +=
                R"({"Code":")" + code + R"(","Name":")" + name +
                R"(","Country":"USA","Exchange":"NYSE","Currency":"USD","Type":"Common Stock","Isin":""})";
        }
        // With an empty suffix the code itself becomes the key: "ABC" is stored as ABC, while the
        // tickers of the US fixture get ".US" appended.
        StoreTickers(sourceId, json + "]", CString());
    }
    // An FMP company profile stored as the profile job stores it into FMPSymbols.
    void StoreFMPProfile(const std::string& json) {
        ParsedAnswer answer(json);
        ASSERT_TRUE(answer.document.IsArray());
        // Only the first element of the array is stored, so the array must not be empty. The item
        // is handed a pointer into the parsed document, which therefore has to outlive the store
        // call. That call needs its leading :: because this method's own name hides the free
        // function.
        CFMPData_Profile profile(std::make_unique<CJsonItem>(&answer.document[0]));
        ::StoreFMPProfile(fmp_.Table(L"FMPSymbols"), nullptr, nullptr, profile);
    }

  private:
    CEODHDDatabaseTables eodhd_;
    CEODHDDatabaseTables fmp_;
    CEODHDDatabaseTables schwab_;
    CEODHDDatabaseTables tradier_;
};

// A view grid of the window: it keeps what it was told.
class TestViewGrid : public CjovBCGPGridCtrl {
  public:
    // Source and symbol are kept as one text, so being told of no symbol is still visible, as
    // "EODHD|", and differs from not being told at all.
    void SetSourceAndSymbol(const CString& source, const CString& symbol) override {
        told.push_back(source + L"|" + symbol);
    }
    std::vector<CString> told;
};

// A summary view whose make is fixed by two flags, which the list can ask for when it chooses whom
// to tell. Symbols are appended rather than overwritten, so a repeated notification shows up as
// well as a missing one.
class TestSummaryView : public ISymbolSummaryView {
  public:
    TestSummaryView(bool richEdit, bool propertyList) : richEdit_(richEdit), propertyList_(propertyList) {}
    bool HasRichEdit() const override { return richEdit_; }
    bool HasPropertyList() const override { return propertyList_; }
    void ShowSymbol(const CString& symbol) override { shown.push_back(symbol); }
    std::vector<CString> shown;

  private:
    bool richEdit_;
    bool propertyList_;
};

// The provider window: one view grid and three summary views, one of each make.
class TestOwner : public ISymbolListOwner {
  public:
    const CString& GetCurrentSymbol() const override { return symbol; }
    void SetCurrentSymbol(const CString& value) override { symbol = value; }
    // The entries point at this object's own members, so the owner must outlive the list that uses
    // them. The last entry holds both a grid and a summary view, which checks that one does not
    // keep the other from being told.
    std::vector<SymbolListViewEntry> GetViewEntries() override {
        return {{&grid, nullptr}, {nullptr, &richText}, {nullptr, &propertyList}, {&lazyGrid, &bare}};
    }
    // Records the symbol as it stands at the moment of the call, so a caption updated before
    // SetCurrentSymbol would be caught with the old symbol.
    void UpdateCaption() override { captions.push_back(symbol); }

    // Starts as a text no list sets, so a test can tell a symbol cleared to empty from one that
    // was never touched.
    CString symbol = L"unset";
    TestViewGrid grid;
    TestViewGrid lazyGrid;
    TestSummaryView richText{true, true};
    TestSummaryView propertyList{false, true};
    TestSummaryView bare{false, false};
    std::vector<CString> captions;
};

// The list with its context menu kept as it was shown.
template <class Grid>
using ShownMenu = MenuRecordingGrid<Grid>;

// Each test builds its lists as locals over these shared tables, so the lists go before the
// tables, owner and request list they refer to. The owner's records pile up across the lists of
// one test, which is why many checks look only at the last entry.
class GridSymbolListsTest : public ::testing::Test {
  protected:
    GridSymbolListsTest() {
        tables_.StoreTickers(kEODHD, ReadFixture("exchange_symbols_us.json"), L".US");
        // Codes and names chosen for the filters: a lower-case code, AB at the start and in the
        // middle, a dollar sign, an apostrophe and an opening parenthesis. Together with the
        // fixture's two tickers they make the seven rows that the tests count on.
        tables_.StoreCodes(kEODHD, {{"ABC", "Alpha Beta Corp"},
                                    {"abd", "Lower Case Ltd"},
                                    {"XABY", "O'Neil Corp"},
                                    {"AXB", "Lab(Test) Inc"},
                                    {"$ABC", "Dollar Fund"}});
    }

    CProviderGridServices Services() {
        CProviderGridServices services = TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* name) -> CVDBTableBase* {
                // The flag is read at each call, not when the services are made, so a test can
                // stop or start the providers after the list is built.
                return providersRunning_ ? tables_.Table(sourceId, name) : nullptr;
            },
            sent_);
        // The lists know their provider by the source they were built for, never by its name.
        services.sourceIdOf = [](const CString&) { return -1; };
        services.hasHistoricals = nullptr;
        // Schwab and Tradier are answered with false whatever the flag says, so a broker list that
        // waited for this answer would stay empty and fail its test.
        services.symbolListsLoaded = [this](std::int32_t sourceId) {
            return sourceId == kEODHD || sourceId == kFMP ? listsLoaded_ : false;
        };
        return services;
    }
    template <class Grid>
    std::unique_ptr<ShownMenu<Grid>> MakeList() {
        auto grid = std::make_unique<ShownMenu<Grid>>(Services());
        // The owner goes in before InitGrid because the tests expect the views to have heard of
        // the first symbol, or of none, by the time this returns.
        grid->SetOwner(&owner_);
        grid->InitGrid();
        return grid;
    }
    static std::vector<CString> Symbols(CSymbolListGridCtrl& grid) {
        return ColumnTexts(grid, grid.ColumnIndex(0));
    }
    // tableRow is the column's place in the list's own column table; ColumnIndex turns it into the
    // column of the grid, so the tests don't depend on where the layout puts it.
    static void Filter(CSymbolListGridCtrl& grid, size_t tableRow, const CString& text, std::int32_t mode) {
        FilterText(grid, grid.ColumnIndex(tableRow), text, mode);
    }
    // Every symbol stored in the EODHD table, in the table's own order of texts.
    std::vector<CString> StoredEODHDSymbols() {
        // Reads the keys straight from the database, past the grid, so the result can serve as the
        // expected list. A query that gives no cursor yields an empty list.
        auto cursor = tables_.EODHD().Database().RunSql(L"SELECT fldSymbolKey FROM EODHDSymbols");
        std::vector<std::string> keys;
        for (std::int64_t row = 0; cursor && row < cursor->RowCount(); ++row)
            keys.push_back(cursor->Value(static_cast<int>(row), 0).AsText());
        // Sorting std::string compares bytes: "$" comes before the capitals and the capitals
        // before the small letters, so $ABC is first and abd comes after XABY.
        std::sort(keys.begin(), keys.end());
        std::vector<CString> symbols;
        for (const std::string& key : keys) symbols.push_back(CString(key.c_str()));
        return symbols;
    }

    CFieldCatalog catalog_;
    SymbolTables tables_;
    TestOwner owner_;
    std::vector<SentRequest> sent_;
    bool providersRunning_ = true;
    bool listsLoaded_ = true;
};

TEST_F(GridSymbolListsTest, TheEODHDListWaitsForTheStartUpJobsThenShowsEverySymbolInOrder) {
    listsLoaded_ = false;
    auto grid = MakeList<CGridEODHD>();
    EXPECT_EQ(grid->GetVirtualRowCount(), 0);
    // Even an empty list takes over the window: the symbol goes from "unset" to empty, and the
    // view grid is told exactly once.
    EXPECT_EQ(owner_.symbol, CString());
    EXPECT_EQ(owner_.grid.told, std::vector<CString>{L"EODHD|"});

    listsLoaded_ = true;
    // Setting the flag alone changes nothing in the list; the rows appear through this requery.
    grid->Requery();
    const std::vector<CString> stored = StoredEODHDSymbols();
    ASSERT_EQ(stored.size(), 7u);
    EXPECT_EQ(Symbols(*grid), stored);
    EXPECT_EQ(stored.front(), CString(L"$ABC"));
    // Nothing selected: the views follow the first symbol listed.
    EXPECT_EQ(owner_.symbol, CString(L"$ABC"));
    EXPECT_EQ(owner_.grid.told.back(), CString(L"EODHD|$ABC"));
    EXPECT_EQ(owner_.captions.back(), CString(L"$ABC"));

    EXPECT_EQ(grid->GetLayout().GetColumnCount(), 8);
    // Row 1 is Apple since only $ABC sorts before it.
    EXPECT_EQ(grid->GetCellText(1, grid->ColumnIndex(1)).text, CString(L"Apple Inc"));
    EXPECT_EQ(grid->GetCellText(1, grid->ColumnIndex(6)).text, CString(L"US0378331005"));
}

TEST_F(GridSymbolListsTest, HeaderFiltersAreCaseInsensitivePatternsAnchoredByTheirMode) {
    using Info = CGridColumnFilterInfo;
    // The expected symbols stand in the list's order. "AB" at the beginning finds ABC and,
    // ignoring case, abd, but not XABY. In "A.B" the dot stands for one character, and equality
    // ties both ends, so only AXB fits. "$AB" is matched with a literal dollar. "AB(" has an
    // unclosed parenthesis and is searched as plain text, found in "Lab(Test) Inc"; the texts with
    // an apostrophe show that it does not end the query's string.
    struct Case {
        size_t column;
        const wchar_t* text;
        std::int32_t mode;
        std::vector<CString> symbols;
    } const cases[] = {
        {0, L"AB", Info::kBeginsWith, {L"ABC", L"abd"}},
        {0, L"AB", Info::kContains, {L"$ABC", L"ABC", L"XABY", L"abd"}},
        {0, L"A.B", Info::kEquals, {L"AXB"}},
        {0, L"$AB", Info::kBeginsWith, {L"$ABC"}},
        // Not a pattern: taken as typed.
        {1, L"AB(", Info::kContains, {L"AXB"}},
        {1, L"O'Neil", Info::kContains, {L"XABY"}},
        {1, L"' OR 1=1 --", Info::kContains, {}},
        {1, L"", Info::kContains, StoredEODHDSymbols()},
    };
    for (const Case& c : cases) {
        // A new list for each case, so that no filter of an earlier case narrows this one.
        auto grid = MakeList<CGridEODHD>();
        Filter(*grid, c.column, c.text, c.mode);
        EXPECT_EQ(Symbols(*grid), c.symbols) << CString(c.text).ToUtf8() << " mode " << c.mode;
    }
    EXPECT_EQ(StoredEODHDSymbols().size(), 7u);  // the filters wrote nothing
}

TEST_F(GridSymbolListsTest, ARequeryKeepsTheCurrentCellByPlaceAndTheViewsFollowItsSymbol) {
    std::vector<std::pair<std::string, std::string>> many;
    // Codes S100 to S159: three digits throughout, so the order of texts is also the order of
    // numbers. With the seven of the fixture they make 67 rows.
    for (int n = 0; n < 60; ++n) many.push_back({"S" + std::to_string(100 + n), "Stock"});
    tables_.StoreCodes(kEODHD, many);
    auto grid = MakeList<CGridEODHD>();
    ASSERT_EQ(grid->GetVirtualRowCount(), 67);

    // A GridRange is top, left, bottom, right: here the single cell at row 50, column 1.
    grid->OnSelChanged({GridRange{50, 1, 50, 1}}, true);
    const CString before = grid->GetCellText(50, grid->ColumnIndex(0)).text;
    EXPECT_EQ(owner_.symbol, before);
    EXPECT_EQ(owner_.grid.told.back(), CString(L"EODHD|") + before);
    // Another cell of the same row: the views are not told again.
    const size_t told = owner_.grid.told.size();
    grid->OnSelChanged({GridRange{50, 3, 50, 3}}, true);
    EXPECT_EQ(owner_.grid.told.size(), told);

    // Two symbols that sort first move every row down by two.
    tables_.StoreCodes(kEODHD, {{"!A", "First"}, {"!B", "Second"}});
    grid->Requery();
    ASSERT_EQ(grid->GetVirtualRowCount(), 69);
    ASSERT_EQ(grid->GetSelection().size(), 1u);
    EXPECT_EQ(grid->GetSelection()[0].top, 50);
    EXPECT_EQ(grid->GetSelection()[0].left, 3);
    const CString after = grid->GetCellText(50, grid->ColumnIndex(0)).text;
    EXPECT_NE(after, before);
    // "!" sorts before "$", so !A and !B take rows 0 and 1 and the symbol of row 50 is now at 50 +
    // 2 = 52. The selection stayed on row 50, which holds another symbol, and the views were told
    // of that one.
    EXPECT_EQ(grid->GetCellText(52, grid->ColumnIndex(0)).text, before);
    EXPECT_EQ(owner_.symbol, after);
    EXPECT_EQ(owner_.grid.told.back(), CString(L"EODHD|") + after);
    EXPECT_EQ(owner_.lazyGrid.told.back(), CString(L"EODHD|") + after);
    EXPECT_EQ(owner_.captions.back(), after);

    // A list that shrank below the row: nothing stays selected and the first symbol leads.
    Filter(*grid, 0, L"S1", CGridColumnFilterInfo::kBeginsWith);
    ASSERT_EQ(grid->GetVirtualRowCount(), 60);
    // The filter leaves S100 to S159 on rows 0 to 59, so the last row is S159.
    grid->OnSelChanged({GridRange{59, 0, 59, 0}}, true);
    EXPECT_EQ(owner_.symbol, CString(L"S159"));
    // The comparison is by text, so it removes S150 to S159 and also keys that sort later, such as
    // XABY, which the filter already hides. The filtered list goes from 60 rows to 50, and the
    // selected row 59 no longer exists.
    tables_.EODHD().Database().Kit()->Execute("DELETE FROM EODHDSymbols WHERE fldSymbolKey >= 'S150'");
    grid->Requery();
    EXPECT_EQ(grid->GetVirtualRowCount(), 50);
    EXPECT_TRUE(grid->GetSelection().empty());
    EXPECT_EQ(owner_.symbol, CString(L"S100"));
}

TEST_F(GridSymbolListsTest, WhichSummaryViewsHearOfTheSymbolDependsOnTheMember) {
    auto eodhd = MakeList<CGridEODHD>();
    // The EODHD and FMP lists tell every summary view; the views pick rich edit or property list.
    for (TestSummaryView* view : {&owner_.richText, &owner_.propertyList, &owner_.bare})
        EXPECT_EQ(view->shown, std::vector<CString>{L"$ABC"});

    tables_.StoreCodes(kSchwab, {{"SPY", "SPDR S&P 500"}, {"QQQ", "Invesco QQQ"}});
    tables_.StoreCodes(kTradier, {{"IWM", "iShares Russell 2000"}});
    listsLoaded_ = false;  // the brokers never wait
    // The three lists share owner_, so from here the last entry of told and shown tells which list
    // spoke last.
    auto schwab = MakeList<CGridSchwab>();
    EXPECT_EQ(schwab->GetLayout().GetColumnCount(), 2);
    EXPECT_EQ(Symbols(*schwab), (std::vector<CString>{L"QQQ", L"SPY"}));
    EXPECT_EQ(schwab->GetCellText(1, schwab->ColumnIndex(1)).text, CString(L"SPDR S&P 500"));
    EXPECT_EQ(owner_.grid.told.back(), CString(L"SCHWAB|QQQ"));
    // Only the view with a property list and no rich edit.
    EXPECT_EQ(owner_.propertyList.shown.back(), CString(L"QQQ"));
    EXPECT_EQ(owner_.richText.shown.back(), CString(L"$ABC"));
    EXPECT_EQ(owner_.bare.shown.back(), CString(L"$ABC"));

    auto tradier = MakeList<CGridTradier>();
    EXPECT_EQ(tradier->GetLayout().GetColumnCount(), 2);
    EXPECT_EQ(Symbols(*tradier), std::vector<CString>{L"IWM"});
    EXPECT_EQ(owner_.grid.told.back(), CString(L"TRADIER|IWM"));
    EXPECT_EQ(owner_.propertyList.shown.back(), CString(L"IWM"));
    // One entry in all, from the EODHD list: neither broker list told the view that has a rich
    // edit.
    EXPECT_EQ(owner_.richText.shown.size(), 1u);
}

TEST_F(GridSymbolListsTest, TheFMPListShowsSixteenFixedColumnsTwoFrozenAndAZeroBetaEmpty) {
    const std::string apple = ReadFixture("../fmp/profile_aapl.json");
    tables_.StoreFMPProfile(apple);
    // The second profile is Apple's with three values replaced, so the searched texts must match
    // the fixture to the letter, spaces included. Otherwise the two records differ in nothing,
    // which leaves the market cap to decide the sort below.
    std::string zero = EditedText(apple, R"("symbol": "AAPL")", R"("symbol": "ZERO")");
    zero = EditedText(zero, R"("beta": 1.264)", R"("beta": 0)");
    zero = EditedText(zero, R"("mktCap": 2774325656000)", R"("mktCap": 5000000)");
    tables_.StoreFMPProfile(zero);

    auto grid = MakeList<CGridFMP>();
    CGridColumnLayout& layout = grid->GetLayout();
    ASSERT_EQ(layout.GetColumnCount(), 16);
    for (std::int32_t column = 0; column < 16; ++column)
        EXPECT_TRUE(layout.GetColumn(column)->m_bFixed) << column;
    EXPECT_EQ(grid->GetFrozenColumnCount(), 2);
    EXPECT_EQ(layout.GetColumn(grid->ColumnIndex(6))->GetCaption(), CString(L"Beta"));
    EXPECT_EQ(layout.GetColumn(grid->ColumnIndex(6))->m_nId, 300808);

    ASSERT_EQ(Symbols(*grid), (std::vector<CString>{L"AAPL", L"ZERO"}));
    // 1.264 is shown with two decimals, while the stored zero of the next row is shown as an empty
    // cell, not as 0.00.
    EXPECT_EQ(grid->GetCellText(0, grid->ColumnIndex(6)).text, CString(L"1.26"));
    EXPECT_EQ(grid->GetCellText(1, grid->ColumnIndex(6)).text, CString());
    // The volume is checked as the number held by the cell, not as its text, so the format of the
    // column plays no part.
    const GridCellValue& volume =
        grid->GetVirtualRow(0)->items[static_cast<size_t>(grid->ColumnIndex(7))].m_value;
    ASSERT_NE(volume.Number(), nullptr);
    EXPECT_DOUBLE_EQ(*volume.Number(), 58302750.0);
    EXPECT_EQ(grid->GetCellText(0, grid->ColumnIndex(2)).text, CString(L"US"));
    // The leading zero survives because the value is kept as text.
    EXPECT_EQ(grid->GetCellText(0, grid->ColumnIndex(12)).text, CString(L"037833100"));
    EXPECT_EQ(owner_.grid.told.back(), CString(L"FMP|AAPL"));

    // A sort clears the selection: the views follow the new first row.
    grid->OnSelChanged({GridRange{1, 0, 1, 0}}, true);
    EXPECT_EQ(owner_.symbol, CString(L"ZERO"));
    // With false as second argument the larger market cap comes first: 2,774,325,656,000 for AAPL
    // before 5,000,000 for ZERO. With true the order turns round. The first sort leaves the rows
    // where they were and still has to move the views from ZERO back to the first row.
    grid->Sort(grid->ColumnIndex(8), false, false);
    EXPECT_TRUE(grid->GetSelection().empty());
    EXPECT_EQ(Symbols(*grid), (std::vector<CString>{L"AAPL", L"ZERO"}));
    EXPECT_EQ(owner_.symbol, CString(L"AAPL"));
    grid->Sort(grid->ColumnIndex(8), true, false);
    EXPECT_EQ(Symbols(*grid), (std::vector<CString>{L"ZERO", L"AAPL"}));
    EXPECT_EQ(owner_.symbol, CString(L"ZERO"));
}

TEST_F(GridSymbolListsTest, RetrieveSendsOneCloseRequestPerSelectedRowWithTheMembersSource) {
    auto grid = MakeList<CGridEODHD>();
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)", L"Retrieve"}));
    // Two ranges, row 2 and rows 0 to 1. The requests follow the order of the ranges, not of the
    // rows: 2, 0, 1.
    grid->SetSelection({{2, 0, 2, 0}, {0, 0, 1, 0}});
    grid->OnContextCommand(CProviderGridCtrl::kRetrieve);
    ASSERT_EQ(sent_.size(), 3u);
    const std::vector<CString> symbols = Symbols(*grid);
    EXPECT_EQ(sent_[0].symbol, symbols[2]);
    EXPECT_EQ(sent_[1].symbol, symbols[0]);
    EXPECT_EQ(sent_[2].symbol, symbols[1]);
    for (const SentRequest& request : sent_) {
        EXPECT_EQ(request.code, 1000);
        EXPECT_EQ(request.source, kEODHD);
        EXPECT_EQ(request.field, 10000);
        EXPECT_EQ(request.date, -1);
    }
    // Three rows are still selected, yet a double click sends one request, for the row that was
    // hit.
    EXPECT_TRUE(grid->OnDoubleClick(GridHit::Cell, 3));
    ASSERT_EQ(sent_.size(), 4u);
    EXPECT_EQ(sent_[3].symbol, symbols[3]);
    // A hit on a cell counts as handled even when its row does not exist, so this returns true and
    // sends nothing; a hit outside the cells returns false.
    EXPECT_TRUE(grid->OnDoubleClick(GridHit::Cell, 99));  // outside the rows: nothing
    EXPECT_FALSE(grid->OnDoubleClick(GridHit::Nothing, -1));
    EXPECT_EQ(sent_.size(), 4u);

    // The Polygon window's list is the FMP list: FMP's symbols, retrieved from FMP.
    tables_.StoreFMPProfile(ReadFixture("../fmp/profile_aapl.json"));
    // Filled with push_back inside a lambda called at once, since unique_ptrs cannot be copied out
    // of an initializer list and the vector is to be const.
    const std::vector<std::unique_ptr<CSymbolListGridCtrl>> fmpLists = [this] {
        std::vector<std::unique_ptr<CSymbolListGridCtrl>> lists;
        lists.push_back(MakeList<CGridFMP>());
        lists.push_back(MakeList<CGridPolygon>());
        return lists;
    }();
    for (const auto& fmp : fmpLists) {
        // Emptied for each list, so the count of one request belongs to that list alone.
        sent_.clear();
        EXPECT_EQ(fmp->Member().sourceName, CString(L"FMP"));
        EXPECT_TRUE(fmp->OnDoubleClick(GridHit::Cell, 0));
        ASSERT_EQ(sent_.size(), 1u);
        EXPECT_EQ(sent_[0].symbol, CString(L"AAPL"));
        EXPECT_EQ(sent_[0].source, kFMP);
    }
    EXPECT_EQ(owner_.grid.told.back(), CString(L"FMP|AAPL"));
}

TEST_F(GridSymbolListsTest, WithoutTheProviderOrWithADeletedRowTheListShowsNothingThere) {
    providersRunning_ = false;
    auto idle = MakeList<CGridEODHD>();
    EXPECT_EQ(idle->GetVirtualRowCount(), 0);
    EXPECT_EQ(owner_.symbol, CString());
    EXPECT_EQ(owner_.captions.back(), CString());

    providersRunning_ = true;
    auto grid = MakeList<CGridEODHD>();
    ASSERT_EQ(grid->GetVirtualRowCount(), 7);
    tables_.EODHD().Database().Kit()->Execute("DELETE FROM EODHDSymbols WHERE fldSymbolKey = 'ABC'");
    // Dropping the cached rows without a requery makes the list read its records again while it
    // keeps its seven places. The order was $ABC, Apple, ABC, AXB, so the deleted ABC leaves row 2
    // blank and AXB stays on row 3 instead of moving up.
    grid->ClearRowCache();
    EXPECT_EQ(grid->GetVirtualRowCount(), 7);
    EXPECT_EQ(grid->GetCellText(2, grid->ColumnIndex(0)).text, CString());
    EXPECT_EQ(grid->GetCellText(2, grid->ColumnIndex(1)).text, CString());
    EXPECT_EQ(grid->GetCellText(3, grid->ColumnIndex(0)).text, CString(L"AXB"));
}

}  // namespace
