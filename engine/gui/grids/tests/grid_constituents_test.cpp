// The index-members grids, headless over a real EODHD database whose Constituents tables were
// written by the EODHD store from an index's fundamentals (Components, HistoricalTickerComponents).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/database/grid_cursor_source.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_index_members.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "engine/gui/grids/grid_eodhd_constituents.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;

constexpr std::int32_t kEnronStart = 20883;  // 4 March 1957
constexpr std::int32_t kEnronEnd = 37224;    // 29 November 2001
constexpr std::int32_t kMicrosoftStart = 34486;

class GridConstituentsTest : public ::testing::Test, EODHDTableSets {
  protected:
    GridConstituentsTest() {
        const std::string index = ReadFixture("fundamentals_index.json");
        Store(index, L"GSPC.INDX");
        // Another index with one other member: the key keeps each index's own.
        Store(EditedText(index, "\"Code\": \"MSFT\"", "\"Code\": \"NVDA\""), L"NDX.INDX");
    }

    template <class Grid>
    std::unique_ptr<MenuRecordingGrid<Grid>> MakeGrid() {
        auto grid = std::make_unique<MenuRecordingGrid<Grid>>(TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* table) -> CVDBTableBase* {
                return sourceId == 1031 && updaterRunning_ ? eodhd_.Table(table) : nullptr;
            },
            sent_));
        grid->InitGrid();
        return grid;
    }
    template <class Grid>
    std::vector<CString> Column(Grid& grid, typename Grid::Column column) {
        return ColumnTexts(grid, grid.ColumnIndex(column));
    }
    static const CString& Statement(CProviderGridCtrl& grid) { return OwnedCursorOf(grid).GetStatement(); }

    CFieldCatalog catalog_;
    CEODHDDatabaseTables eodhd_{TestDatabasePath("h2_eodhd2"), 4, 1031};
    bool updaterRunning_ = true;
    std::vector<SentRequest> sent_;

  private:
    void Store(const std::string& text, const CString& indexSymbol) {
        ParsedAnswer answer(text);
        auto root = answer.Root();
        CEODHDData_Fundamentals document(root.get());
        StoreComponents(document, indexSymbol, eodhd_.Table(L"Constituents"));
        StoreHistoricComponents(document, indexSymbol, eodhd_.Table(L"Constituents_Historic"));
    }
};

TEST_F(GridConstituentsTest, TheColumnsComeFromTheCatalogue) {
    struct Case {
        std::vector<const wchar_t*> captions;
        std::vector<std::int32_t> widths;
        std::vector<std::int32_t> fields;
    };
    const auto check = [](CProviderGridCtrl& grid, const Case& expected) {
        CGridColumnLayout& layout = grid.GetLayout();
        ASSERT_EQ(layout.GetColumnCount(), static_cast<std::int32_t>(expected.captions.size()));
        for (std::int32_t n = 0; n < layout.GetColumnCount(); ++n) {
            const CGridColumnInfo* column = layout.GetColumn(n);
            EXPECT_EQ(column->GetCaption(), CString(expected.captions[static_cast<size_t>(n)])) << n;
            EXPECT_EQ(column->m_nWidth, expected.widths[static_cast<size_t>(n)]) << n;
            EXPECT_EQ(column->CursorField(), expected.fields[static_cast<size_t>(n)]) << n;
        }
    };
    auto current = MakeGrid<CGridEODHDConstits>();
    check(*current, {{L"Symbol", L"Name", L"Sector", L"Industry"}, {80, 140, 140, 140}, {1, 2, 3, 4}});
    auto historic = MakeGrid<CGridEODHDConstitsHist>();
    check(*historic, {{L"Symbol", L"Name", L"Start Date", L"End Date", L"Is Active", L"Is Delisted"},
                      {80, 140, 80, 80, 80, 80},
                      {1, 2, 3, 4, 5, 6}});
    EXPECT_EQ(
        historic->GetLayout().GetColumn(historic->ColumnIndex(CGridEODHDConstitsHist::kEndDate))->m_nFormat,
        110);
    EXPECT_EQ(
        historic->GetLayout().GetColumn(historic->ColumnIndex(CGridEODHDConstitsHist::kIsActive))->m_nFormat,
        101);
}

TEST_F(GridConstituentsTest, AnIndexShowsItsMembersBySymbolAndAnyOtherSymbolNone) {
    auto grid = MakeGrid<CGridEODHDConstits>();
    EXPECT_EQ(grid->GetVirtualRowCount(), 0);
    grid->SetSourceAndSymbol(L"EODHD", L"GSPC.INDX");
    EXPECT_EQ(Column(*grid, CGridEODHDConstits::kSymbol),
              (std::vector<CString>{L"AAPL.US", L"AMZN.US", L"MSFT.US"}));
    EXPECT_EQ(Column(*grid, CGridEODHDConstits::kName),
              (std::vector<CString>{L"Apple Inc", L"Amazon.com Inc", L"Microsoft Corporation"}));
    EXPECT_EQ(Column(*grid, CGridEODHDConstits::kSector),
              (std::vector<CString>{L"Technology", L"Consumer Cyclical", L"Technology"}));
    EXPECT_EQ(
        Column(*grid, CGridEODHDConstits::kIndustry),
        (std::vector<CString>{L"Consumer Electronics", L"Internet Retail", L"Software - Infrastructure"}));
    // The index symbol is a bound value; the members come in their symbols' order.
    EXPECT_EQ(Statement(*grid),
              CString(L"select * from Constituents WHERE IndexSymbol = ?1 order by Symbol asc"));
    grid->SetSourceAndSymbol(L"EODHD", L"NDX.INDX");
    EXPECT_EQ(Column(*grid, CGridEODHDConstits::kSymbol),
              (std::vector<CString>{L"AAPL.US", L"AMZN.US", L"NVDA.US"}));

    // A share, no symbol, a source the engine does not know, the updater not running: no rows.
    struct Case {
        const wchar_t* source;
        const wchar_t* symbol;
        bool running;
    } const empty[] = {{L"EODHD", L"AAPL.US", true},
                       {L"EODHD", L"", true},
                       {L"Nowhere", L"GSPC.INDX", true},
                       {L"EODHD", L"GSPC.INDX", false}};
    for (const Case& c : empty) {
        updaterRunning_ = c.running;
        grid->SetSourceAndSymbol(c.source, c.symbol);
        EXPECT_EQ(grid->GetVirtualRowCount(), 0)
            << CString(c.source).ToUtf8() << " " << CString(c.symbol).ToUtf8();
    }
}

TEST_F(GridConstituentsTest, APastMemberShowsNoUnderIsActiveWithItsEndDate) {
    auto grid = MakeGrid<CGridEODHDConstitsHist>();
    grid->SetSourceAndSymbol(L"EODHD", L"GSPC.INDX");
    ASSERT_EQ(Column(*grid, CGridEODHDConstitsHist::kSymbol),
              (std::vector<CString>{L"ENRNQ.US", L"MSFT.US"}));
    EXPECT_EQ(Statement(*grid),
              CString(L"select * from Constituents_Historic WHERE IndexSymbol = ?1 order by Symbol asc"));
    EXPECT_EQ(Column(*grid, CGridEODHDConstitsHist::kName),
              (std::vector<CString>{L"Enron Corp", L"Microsoft Corporation"}));
    EXPECT_EQ(Column(*grid, CGridEODHDConstitsHist::kIsActive), (std::vector<CString>{L"No", L"Yes"}));
    EXPECT_EQ(Column(*grid, CGridEODHDConstitsHist::kIsDelisted), (std::vector<CString>{L"Yes", L"No"}));
    const auto number = [&](std::int32_t row, CGridEODHDConstitsHist::Column column) {
        const GridCellValue& value =
            grid->GetVirtualRow(row)->items[static_cast<size_t>(grid->ColumnIndex(column))].m_value;
        return value.Number() ? *value.Number() : -1.0;
    };
    EXPECT_EQ(number(0, CGridEODHDConstitsHist::kStartDate), kEnronStart);
    EXPECT_EQ(number(0, CGridEODHDConstitsHist::kEndDate), kEnronEnd);
    EXPECT_EQ(number(1, CGridEODHDConstitsHist::kStartDate), kMicrosoftStart);
    EXPECT_EQ(number(1, CGridEODHDConstitsHist::kEndDate), 0);
    // A stored end date of 0 (still a member) shows empty; a real one shows the day.
    const std::vector<CString> endDates = Column(*grid, CGridEODHDConstitsHist::kEndDate);
    EXPECT_NE(endDates[0], CString());
    EXPECT_EQ(endDates[1], CString());
}

TEST_F(GridConstituentsTest, SortingByNameRerunsTheQueryAndKeepsTheRowCount) {
    auto grid = MakeGrid<CGridEODHDConstits>();
    grid->SetSourceAndSymbol(L"EODHD", L"GSPC.INDX");
    const std::int32_t name = grid->ColumnIndex(CGridEODHDConstits::kName);
    grid->Sort(name, false, false);
    EXPECT_EQ(grid->GetVirtualRowCount(), 3);
    EXPECT_EQ(Column(*grid, CGridEODHDConstits::kSymbol),
              (std::vector<CString>{L"MSFT.US", L"AAPL.US", L"AMZN.US"}));
    EXPECT_NE(Statement(*grid).Find(L" order by Name desc"), -1) << Statement(*grid).ToUtf8();
    grid->Sort(name, true, false);
    EXPECT_EQ(Column(*grid, CGridEODHDConstits::kSymbol),
              (std::vector<CString>{L"AMZN.US", L"AAPL.US", L"MSFT.US"}));
}

TEST_F(GridConstituentsTest, ASectorFilterNarrowsTheMembersAsABoundValue) {
    struct Case {
        const wchar_t* text;
        std::vector<CString> symbols;
    } const cases[] = {{L"techno", {L"AAPL.US", L"MSFT.US"}},
                       {L"CYCLICAL", {L"AMZN.US"}},
                       {L"' OR 1=1 --", {}},
                       {L"", {L"AAPL.US", L"AMZN.US", L"MSFT.US"}}};
    for (const Case& c : cases) {
        auto grid = MakeGrid<CGridEODHDConstits>();
        grid->SetSourceAndSymbol(L"EODHD", L"GSPC.INDX");
        FilterContains(*grid, grid->ColumnIndex(CGridEODHDConstits::kSector), c.text);
        EXPECT_EQ(grid->GetVirtualRowCount(), static_cast<std::int32_t>(c.symbols.size()));
        EXPECT_EQ(Column(*grid, CGridEODHDConstits::kSymbol), c.symbols) << CString(c.text).ToUtf8();
        EXPECT_EQ(Statement(*grid).Find(L"OR 1=1"), -1) << Statement(*grid).ToUtf8();
    }
}

TEST_F(GridConstituentsTest, TheMenuOnlyCopiesAndADoubleClickSendsNothing) {
    auto current = MakeGrid<CGridEODHDConstits>();
    auto historic = MakeGrid<CGridEODHDConstitsHist>();
    const auto check = [this](auto& grid) {
        grid.SetSourceAndSymbol(L"EODHD", L"GSPC.INDX");
        EXPECT_EQ(grid.MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)"}));
        grid.SetSelection({{0, 0, 0, 0}});
        grid.OnContextCommand(CProviderGridCtrl::kRetrieve);
        EXPECT_FALSE(grid.OnDoubleClick(GridHit::Cell, 0));
        EXPECT_TRUE(sent_.empty());
    };
    check(*current);
    check(*historic);
}

}  // namespace
