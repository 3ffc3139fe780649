// The bulk day grid, headless over real EODHD and FMP database files whose Bulk_Historic was
// written through the providers' bulk stores from their bulk end-of-day answers.

#include "engine/gui/grids/grid_bulk_day.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "engine/core/json_item.h"
#include "engine/database/cursor_bulk.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_statistics_and_bulk.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/model/bars/historic_bar_parse.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/data/fmp_symbols.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;

constexpr std::int32_t kFriday = 45296;  // 5 January 2024
constexpr std::int32_t kSaturday = 45297;
constexpr std::int32_t kSunday = 45298;
constexpr std::int32_t kMonday = 45299;

std::string ReadFMPFixture(const char* name) {
    std::ifstream in(std::string(JOV_TEST_DATA_DIR) + "/fmp/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Both providers' databases with their bulk days stored as the updaters store them, and the
// symbols tables of all but the symbol the EODHD file adds unknown (MISS.US).
class BulkSources : ProviderTableSets {
  public:
    BulkSources()
        : eodhd_(TestDatabasePath("h2_eodhd2"), 4, CGridEODHDPeriod::kEODHD),
          fmp_(TestDatabasePath("h2_fmp2"), 5, CGridEODHDPeriod::kFMP) {
        ParsedAnswer answer(ReadFixture("bulk_eod_us.json"));
        CHistoricBulkStore eodhdStore(eodhd_.Table(L"Bulk_Historic"));
        for (rapidjson::Value& element : answer.document.GetArray())
            EXPECT_TRUE(eodhdStore.Store(CEODHDData_HistoricBulk(std::make_unique<CJsonItem>(&element))));
        StoreSymbolTexts(LoadEODHDSymbolRecord(eodhd_.Table(L"EODHDSymbols"), L"AAA.US", true, found_),
                         {{1, L"AAA Corp"}, {2, L"USA"}, {3, L"NYSE"}});
        StoreSymbolTexts(LoadEODHDSymbolRecord(eodhd_.Table(L"EODHDSymbols"), L"ZRO.US", true, found_),
                         {{1, L"Zero Open Inc"}, {2, L"USA"}, {3, L"NASDAQ"}});

        StoreFMPBulkFile(ReadFMPFixture("batch_eod_prices_20240105.csv"));
        StoreSymbolTexts(LoadFMPSymbolRecord(fmp_.Table(L"FMPSymbols"), L"AAA", true, found_),
                         {{1, L"AAA Corporation"}, {2, L"New York Stock Exchange"}, {16, L"US"}});
    }

    // The tables the running updaters would hand out; none while "stopped".
    CVDBTableBase* Table(std::int32_t sourceId, const wchar_t* name) const {
        if (stopped) return nullptr;
        if (sourceId == CGridEODHDPeriod::kEODHD) return eodhd_.Table(name);
        if (sourceId == CGridEODHDPeriod::kFMP) return fmp_.Table(name);
        return nullptr;
    }

    bool stopped = false;

  private:
    // The lines of FMP's bulk file after its header, each stored as the FMP updater stores it.
    void StoreFMPBulkFile(const std::string& text) {
        CHistoricBulkStore store(fmp_.Table(L"Bulk_Historic"));
        std::string_view rest(text);
        rest.remove_prefix(rest.find('\n') + 1);
        while (!rest.empty()) {
            const std::string_view line = rest.substr(0, rest.find('\n'));
            rest.remove_prefix(std::min(rest.size(), line.size() + 1));
            const auto bar = ParseHistoricBarLine(line, kCsvLayoutFmpBulk);
            ASSERT_TRUE(bar && bar->day > 0) << line;
            bool added = false;
            EXPECT_TRUE(store.StoreFMP(bar->symbol, *bar, added));
        }
    }

    CEODHDDatabaseTables eodhd_;
    CEODHDDatabaseTables fmp_;
    bool found_ = false;
};

// The grid with the context menu it showed kept.
using ShownMenuGrid = MenuRecordingGrid<CGridEODHDPeriod>;

class GridBulkDayTest : public ::testing::Test {
  protected:
    std::unique_ptr<ShownMenuGrid> MakeGrid(std::int32_t builtFor) {
        auto grid = std::make_unique<ShownMenuGrid>(builtFor,
                                                    TestServices(
                                                        catalog_,
                                                        [this](std::int32_t sourceId, const wchar_t* table) {
                                                            return sources_.Table(sourceId, table);
                                                        },
                                                        sent_));
        grid->InitGrid();
        return grid;
    }
    static std::vector<CString> Column(CGridEODHDPeriod& grid, CGridEODHDPeriod::Column column) {
        return ColumnTexts(grid, grid.ColumnIndex(column));
    }
    static CString Text(CGridEODHDPeriod& grid, std::int32_t row, CGridEODHDPeriod::Column column) {
        return grid.GetCellText(row, grid.ColumnIndex(column)).text;
    }
    static const GridCellValue& Value(CGridEODHDPeriod& grid, std::int32_t row,
                                      CGridEODHDPeriod::Column column) {
        return grid.GetVirtualRow(row)->items[static_cast<size_t>(grid.ColumnIndex(column))].m_value;
    }
    static const CVDBCursor& Cursor(CGridEODHDPeriod& grid) { return OwnedCursorOf(grid); }

    CFieldCatalog catalog_;
    BulkSources sources_;
    std::vector<SentRequest> sent_;
};

TEST_F(GridBulkDayTest, TheSourceBuiltForFixesTheColumnSet) {
    struct Case {
        std::int32_t builtFor;
        std::int32_t columns;
    } const cases[] = {{1031, 23}, {1037, 13}, {0, 13}};
    for (const Case& c : cases) {
        auto grid = MakeGrid(c.builtFor);
        CGridColumnLayout& layout = grid->GetLayout();
        ASSERT_EQ(layout.GetColumnCount(), c.columns) << c.builtFor;
        EXPECT_EQ(layout.GetColumn(0)->GetCaption(), CString(L"Symbol"));
        EXPECT_TRUE(layout.GetColumn(0)->m_bFixed);
        const std::int32_t percent = grid->ColumnIndex(CGridEODHDPeriod::kChangePercent);
        EXPECT_EQ(layout.GetColumn(percent)->GetCaption(), CString(L"Change %"));
        EXPECT_EQ(layout.GetColumn(percent)->m_nFormat, 112);
        EXPECT_EQ(layout.GetColumn(grid->ColumnIndex(CGridEODHDPeriod::kDiffAdjUnadj))->m_nId, 300707);
        const std::int32_t beta = grid->ColumnIndex(CGridEODHDPeriod::kBeta);
        if (c.builtFor == 1031) {
            ASSERT_EQ(beta, 22);
            EXPECT_EQ(layout.GetColumn(beta)->m_nId, 300717);
            EXPECT_EQ(layout.GetColumn(grid->ColumnIndex(CGridEODHDPeriod::kType))->m_nFormat, 101);
        } else {
            EXPECT_EQ(beta, kNoColumn);
            EXPECT_EQ(grid->ColumnIndex(CGridEODHDPeriod::kMarketCap), kNoColumn);
        }
    }
}

TEST_F(GridBulkDayTest, AWeekendDayShowsTheFridayBefore) {
    for (const std::int32_t day : {kSaturday, kSunday, kFriday}) {
        auto grid = MakeGrid(1031);
        grid->SetSourceAndDay(L"EODHD", day);
        EXPECT_EQ(grid->GetDay(), kFriday) << day;
        EXPECT_EQ(Column(*grid, CGridEODHDPeriod::kSymbol),
                  (std::vector<CString>{L"AAA.US", L"MISS.US", L"ZRO.US"}))
            << day;
    }
    EXPECT_EQ(CGridEODHDPeriod::WeekdayOnOrBefore(kMonday), kMonday);
    EXPECT_EQ(CGridEODHDPeriod::WeekdayOnOrBefore(kFriday - 1), kFriday - 1);
}

TEST_F(GridBulkDayTest, TheChangeColumnsComeFromTheTablesComputedColumns) {
    auto grid = MakeGrid(1031);
    grid->SetSourceAndDay(L"EODHD", kFriday);
    ASSERT_EQ(grid->GetVirtualRowCount(), 3);
    // AAA.US: open 10, close 11, adjusted 10.9.
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridEODHDPeriod::kChange).Number(), 1.0);
    EXPECT_EQ(Text(*grid, 0, CGridEODHDPeriod::kChange), CString(L"1.000"));
    EXPECT_EQ(Text(*grid, 0, CGridEODHDPeriod::kChangePercent), CString(L"10.00%"));
    EXPECT_NEAR(*Value(*grid, 0, CGridEODHDPeriod::kDiffAdjUnadj).Number(), -0.1, 1e-9);
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridEODHDPeriod::kOpen).Number(), 10.0);
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridEODHDPeriod::kHigh).Number(), 11.5);
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridEODHDPeriod::kLow).Number(), 9.8);
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridEODHDPeriod::kAdjustedClose).Number(), 10.9);
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridEODHDPeriod::kVolume).Number(), 120000.0);
    // The EODHD-only figures of the same row.
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridEODHDPeriod::kMarketCap).Number(), 5000000000.0);
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridEODHDPeriod::kEMA200).Number(), 9.9);
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridEODHDPeriod::kLow250).Number(), 8.1);
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridEODHDPeriod::kAveVol200).Number(), 99000.0);
    EXPECT_DOUBLE_EQ(*Value(*grid, 0, CGridEODHDPeriod::kBeta).Number(), 1.12);
    EXPECT_EQ(*Value(*grid, 0, CGridEODHDPeriod::kType).Text(), CString(L"Common Stock"));
    // ZRO.US opened at 0: no percent, the change still close - open.
    EXPECT_DOUBLE_EQ(*Value(*grid, 2, CGridEODHDPeriod::kChangePercent).Number(), 0.0);
    EXPECT_EQ(Text(*grid, 2, CGridEODHDPeriod::kChangePercent), CString());
    EXPECT_DOUBLE_EQ(*Value(*grid, 2, CGridEODHDPeriod::kChange).Number(), 5.5);
}

TEST_F(GridBulkDayTest, ASymbolMissingFromTheSymbolsTableShowsWithoutName) {
    auto grid = MakeGrid(1031);
    grid->SetSourceAndDay(L"EODHD", kFriday);
    EXPECT_EQ(Column(*grid, CGridEODHDPeriod::kName),
              (std::vector<CString>{L"AAA Corp", L"", L"Zero Open Inc"}));
    EXPECT_EQ(Column(*grid, CGridEODHDPeriod::kExchange), (std::vector<CString>{L"NYSE", L"", L"NASDAQ"}));
    EXPECT_EQ(Column(*grid, CGridEODHDPeriod::kCountry), (std::vector<CString>{L"USA", L"", L"USA"}));
    EXPECT_EQ(Text(*grid, 1, CGridEODHDPeriod::kClose), CString(L"19.000"));

    auto fmp = MakeGrid(1037);
    fmp->SetSourceAndDay(L"FMP", kFriday);
    EXPECT_EQ(Column(*fmp, CGridEODHDPeriod::kSymbol), (std::vector<CString>{L"AAA", L"ZRO"}));
    EXPECT_EQ(Column(*fmp, CGridEODHDPeriod::kName), (std::vector<CString>{L"AAA Corporation", L""}));
    EXPECT_EQ(Column(*fmp, CGridEODHDPeriod::kCountry), (std::vector<CString>{L"US", L""}));
    // The file's close and adjusted close (11 and 10.9) as the EODHD row of the same prices shows them.
    EXPECT_EQ(Text(*fmp, 0, CGridEODHDPeriod::kChangePercent), CString(L"10.00%"));
    EXPECT_DOUBLE_EQ(*Value(*fmp, 0, CGridEODHDPeriod::kClose).Number(), 11.0);
    EXPECT_DOUBLE_EQ(*Value(*fmp, 0, CGridEODHDPeriod::kAdjustedClose).Number(), 10.9);
    EXPECT_NEAR(*Value(*fmp, 0, CGridEODHDPeriod::kDiffAdjUnadj).Number(), -0.1, 1e-9);
}

TEST_F(GridBulkDayTest, SortingByChangePercentRunsTheQueryOrderedByIt) {
    auto grid = MakeGrid(1031);
    grid->SetSourceAndDay(L"EODHD", kFriday);
    const std::int32_t percent = grid->ColumnIndex(CGridEODHDPeriod::kChangePercent);
    grid->Sort(percent, true, false);
    EXPECT_EQ(Column(*grid, CGridEODHDPeriod::kSymbol),
              (std::vector<CString>{L"MISS.US", L"ZRO.US", L"AAA.US"}));
    const CString order = L" order by calc_ChangePercent asc";
    EXPECT_EQ(Cursor(*grid).GetStatement().Right(order.GetLength()), order);
    grid->Sort(percent, false, false);
    EXPECT_EQ(Column(*grid, CGridEODHDPeriod::kSymbol),
              (std::vector<CString>{L"AAA.US", L"ZRO.US", L"MISS.US"}));
    // The sort rebuilds the cursor, so the row count follows a result that changed meanwhile.
    grid->SetSourceAndDay(L"EODHD", 0);
    EXPECT_EQ(grid->GetVirtualRowCount(), 4);
    grid->Sort(percent, true, false);
    EXPECT_EQ(grid->GetVirtualRowCount(), 4);
    EXPECT_EQ(Column(*grid, CGridEODHDPeriod::kSymbol),
              (std::vector<CString>{L"MISS.US", L"ZRO.US", L"AAA.US", L"AAA.US"}));
}

TEST_F(GridBulkDayTest, RetrieveAsksTheGridsProviderForTheSelectedSymbols) {
    // The FMP grid reads FMP's tables and retrieves from FMP whatever known source it is given.
    for (const wchar_t* sourceName : {L"FMP", L"EODHD"}) {
        sent_.clear();
        auto grid = MakeGrid(1037);
        grid->SetSourceAndDay(sourceName, kFriday);
        ASSERT_EQ(Column(*grid, CGridEODHDPeriod::kSymbol), (std::vector<CString>{L"AAA", L"ZRO"}));
        EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)", L"Retrieve"}));
        grid->SetSelection({{1, 0, 1, 0}, {0, 0, 0, 0}});
        grid->OnContextCommand(CProviderGridCtrl::kRetrieve);
        EXPECT_TRUE(grid->OnDoubleClick(GridHit::Cell, 1));
        ASSERT_EQ(sent_.size(), 3u);
        EXPECT_EQ(sent_[0].symbol, CString(L"ZRO"));
        EXPECT_EQ(sent_[1].symbol, CString(L"AAA"));
        EXPECT_EQ(sent_[2].symbol, CString(L"ZRO"));
        for (const SentRequest& request : sent_) {
            EXPECT_EQ(request.source, 1037);
            EXPECT_EQ(request.field, 10000);
            EXPECT_EQ(request.code, 1000);
            EXPECT_EQ(request.date, -1);
        }
    }
}

TEST_F(GridBulkDayTest, NoRowsWithoutHistoricalsOrARunningUpdater) {
    auto unknown = MakeGrid(1031);
    EXPECT_EQ(unknown->GetVirtualRowCount(), 0);
    unknown->SetSourceAndDay(L"Nowhere", kFriday);
    EXPECT_EQ(unknown->GetVirtualRowCount(), 0);
    EXPECT_EQ(unknown->GetSourceId(), 1031);

    sources_.stopped = true;
    auto stopped = MakeGrid(1031);
    stopped->SetSourceAndDay(L"EODHD", kFriday);
    EXPECT_EQ(stopped->GetVirtualRowCount(), 0);
    // A grid built for neither provider has no bulk table to read.
    sources_.stopped = false;
    auto other = MakeGrid(0);
    other->SetSourceAndDay(L"EODHD", kFriday);
    EXPECT_EQ(other->GetVirtualRowCount(), 0);
}

TEST_F(GridBulkDayTest, ADayOfZeroListsEveryDay) {
    auto grid = MakeGrid(1031);
    grid->SetSourceAndDay(L"EODHD", 0);
    EXPECT_EQ(grid->GetDay(), 0);
    EXPECT_EQ(Column(*grid, CGridEODHDPeriod::kSymbol),
              (std::vector<CString>{L"AAA.US", L"AAA.US", L"MISS.US", L"ZRO.US"}));
    EXPECT_EQ(Cursor(*grid).GetStatement().Find(L"WHERE"), -1) << Cursor(*grid).GetStatement().ToUtf8();
}

TEST_F(GridBulkDayTest, TheStatementJoinsTheSymbolsAndBindsFilterTexts) {
    auto grid = MakeGrid(1031);
    grid->SetSourceAndDay(L"EODHD", kFriday);
    const CString& statement = Cursor(*grid).GetStatement();
    EXPECT_NE(statement.Find(
                  L" left outer join EODHDSymbols on Bulk_Historic.fld_Symbol =EODHDSymbols.fldSymbolKey "
                  L"WHERE Bulk_Historic.fld_Date = 45296 order by fld_Symbol asc"),
              -1)
        << statement.ToUtf8();
    struct Case {
        const wchar_t* text;
        std::vector<CString> symbols;
    } const cases[] = {
        {L"' OR 1=1 --", {}}, {L"zero", {L"ZRO.US"}}, {L"", {L"AAA.US", L"MISS.US", L"ZRO.US"}}};
    for (const Case& c : cases) {
        CGridColumnInfo* name = grid->GetLayout().GetColumn(grid->ColumnIndex(CGridEODHDPeriod::kName));
        name->m_filter.text = c.text;
        name->m_filter.textMode = CGridColumnFilterInfo::kContains;
        grid->BuildFilterList();
        EXPECT_EQ(Column(*grid, CGridEODHDPeriod::kSymbol), c.symbols) << CString(c.text).ToUtf8();
        EXPECT_EQ(Cursor(*grid).GetStatement().Find(L"OR 1=1"), -1);
    }
}

TEST_F(GridBulkDayTest, ACursorWithoutTablesHasNoStatement) {
    CVDBCursorEODHDHistoricBulk none(nullptr, nullptr);
    none.SetKeyRange(kFriday);
    none.Open(nullptr, nullptr, false);
    EXPECT_FALSE(none.HasResult());
    EXPECT_TRUE(none.GetStatement().IsEmpty());

    CVDBCursorEODHDHistoricBulk unjoined(sources_.Table(1031, L"Bulk_Historic"), nullptr);
    unjoined.SetKeyRange(kFriday);
    unjoined.Open(nullptr, nullptr, false);
    EXPECT_EQ(unjoined.GetRowCount(), 3);
    EXPECT_EQ(unjoined.GetStatement().Find(L"join"), -1) << unjoined.GetStatement().ToUtf8();
    EXPECT_EQ(unjoined.GetStatement().Find(L"order by"), -1) << unjoined.GetStatement().ToUtf8();
    unjoined.SetKeyRange(0);
    EXPECT_TRUE(unjoined.GetKeyTerm().IsEmpty());
}

}  // namespace
