// The dividends-of-a-month grid, headless over real databases: an EODHD and an FMP database file
// written through the providers' dividend stores, and a historic database through its merge.

#include "engine/gui/grids/grid_dividend_period.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "engine/core/json_item.h"
#include "engine/database/cursor_dividends.h"
#include "engine/database/database.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/database/hist_symbol_index.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_dividends.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/table_hist_dividends.h"
#include "engine/database/table_symbols.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_readers.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/rec_eodhd_dividends.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/providers/fmp/data/fmp_corporate_action_items.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;

// The stored tables of the three kinds of source, with the rows the tests read.
class DividendSources : ProviderTableSets {
  public:
    // The stored dividends sit on and around February 2024 so that both ends of the month are
    // tested: KO pays on 31 January and 1 March, one day outside, and on 14 February, while PEP
    // pays on the first day and ONL on the last. A row changed here moves the expected rows of
    // several tests.
    DividendSources()
        : eodhd_(TestDatabasePath("h2_eodhd2"), 4, CGridDividendPeriod::kEODHD),
          fmp_(TestDatabasePath("h2_fmp2"), 5, CGridDividendPeriod::kFMP) {
        OpenLocalDatabase(&historic_, CString(), 1);
        histSymbols_ = std::make_unique<CVDBTableSymbols>(&historic_, 1005);
        histDividends_ = std::make_unique<CVDBTableHistDividends>(&historic_);

        // KO is marked Retrieved and ONL has an empty status, so a query for retrieved symbols
        // keeps KO and drops ONL. The apostrophe in O'Neil Corp is there for the filter tests.
        AddEODHDSymbol(eodhd_.Table(L"EODHDSymbols"), L"KO.US", L"Coca-Cola", L"USA", L"NYSE", L"Retrieved");
        AddEODHDSymbol(eodhd_.Table(L"EODHDSymbols"), L"ONL.US", L"O'Neil Corp", L"USA", L"NYSE", L"");
        // The February entry has two different amounts so that a swap would show: unadjustedValue
        // 0.485 must come out as the amount and value 0.46 as the adjusted one.
        StoreDividends(eodhd_, L"KO.US",
                       R"([{"date":"2024-01-31","value":0.40,"unadjustedValue":0.40,"currency":"USD"},
            {"date":"2024-02-14","value":0.46,"unadjustedValue":0.485,"currency":"USD","period":"Quarterly"},
            {"date":"2024-03-01","value":0.47,"unadjustedValue":0.47,"currency":"USD"}])",
                       false);
        StoreDividends(eodhd_, L"ONL.US",
                       R"([{"date":"2024-02-29","value":1.1,"unadjustedValue":1.2,"currency":"USD"}])",
                       false);

        fmp_.Database().Kit()->Execute(
            "INSERT INTO FMPSymbols (fldSymbolKey, fldName, fldExchange, fldCountry, fldStatus) VALUES "
            "('PEP', 'PepsiCo', 'NASDAQ', 'US', 'Retrieved')");
        StoreDividends(
            fmp_, L"PEP",
            R"([{"date":"2024-02-01","dividend":1.265,"adjDividend":1.26,"frequency":"Quarterly"}])", true);

        // The dividends are tied to their symbol by this id, so the symbol row has to be stored
        // before the merge.
        const std::int32_t ibm = AddHistoricSymbol(L"IBM", L"International Business Machines", L"NYSE");
        CDividendItem item;
        // Day 45329 is 7 February 2024, six days after kFeb1 (45323), so the row falls inside the
        // month the tests ask for.
        item.exDate = 45329;
        item.amount = 1.66;
        item.adjustedAmount = 1.65;
        item.frankedPercent = 12.5;
        item.type = L"Cash";
        bool found = false;
        CVDBRecDividends::CreateForSymbol(histDividends_.get(), ibm, found)->MergeFromSymbolBlock({item});
        // A historic row may hold a country and currency; the grid shows neither.
        historic_.Kit()->Execute(
            "UPDATE Dividends SET fld_String_Country = 'US', fld_String_Currency = 'US'");
    }

    // What the engine's maker does with its updaters and historicals, over these tables.
    DividendPeriodCursorMaker Maker() {
        // The lambda holds this, so the sources must outlive a grid that was given the maker. It
        // notes the query before choosing tables, which lets a test check the month and the
        // retrieved flag the grid asked for.
        return [this](const DividendPeriodQuery& query) -> std::unique_ptr<IGridCursor> {
            ++queries;
            lastQuery = query;
            if (query.sourceId == CGridDividendPeriod::kEODHD)
                return MakeDividendPeriodGridCursor(eodhd_.Table(L"Dividends"), eodhd_.Table(L"EODHDSymbols"),
                                                    true, query.firstDay, query.lastDay, query.retrievedOnly);
            if (query.sourceId == CGridDividendPeriod::kFMP)
                return MakeDividendPeriodGridCursor(fmp_.Table(L"Dividends"), fmp_.Table(L"FMPSymbols"), true,
                                                    query.firstDay, query.lastDay, query.retrievedOnly);
            // The historic source passes false whatever the query says about retrieved symbols, so
            // IBM is also listed by a grid set up as the historic window.
            if (query.sourceId == 1005)
                return MakeDividendPeriodGridCursor(histDividends_.get(), histSymbols_.get(), false,
                                                    query.firstDay, query.lastDay, false);
            return nullptr;
        };
    }

    CVDBTableBase* EODHDTable(const wchar_t* name) { return eodhd_.Table(name); }
    CVDBTableBase* FMPTable(const wchar_t* name) { return fmp_.Table(name); }

    int queries = 0;
    DividendPeriodQuery lastQuery;

  private:
    // The provider's dividend list stored as a retrieval stores it.
    static void StoreDividends(CEODHDDatabaseTables& tables, const wchar_t* symbol, const std::string& json,
                               bool fmp) {
        if (fmp)
            StoreList<CFMPData_Dividends>(tables, symbol, json, ReplaceFMPDividends);
        else
            StoreList<CEODHDData_Dividends>(tables, symbol, json, ReplaceEODHDDividends);
    }
    template <class Entry, class Store>
    static void StoreList(CEODHDDatabaseTables& tables, const wchar_t* symbol, const std::string& json,
                          Store store) {
        // The list's items point into the parsed document, so the answer is declared before the
        // list and is destroyed after it.
        ParsedAnswer answer(json);
        CEODHDList<Entry> list;
        for (auto& element : answer.document.GetArray())
            list.push_back(std::make_unique<Entry>(std::make_unique<CJsonItem>(&element)));
        std::int32_t lastDay = 0;
        // A store that writes no row fails here. ASSERT_GT returns from this helper alone, so the
        // constructor goes on and later expectations may fail as well.
        ASSERT_GT(store(tables.Table(L"Dividends"), symbol, EntryPointers(list), lastDay), 0);
    }

    std::int32_t AddHistoricSymbol(const wchar_t* symbol, const wchar_t* name, const wchar_t* exchange) {
        auto record = histSymbols_->GetSymbolRecord(symbol, true, index_);
        record->SetKeeps(0, true);
        record->StoreIfChanged();
        // The update has no WHERE clause and reaches every row of Symbols, which fits because the
        // fixture stores a single historic symbol. A second one would take over the same name and
        // exchange.
        historic_.Kit()->Execute("UPDATE Symbols SET fld_String_Name = '" + CString(name).ToUtf8() +
                                 "', fld_String_Exchange = '" + CString(exchange).ToUtf8() + "'");
        return record->GetSymbolId();
    }

    // Members are built in this order and destroyed in reverse: the settings exist before the
    // databases, and the two historic table objects are gone before the database they were made
    // over.
    jov::historic::test::FakeHistoricSettings settings_;
    CEODHDDatabaseTables eodhd_;
    CEODHDDatabaseTables fmp_;
    CVDBDatabase historic_;
    std::unique_ptr<CVDBTableSymbols> histSymbols_;
    std::unique_ptr<CVDBTableHistDividends> histDividends_;
    CHistSymbolIndex index_;
};

// The grid with its context menu kept as it was shown.
using ShownMenuGrid = MenuRecordingGrid<CGridDividendPeriod>;

// Each test gets fresh sources and an empty list of sent requests. The grids are locals of the
// tests and so are destroyed before the members their services and maker refer to.
class GridDividendPeriodTest : public ::testing::Test {
  protected:
    // The grid comes back without InitGrid or a source, because the tests differ in both. With
    // withMaker false it receives an empty maker and has to find the tables through the services.
    std::unique_ptr<ShownMenuGrid> MakeGrid(std::int32_t builtFor, bool withMaker = true) {
        // The historic database answers for Yahoo.
        CProviderGridServices services = TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* table) -> CVDBTableBase* {
                // Yahoo's id 1005 gets no table here, so historic rows can reach a grid through
                // the maker alone.
                if (sourceId == CGridDividendPeriod::kEODHD) return sources_.EODHDTable(table);
                return sourceId == CGridDividendPeriod::kFMP ? sources_.FMPTable(table) : nullptr;
            },
            sent_, {{L"Yahoo", 1005}});
        return std::make_unique<ShownMenuGrid>(builtFor, std::move(services),
                                               withMaker ? sources_.Maker() : DividendPeriodCursorMaker());
    }
    // The texts of one column, row by row.
    static std::vector<CString> Column(CGridDividendPeriod& grid, CGridDividendPeriod::Column column) {
        // A column's position depends on the source the grid was built for, so tests name the
        // column and have it looked up here.
        return ColumnTexts(grid, grid.ColumnIndex(column));
    }
    static const GridCellValue& Value(CGridDividendPeriod& grid, std::int32_t row,
                                      CGridDividendPeriod::Column column) {
        // The column must exist in this grid, since a missing one would index outside the row's
        // items. Currency, type and franked are therefore read from grids built for 1037 or 0, not
        // 1031.
        return grid.GetVirtualRow(row)->items[static_cast<size_t>(grid.ColumnIndex(column))].m_value;
    }
    static void FilterText(CGridDividendPeriod& grid, CGridDividendPeriod::Column column,
                           const CString& text) {
        FilterContains(grid, grid.ColumnIndex(column), text);
    }

    CFieldCatalog catalog_;
    DividendSources sources_;
    std::vector<SentRequest> sent_;
};

// The first, a middle and the last day of the month must give the same bounds, both inclusive:
// 45323 to 45351 is 29 days, the length of February in a leap year.
TEST_F(GridDividendPeriodTest, AnyDayOfTheMonthSelectsItsFirstToItsLastDay) {
    for (const std::int32_t day : {kFeb15, kFeb1, kFeb29}) {
        std::int32_t first = 0;
        std::int32_t last = 0;
        CGridDividendPeriod::MonthBounds(day, first, last);
        EXPECT_EQ(first, kFeb1) << day;
        EXPECT_EQ(last, kFeb29) << day;
    }
    std::int32_t first = 0;
    std::int32_t last = 0;
    // December checks the step over the year's end: 45261 to 45291 is 31 days, although the month
    // after it belongs to 2024.
    CGridDividendPeriod::MonthBounds(45291, first, last);  // 31 December 2023
    EXPECT_EQ(first, 45261);
    EXPECT_EQ(last, 45291);
    // The same bounds must reach the maker: a day in mid-month goes in and the query carries the
    // whole month.
    auto grid = MakeGrid(1031);
    grid->InitGrid(false);
    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    EXPECT_EQ(sources_.lastQuery.firstDay, kFeb1);
    EXPECT_EQ(sources_.lastQuery.lastDay, kFeb29);
}

// The grid built for 1031 has three columns fewer, 10 against 13: franked, type and currency. A
// grid built for 0 has the full set.
TEST_F(GridDividendPeriodTest, TheSourceBuiltForFixesTheColumnSet) {
    struct Case {
        std::int32_t builtFor;
        std::int32_t columns;
    } const cases[] = {{1031, 10}, {1037, 13}, {0, 13}};
    for (const Case& c : cases) {
        auto grid = MakeGrid(c.builtFor);
        CGridColumnLayout& layout = grid->GetLayout();
        EXPECT_EQ(layout.GetColumnCount(), c.columns) << c.builtFor;
        const std::int32_t franked = grid->ColumnIndex(CGridDividendPeriod::kFranked);
        if (c.builtFor == 1031) {
            EXPECT_EQ(franked, kNoColumn);
            EXPECT_EQ(grid->ColumnIndex(CGridDividendPeriod::kType), kNoColumn);
            EXPECT_EQ(grid->ColumnIndex(CGridDividendPeriod::kCurrency), kNoColumn);
        } else {
            ASSERT_NE(franked, kNoColumn);
            // A hidden column still has a position and counts among the 13, so its values can be
            // read even though it is not shown.
            EXPECT_TRUE(layout.GetColumn(franked)->m_bHidden);
            EXPECT_EQ(layout.GetColumn(franked)->m_nId, 70003);
        }
        EXPECT_EQ(layout.GetColumn(0)->GetCaption(), CString(L"Symbol"));
        EXPECT_EQ(layout.GetColumn(0)->m_nId, 300605);
    }
}

TEST_F(GridDividendPeriodTest, EODHDRowsOfTheMonthComeWithTheirSymbolsColumns) {
    auto grid = MakeGrid(1037);
    grid->InitGrid(false);
    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    // Two of the four stored EODHD dividends are in February. The check is an ASSERT because the
    // lines below read row 0 directly.
    ASSERT_EQ(grid->GetVirtualRowCount(), 2);
    EXPECT_EQ(Column(*grid, CGridDividendPeriod::kSymbol), (std::vector<CString>{L"KO.US", L"ONL.US"}));
    EXPECT_EQ(Column(*grid, CGridDividendPeriod::kName),
              (std::vector<CString>{L"Coca-Cola", L"O'Neil Corp"}));
    EXPECT_EQ(Column(*grid, CGridDividendPeriod::kCountry), (std::vector<CString>{L"USA", L"USA"}));
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridDividendPeriod::kExDate).Number(), 45336);
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridDividendPeriod::kAmount).Number(), 0.485);
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridDividendPeriod::kAdjusted).Number(), 0.46);
    EXPECT_EQ(*Value(*grid, 0, CGridDividendPeriod::kCurrency).Text(), CString(L"USD"));
    EXPECT_EQ(*Value(*grid, 0, CGridDividendPeriod::kType).Text(), CString(L"Quarterly"));
    // The stored entry has no franked percentage, and the cell then holds the number 0 rather than
    // no number.
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridDividendPeriod::kFranked).Number(), 0.0);
}

TEST_F(GridDividendPeriodTest, WithoutAMakerTheGridReadsTheProvidersTablesAndNoHistoricRows) {
    auto grid = MakeGrid(0, false);
    // InitGrid without an argument does not limit the rows to retrieved symbols: ONL, whose status
    // is empty, is listed below.
    grid->InitGrid();
    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    EXPECT_EQ(Column(*grid, CGridDividendPeriod::kSymbol), (std::vector<CString>{L"KO.US", L"ONL.US"}));
    grid->SetSourceAndMonth(L"FMP", kFeb15);
    EXPECT_EQ(Column(*grid, CGridDividendPeriod::kSymbol), (std::vector<CString>{L"PEP"}));
    grid->SetSourceAndMonth(L"Yahoo", kFeb15);
    EXPECT_EQ(grid->GetVirtualRowCount(), 0);
}

TEST_F(GridDividendPeriodTest, FMPRowsShowNoCurrencyAndHistoricRowsNoCountry) {
    auto fmp = MakeGrid(1037);
    fmp->InitGrid(false);
    fmp->SetSourceAndMonth(L"FMP", kFeb15);
    ASSERT_EQ(fmp->GetVirtualRowCount(), 1);
    EXPECT_EQ(Column(*fmp, CGridDividendPeriod::kName), std::vector<CString>{L"PepsiCo"});
    // The cell must hold an empty text, not lack one, since the result of Text() is dereferenced.
    EXPECT_EQ(*Value(*fmp, 0, CGridDividendPeriod::kCurrency).Text(), CString());
    EXPECT_DOUBLE_EQ(*Value(*fmp, 0, CGridDividendPeriod::kFranked).Number(), 0.0);
    EXPECT_DOUBLE_EQ(*Value(*fmp, 0, CGridDividendPeriod::kAmount).Number(), 1.265);

    auto historic = MakeGrid(0);
    historic->InitGrid(true);
    historic->SetSourceAndMonth(L"Yahoo", kFeb15);
    ASSERT_EQ(historic->GetVirtualRowCount(), 1);
    EXPECT_EQ(Column(*historic, CGridDividendPeriod::kSymbol), std::vector<CString>{L"IBM"});
    EXPECT_EQ(Column(*historic, CGridDividendPeriod::kName),
              std::vector<CString>{L"International Business Machines"});
    EXPECT_EQ(Column(*historic, CGridDividendPeriod::kExchange), std::vector<CString>{L"NYSE"});
    // The database row does hold 'US' in both fields, so these two checks prove that the values
    // are left out on the way to the grid and are not merely absent.
    EXPECT_EQ(*Value(*historic, 0, CGridDividendPeriod::kCountry).Text(), CString());
    EXPECT_EQ(*Value(*historic, 0, CGridDividendPeriod::kCurrency).Text(), CString());
    EXPECT_DOUBLE_EQ(*Value(*historic, 0, CGridDividendPeriod::kFranked).Number(), 12.5);
    EXPECT_DOUBLE_EQ(*Value(*historic, 0, CGridDividendPeriod::kAdjusted).Number(), 1.65);
    EXPECT_EQ(*Value(*historic, 0, CGridDividendPeriod::kType).Text(), CString(L"Cash"));
}

// The historic window turns into a retrievedOnly query, which removes ONL, and into a menu without
// Retrieve. A double click on a row is then reported as not handled.
TEST_F(GridDividendPeriodTest, TheHistoricWindowShowsOnlyRetrievedSymbolsAndOffersNoRetrieve) {
    auto grid = MakeGrid(0);
    grid->InitGrid(true);
    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    EXPECT_TRUE(sources_.lastQuery.retrievedOnly);
    EXPECT_EQ(Column(*grid, CGridDividendPeriod::kSymbol), std::vector<CString>{L"KO.US"});
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)"}));
    grid->SetSelection({{0, 0, 0, 0}});
    EXPECT_FALSE(grid->OnDoubleClick(GridHit::Cell, 0));
    EXPECT_TRUE(sent_.empty());
}

// The filter ignores case, so coca finds Coca-Cola, and an empty text lifts it. Were the text
// pasted into the SQL, O'Neil would break the statement and the second case would match rows
// instead of none.
TEST_F(GridDividendPeriodTest, ATextFilterIsABoundValue) {
    struct Case {
        const wchar_t* text;
        std::vector<CString> symbols;
    } const cases[] = {
        {L"O'Neil", {L"ONL.US"}}, {L"' OR 1=1 --", {}}, {L"coca", {L"KO.US"}}, {L"", {L"KO.US", L"ONL.US"}}};
    for (const Case& c : cases) {
        // A new grid per case keeps one case's filter from narrowing the next.
        auto grid = MakeGrid(1031);
        grid->InitGrid(false);
        grid->SetSourceAndMonth(L"EODHD", kFeb15);
        FilterText(*grid, CGridDividendPeriod::kName, c.text);
        EXPECT_EQ(Column(*grid, CGridDividendPeriod::kSymbol), c.symbols) << CString(c.text).ToUtf8();
    }
}

TEST_F(GridDividendPeriodTest, SortingOnAColumnOrdersByTheProviderColumn) {
    auto grid = MakeGrid(1031);
    grid->InitGrid(false);
    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    grid->Sort(grid->ColumnIndex(CGridDividendPeriod::kSymbol), false, false);
    EXPECT_EQ(Column(*grid, CGridDividendPeriod::kSymbol), (std::vector<CString>{L"ONL.US", L"KO.US"}));
    // Ascending amounts give KO (0.485) before ONL (1.2), the reverse of the order left by the
    // sort above, so a sort without effect would be noticed.
    grid->Sort(grid->ColumnIndex(CGridDividendPeriod::kAmount), true, false);
    EXPECT_EQ(Column(*grid, CGridDividendPeriod::kSymbol), (std::vector<CString>{L"KO.US", L"ONL.US"}));
}

TEST_F(GridDividendPeriodTest, RetrieveSendsOneCloseRequestPerSelectedRowInSelectionOrder) {
    auto grid = MakeGrid(1031);
    grid->InitGrid(false);
    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)", L"Retrieve"}));
    grid->OnContextCommand(CProviderGridCtrl::kRetrieve);
    EXPECT_TRUE(sent_.empty());  // nothing selected
    // The lower row is selected first, so requests sent in row order would fail the checks that
    // follow.
    grid->SetSelection({{1, 0, 1, 0}, {0, 0, 0, 0}});
    grid->OnContextCommand(CProviderGridCtrl::kRetrieve);
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(sent_[0].symbol, CString(L"ONL.US"));
    EXPECT_EQ(sent_[1].symbol, CString(L"KO.US"));
    for (const SentRequest& request : sent_) {
        EXPECT_EQ(request.source, 1031);
        EXPECT_EQ(request.field, 10000);
        EXPECT_EQ(request.code, 1000);
        EXPECT_EQ(request.date, -1);
    }
    // A double click acts on the row it hits, not on the selection: both rows are still selected,
    // yet one request is added, for row 0.
    EXPECT_TRUE(grid->OnDoubleClick(GridHit::Cell, 0));
    ASSERT_EQ(sent_.size(), 3u);
    EXPECT_EQ(sent_[2].symbol, CString(L"KO.US"));
    EXPECT_FALSE(grid->OnDoubleClick(GridHit::Nothing, -1));
    EXPECT_EQ(sent_.size(), 3u);
}

// The grid must stay usable with no rows both before a source is set and after a name that matches
// none, for which the source id is -1.
TEST_F(GridDividendPeriodTest, AnUnknownSourceShowsNoRows) {
    auto grid = MakeGrid(1031);
    grid->InitGrid(false);
    EXPECT_EQ(grid->GetVirtualRowCount(), 0);
    grid->SetSourceAndMonth(L"Nowhere", kFeb15);
    EXPECT_EQ(grid->GetSourceId(), -1);
    EXPECT_EQ(grid->GetVirtualRowCount(), 0);
}

TEST_F(GridDividendPeriodTest, TheStatementCarriesFilterAndStatusOnlyAsBoundValues) {
    auto grid = MakeGrid(0);
    grid->InitGrid(true);
    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    FilterText(*grid, CGridDividendPeriod::kName, L"O'Neil");
    // The cursor is fetched after the filter is set, so that its statement and parameters include
    // the filter. The cast gives access to the database cursor inside.
    auto* cursor = dynamic_cast<CVDBOwnedGridCursor*>(grid->GetCursor());
    ASSERT_NE(cursor, nullptr);
    const CString& statement = cursor->Cursor().GetStatement();
    EXPECT_EQ(statement.Find(L"Neil"), -1) << statement.ToUtf8();
    EXPECT_EQ(statement.Find(L"Retrieved"), -1) << statement.ToUtf8();
    // The month's bounds are written into the statement as whole numbers, while the status is the
    // placeholder ?1. The filter's value follows it in the bound list, in lower case and between
    // percent signs.
    EXPECT_NE(statement.Find(L"Dividends.fld_Date >= 45323 and Dividends.fld_Date <= 45351 and  "
                             L"EODHDSymbols.fldStatus = ?1"),
              -1)
        << statement.ToUtf8();
    std::vector<std::string> bound;
    for (const auto& value : cursor->Cursor().GetParameters()) bound.push_back(value.AsText());
    EXPECT_EQ(bound, (std::vector<std::string>{"Retrieved", "%o'neil%"}));
}

TEST_F(GridDividendPeriodTest, ThePeriodFilterNeedsAJoinAndTakesTheStatusColumnOfItsSymbolsTable) {
    CVDBCursorEODHDDividendPeriodData fmp(sources_.FMPTable(L"Dividends"), sources_.FMPTable(L"FMPSymbols"));
    fmp.SetPeriodFilter(kFeb1, kFeb29, true);
    EXPECT_NE(fmp.GetKeyTerm().Find(L"FMPSymbols.fldStatus = ?1"), -1) << fmp.GetKeyTerm().ToUtf8();
    // A first day of 0 means no period: the term set by the call above is cleared, not kept.
    fmp.SetPeriodFilter(0, kFeb29, true);
    EXPECT_TRUE(fmp.GetKeyTerm().IsEmpty());

    // This cursor reads one table without a symbols join, and the same call with valid days leaves
    // its key term empty.
    CVDBCursor single(sources_.EODHDTable(L"Dividends"), 0);
    single.SetPeriodFilter(kFeb1, kFeb29, false);
    EXPECT_TRUE(single.GetKeyTerm().IsEmpty());

    // The grid's historic numbering of the provider columns; what the table lacks maps to -1.
    const std::pair<int, int> mapped[] = {{2, 1},   {3, 2},   {4, 3},   {5, 4},  {6, 5},   {7, 7},
                                          {8, 9},   {12, 6},  {13, 15}, {14, 8}, {15, 10}, {17, 0},
                                          {19, 14}, {20, 13}, {1, -1},  {18, -1}};
    // Each pair is a grid number and the provider column it must map to, so 2 gives 1 and 17 gives
    // 0. The grid number is printed on failure to show which pair broke.
    for (const auto& [grid, provider] : mapped) EXPECT_EQ(fmp.MapColumn(grid), provider) << grid;
}

// Row 1 is ONL, whose stored entry has neither a paid date nor a franked percentage. Both cells
// must be blank rather than show a zero or the date of day 0.
TEST_F(GridDividendPeriodTest, AZeroDateOrAmountShowsEmpty) {
    auto grid = MakeGrid(1037);
    grid->InitGrid(false);
    grid->SetSourceAndMonth(L"EODHD", kFeb15);
    ASSERT_EQ(grid->GetVirtualRowCount(), 2);
    EXPECT_EQ(grid->GetCellText(1, grid->ColumnIndex(CGridDividendPeriod::kPaidDate)).text, CString());
    EXPECT_EQ(grid->GetCellText(1, grid->ColumnIndex(CGridDividendPeriod::kFranked)).text, CString());
    // The ex-date of the same row must have text, which shows that the blanks above come from the
    // values and not from an unfilled row.
    EXPECT_NE(grid->GetCellText(1, grid->ColumnIndex(CGridDividendPeriod::kExDate)).text, CString());
}

}  // namespace
