// The historic bar grids over a real Yahoo historic database written through its store from
// Yahoo chart answers: a symbol's daily, weekly and monthly bars with their columns and order,
// the cells of negative changes, the cases that show no rows, every symbol's bars of one day,
// week or month, and the list of the stored symbols that drives the historic view.

#include "engine/gui/localviews/grid_historic_bars.h"
#include "engine/gui/localviews/grid_hist_symbol_list.h"
#include "engine/gui/localviews/tests/yahoo_historic_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "common/grid/grid_cell_value.h"
#include "common/grid/grid_column_layout.h"
#include "engine/core/date_helpers.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/settings/global_options.h"
#include "tests/support/test_home.h"

namespace {

using namespace jov::localviews::test;

// OLE day numbers of 2024.
constexpr std::int32_t kFeb12 = 45334;
constexpr std::int32_t kFeb19 = 45341;
constexpr std::int32_t kFeb26 = 45348;
constexpr std::int32_t kFeb28 = 45350;
constexpr std::int32_t kMar1 = 45352;
constexpr std::int32_t kMar2 = 45353;
constexpr std::int32_t kMar3 = 45354;
constexpr std::int32_t kMar31 = 45382;

// Rows of the column tables.
constexpr size_t kDateRow = 0;
constexpr size_t kCloseRow = 2;
constexpr size_t kChangeRow = 7;
constexpr size_t kPeriodSymbolRow = 0;
constexpr size_t kPeriodNameRow = 1;
constexpr size_t kPeriodCloseRow = 4;

using Texts = std::vector<std::string>;

Texts ColumnTexts(CjovBCGPGridCtrl& grid, std::int32_t column) {
    Texts texts;
    for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row)
        texts.push_back(grid.GetCellText(row, column).text.ToUtf8());
    return texts;
}

class HistoricBarGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options_.Initialize();
        SetGlobalOptions(&options_);
        // The same answers stored for a second symbol, added after IBM, give the period grid two
        // rows a day that the symbol order sorts; TEST's bars end before IBM's begin.
        for (const wchar_t* symbol : {L"IBM", L"HPQ"}) store_.StoreIbmAnswers(store_.Yahoo(), kYahoo, symbol);
        store_.Store(L"TEST", "yahoo/chart_test_daily.json", kDaily);
        ASSERT_TRUE(std::filesystem::exists(jov::test::TestHome() / "data" / "h2_yahoo.jov2db1"));
    }
    void TearDown() override { SetGlobalOptions(nullptr); }

    CProviderGridServices Services() { return store_.Services(); }

    std::unique_ptr<CGridHistoric> MakeBars(const CString& source, const CString& symbol, wchar_t letter) {
        auto grid = std::make_unique<CGridHistoric>(Services());
        grid->InitGrid();
        EXPECT_EQ(grid->GetVirtualRowCount(), 0);
        grid->SetSourceSymbolAndPeriod(source, symbol, letter);
        return grid;
    }
    std::unique_ptr<CGridHistoricPeriod> MakePeriod(std::int32_t day, wchar_t letter) {
        auto grid = std::make_unique<CGridHistoricPeriod>(Services());
        grid->InitGrid();
        EXPECT_EQ(grid->GetVirtualRowCount(), 0);
        grid->SetSourceDateAndPeriod(L"YAHOO", day, letter);
        return grid;
    }
    // The day numbers a grid's date column holds, row by row.
    static std::vector<std::int32_t> Days(CGridHistoric& grid) {
        std::vector<std::int32_t> days;
        const std::int32_t column = grid.ColumnIndex(kDateRow);
        for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row) {
            const double* day = grid.GetVirtualRow(row)->items[static_cast<size_t>(column)].m_value.Number();
            days.push_back(day ? static_cast<std::int32_t>(*day) : 0);
        }
        return days;
    }

    CGlobalOptions options_;
    YahooHistoricStore store_;
};

// 101 catalogue columns of width 80 in the bar table's order: "Date" first and fixed, the last
// nine hidden; each column sorts and filters on a stored column; the kinds are the catalogue's.
TEST_F(HistoricBarGridTest, BarGridHasItsHundredAndOneColumns) {
    CGridHistoric grid(Services());
    CGridColumnLayout& layout = grid.GetLayout();
    ASSERT_EQ(layout.GetColumnCount(), CGridHistoric::kColumnCount);
    const std::vector<std::int32_t> firstIds = {10005, 10001, 10000, 10003, 10002, 10004, 10007, 10006};
    for (size_t n = 0; n < firstIds.size(); ++n)
        EXPECT_EQ(layout.GetColumn(grid.ColumnIndex(n))->m_nId, firstIds[n]) << n;
    EXPECT_EQ(layout.GetColumn(grid.ColumnIndex(100))->m_nId, 10179);
    EXPECT_EQ(layout.GetColumn(0)->GetCaption(), CString(L"Date"));
    EXPECT_TRUE(layout.GetColumn(0)->m_bFixed);
    for (std::int32_t c = 0; c < CGridHistoric::kColumnCount; ++c) {
        SCOPED_TRACE(c);
        const CGridColumnInfo& column = *layout.GetColumn(c);
        EXPECT_EQ(column.m_nWidth, 80);
        EXPECT_TRUE(column.IsFieldColumn());
        EXPECT_EQ(column.m_bHidden, c >= CGridHistoric::kColumnCount - CGridHistoric::kHiddenColumnCount);
        EXPECT_EQ(column.m_bFixed, c == 0);
        EXPECT_GE(column.CursorField(), 2);
        EXPECT_LT(column.CursorField(), 110);
        const std::int32_t id = column.m_nId;
        const std::int32_t kind = id == 10005                                 ? 110
                                  : id == 10007                               ? 112
                                  : id == 10006 || id == 10086 || id == 10088 ? 106
                                                                              : 102;
        EXPECT_EQ(column.m_nFormat, kind) << id;
    }
    // Stochastic Fast %D and Full %K read one stored column.
    EXPECT_EQ(layout.GetColumn(grid.ColumnIndex(42))->CursorField(),
              layout.GetColumn(grid.ColumnIndex(45))->CursorField());
}

// The daily bars list newest first; a sort by Date ascending lists the oldest first; the closes
// are the answer's.
TEST_F(HistoricBarGridTest, DailyBarsListNewestFirstUntilSortedByDate) {
    std::unique_ptr<CGridHistoric> grid = MakeBars(L"YAHOO", L"IBM", L'D');
    const Texts newestFirst = {"01-Mar-24", "29-Feb-24", "28-Feb-24", "27-Feb-24", "26-Feb-24"};
    EXPECT_EQ(ColumnTexts(*grid, grid->ColumnIndex(kDateRow)), newestFirst);
    EXPECT_EQ(ColumnTexts(*grid, grid->ColumnIndex(kCloseRow)),
              (Texts{"188.200", "185.000", "185.100", "186.250", "185.500"}));
    grid->Sort(grid->ColumnIndex(kDateRow), true, false);
    EXPECT_EQ(ColumnTexts(*grid, grid->ColumnIndex(kDateRow)),
              (Texts(newestFirst.rbegin(), newestFirst.rend())));
}

// A header filter narrows the rows and keeps them newest first; a Close sort descending orders
// them by the stored column.
TEST_F(HistoricBarGridTest, FiltersKeepNewestFirstAndSortsUseTheStoredColumn) {
    std::unique_ptr<CGridHistoric> grid = MakeBars(L"YAHOO", L"IBM", L'D');
    CGridColumnInfo* close = grid->GetLayout().GetColumn(grid->ColumnIndex(kCloseRow));
    close->m_filter.number = 185.3;
    close->m_filter.numberMode = CGridColumnFilterInfo::kGreater;
    grid->BuildFilterList();
    grid->RerunQuery();
    EXPECT_EQ(ColumnTexts(*grid, grid->ColumnIndex(kDateRow)),
              (Texts{"01-Mar-24", "27-Feb-24", "26-Feb-24"}));
    close->m_filter.number = 0;
    grid->BuildFilterList();
    grid->Sort(grid->ColumnIndex(kCloseRow), false, false);
    EXPECT_EQ(ColumnTexts(*grid, grid->ColumnIndex(kCloseRow)),
              (Texts{"188.200", "186.250", "185.500", "185.100", "185.000"}));
}

// A fall from the bar before shows in parentheses and red, a rise plainly.
TEST_F(HistoricBarGridTest, NegativeChangeIsRedInParentheses) {
    std::unique_ptr<CGridHistoric> grid = MakeBars(L"YAHOO", L"IBM", L'D');
    const std::int32_t change = grid->ColumnIndex(kChangeRow);
    const GridCellText fall = grid->GetCellText(2, change);  // 28 February: 186.25 to 185.10
    EXPECT_EQ(fall.text.ToUtf8(), "(1.150)");
    EXPECT_TRUE(fall.red);
    const GridCellText rise = grid->GetCellText(0, change);  // 1 March: 185.00 to 188.20
    EXPECT_EQ(rise.text.ToUtf8(), "3.200");
    EXPECT_FALSE(rise.red);
}

// Weekly rows carry the Monday of their week, monthly rows the first of their month.
TEST_F(HistoricBarGridTest, WeeklyAndMonthlyRowsCarryThePeriodsFirstDay) {
    std::unique_ptr<CGridHistoric> weekly = MakeBars(L"YAHOO", L"IBM", L'W');
    EXPECT_EQ(Days(*weekly), (std::vector<std::int32_t>{kFeb26, kFeb19}));
    for (const std::int32_t day : Days(*weekly)) EXPECT_EQ(MondayOfWeek(day), day);
    EXPECT_EQ(ColumnTexts(*weekly, weekly->ColumnIndex(kCloseRow)), (Texts{"188.200", "185.720"}));
    std::unique_ptr<CGridHistoric> monthly = MakeBars(L"YAHOO", L"IBM", L'M');
    EXPECT_EQ(Days(*monthly), (std::vector<std::int32_t>{kMar1, 45323}));
    // A provider window sets the period once and then only the symbol.
    monthly->SetPeriod(L'W');
    monthly->SetSourceAndSymbol(L"YAHOO", L"HPQ");
    EXPECT_EQ(Days(*monthly), (std::vector<std::int32_t>{kFeb26, kFeb19}));
}

// No rows before the historic thread has readied the databases, for a symbol the database lacks,
// for another letter than D, W or M, or for a source without historicals.
TEST_F(HistoricBarGridTest, NoRowsWhenNotReadyOrNothingStored) {
    struct Case {
        const char* name;
        std::int32_t ready;
        const wchar_t* source;
        const wchar_t* symbol;
        wchar_t letter;
    };
    const Case cases[] = {
        {"databases not ready", 0, L"YAHOO", L"IBM", L'D'}, {"symbol not stored", 1, L"YAHOO", L"MSFT", L'D'},
        {"intraday letter", 1, L"YAHOO", L"IBM", L'I'},     {"no letter set", 1, L"YAHOO", L"IBM", 0},
        {"unknown source", 1, L"NOSOURCE", L"IBM", L'D'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_.gridsReady = c.ready;
        std::unique_ptr<CGridHistoric> grid = MakeBars(c.source, c.symbol, c.letter);
        EXPECT_EQ(grid->GetVirtualRowCount(), 0);
    }
    store_.gridsReady = 1;
    std::unique_ptr<CGridHistoric> grid = MakeBars(L"YAHOO", L"IBM", L'D');
    EXPECT_EQ(grid->GetVirtualRowCount(), 5);
    store_.gridsReady = 0;
    grid->Requery();
    EXPECT_EQ(grid->GetVirtualRowCount(), 0);
}

// 103 columns: "Symbol" first and fixed, "Name", "Exchange", then the bar grid's columns from
// Open on with their widths and hidden marks.
TEST_F(HistoricBarGridTest, PeriodGridHasSymbolNameExchangeAndTheBarColumns) {
    CGridHistoricPeriod period(Services());
    CGridHistoric bars(Services());
    CGridColumnLayout& layout = period.GetLayout();
    ASSERT_EQ(layout.GetColumnCount(), CGridHistoricPeriod::kColumnCount);
    const std::vector<CString> captions = {L"Symbol", L"Name", L"Exchange"};
    const std::vector<std::int32_t> ids = {300605, 300606, 300607};
    for (std::int32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(layout.GetColumn(c)->GetCaption(), captions[static_cast<size_t>(c)]);
        EXPECT_EQ(layout.GetColumn(c)->m_nId, ids[static_cast<size_t>(c)]);
        EXPECT_EQ(layout.GetColumn(c)->m_nFormat, 101);
        EXPECT_EQ(layout.GetColumn(c)->m_bFixed, c == 0);
    }
    for (std::int32_t c = 3; c < CGridHistoricPeriod::kColumnCount; ++c) {
        SCOPED_TRACE(c);
        const CGridColumnInfo& mine = *layout.GetColumn(c);
        const CGridColumnInfo& same = *bars.GetLayout().GetColumn(c - 2);
        EXPECT_EQ(mine.m_nId, same.m_nId);
        EXPECT_EQ(mine.CursorField(), same.CursorField());
        EXPECT_EQ(mine.m_nWidth, 80);
        EXPECT_EQ(mine.m_bHidden, same.m_bHidden);
        EXPECT_FALSE(mine.m_bFixed);
    }
}

// The day, week or month that holds the chosen day shows one row per symbol with a bar dated on
// its first day, in symbol order.
TEST_F(HistoricBarGridTest, PeriodGridShowsEverySymbolsBarOfThePeriod) {
    struct Case {
        const char* name;
        wchar_t letter;
        std::int32_t chosen;
        std::int32_t firstDay;
        Texts symbols;
        Texts closes;
    };
    const Texts both = {"HPQ", "IBM"};
    const Case cases[] = {
        {"a Saturday: the Friday before", L'D', kMar2, kMar1, both, {"188.200", "188.200"}},
        {"a Sunday: the Friday before", L'D', kMar3, kMar1, both, {"188.200", "188.200"}},
        {"a weekday with one symbol's bar", L'D', kFeb12, kFeb12, {"TEST"}, {"30.000"}},
        {"a weekday without bars", L'D', kFeb19, kFeb19, {}, {}},
        {"a Wednesday: its week's Monday", L'W', kFeb28, kFeb26, both, {"188.200", "188.200"}},
        {"a Monday stays", L'W', kFeb19, kFeb19, both, {"185.720", "185.720"}},
        {"the 31st: its month's first", L'M', kMar31, kMar1, both, {"188.200", "188.200"}},
        {"another letter", L'X', kMar1, kMar1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CGridHistoricPeriod> grid = MakePeriod(c.chosen, c.letter);
        EXPECT_EQ(grid->GetFirstDay(), c.firstDay);
        EXPECT_EQ(ColumnTexts(*grid, grid->ColumnIndex(kPeriodSymbolRow)), c.symbols);
        EXPECT_EQ(ColumnTexts(*grid, grid->ColumnIndex(kPeriodCloseRow)), c.closes);
    }
    std::unique_ptr<CGridHistoricPeriod> grid = MakePeriod(kMar1, L'D');
    EXPECT_EQ(ColumnTexts(*grid, grid->ColumnIndex(kPeriodNameRow)),
              (Texts(2, "International Business Machines Corporation")));
}

// A Symbol filter narrows the period's rows; its text reaches the query only as a value, quotes
// and all.
TEST_F(HistoricBarGridTest, PeriodGridSymbolFilterIsAValue) {
    struct Case {
        const wchar_t* text;
        Texts symbols;
    };
    const Case cases[] = {{L"IB", {"IBM"}}, {L"H", {"HPQ"}}, {L"I' OR '1'='1", {}}, {L"", {"HPQ", "IBM"}}};
    std::unique_ptr<CGridHistoricPeriod> grid = MakePeriod(kMar1, L'D');
    CGridColumnInfo* symbol = grid->GetLayout().GetColumn(grid->ColumnIndex(kPeriodSymbolRow));
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        symbol->m_filter.text = c.text;
        symbol->m_filter.textMode = CGridColumnFilterInfo::kBeginsWith;
        grid->BuildFilterList();
        grid->RerunQuery();
        EXPECT_EQ(ColumnTexts(*grid, grid->ColumnIndex(kPeriodSymbolRow)), c.symbols);
    }
}

}  // namespace

// The historic view as the symbol list sees it: what it shows and what it was told.
class RecordingHistoricView : public IHistSymbolListOwner {
  public:
    const CString& GetCurrentSymbol() const override { return current; }
    void SetSourceAndSymbol(const CString& sourceName, const CString& symbol) override {
        cleared.push_back(sourceName.ToUtf8() + "/" + symbol.ToUtf8());
        current = symbol;
    }
    void ShowSymbol(const CString& symbol) override {
        shown.push_back(symbol.ToUtf8());
        current = symbol;
    }
    CString current;
    Texts shown;
    Texts cleared;
};

class HistSymbolListTest : public HistoricBarGridTest {
  protected:
    std::unique_ptr<CGridHistSymbolList> MakeList(std::int32_t sourceId) {
        auto list = std::make_unique<CGridHistSymbolList>(Services());
        list->SetOwner(&view_);
        list->InitGrid(sourceId);
        return list;
    }
    static const CjovBCGPGridItem0& SymbolCell(CGridHistSymbolList& list, std::int32_t row) {
        return list.GetVirtualRow(row)->items[static_cast<size_t>(list.SymbolColumn())];
    }
    RecordingHistoricView view_;
};

// One fixed "Symbol" column over the database's symbols in symbol order; a source without a
// historic database lists none.
TEST_F(HistSymbolListTest, ListsTheStoredSymbolsInSymbolOrder) {
    std::unique_ptr<CGridHistSymbolList> list = MakeList(kYahoo);
    CGridColumnLayout& layout = list->GetLayout();
    ASSERT_EQ(layout.GetColumnCount(), 1);
    const CGridColumnInfo& column = *layout.GetColumn(list->SymbolColumn());
    EXPECT_EQ(column.GetCaption(), CString(L"Symbol"));
    EXPECT_EQ(column.m_nId, CGridHistSymbolList::kSymbolColumnId);
    EXPECT_EQ(column.m_nFormat, 101);
    EXPECT_EQ(column.m_nWidth, 80);
    EXPECT_TRUE(column.m_bFixed);
    EXPECT_EQ(ColumnTexts(*list, list->SymbolColumn()), (Texts{"HPQ", "IBM", "TEST"}));
    EXPECT_EQ(list->GetFirstSymbol(), CString(L"HPQ"));
    // A descending header sort selects again.
    list->Sort(list->SymbolColumn(), false, false);
    EXPECT_EQ(ColumnTexts(*list, list->SymbolColumn()), (Texts{"TEST", "IBM", "HPQ"}));

    list->SetSourceId(kYahoo + 1);
    EXPECT_EQ(list->GetVirtualRowCount(), 0);
    EXPECT_EQ(list->GetFirstSymbol(), CString());
    EXPECT_TRUE(view_.shown.empty());
    EXPECT_TRUE(view_.cleared.empty());  // the view showed no symbol
}

// Choosing a row marks its Symbol cell, unmarks the one before and shows the symbol in the view.
TEST_F(HistSymbolListTest, ChoosingARowShowsItsSymbol) {
    std::unique_ptr<CGridHistSymbolList> list = MakeList(kYahoo);
    const std::int32_t column = list->SymbolColumn();
    list->OnSelChanged({GridRange{1, column, 1, column}}, true);
    EXPECT_EQ(view_.shown, Texts{"IBM"});
    EXPECT_EQ(SymbolCell(*list, 1).m_background, CGridHistSymbolList::kChosenBackground);
    list->OnSelChanged({GridRange{2, column, 2, column}}, true);
    EXPECT_EQ(view_.shown, (Texts{"IBM", "TEST"}));
    EXPECT_EQ(SymbolCell(*list, 2).m_background, CGridHistSymbolList::kChosenBackground);
    EXPECT_FALSE(SymbolCell(*list, 1).m_background.has_value());
    EXPECT_FALSE(SymbolCell(*list, 0).m_background.has_value());
}

// Selecting by text finds only an exact symbol of the list.
TEST_F(HistSymbolListTest, SelectSymbolFindsOnlyListedSymbols) {
    std::unique_ptr<CGridHistSymbolList> list = MakeList(kYahoo);
    const struct {
        const wchar_t* symbol;
        bool found;
        std::int32_t row;
    } cases[] = {
        {L"TEST", true, 2}, {L"HPQ", true, 0}, {L"IB", false, 0}, {L"MSFT", false, 0}, {L"", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.symbol).ToUtf8());
        EXPECT_EQ(list->SelectSymbol(c.symbol), c.found);
        EXPECT_EQ(list->GetCurrentRow(), c.row);  // a miss keeps the row chosen before
    }
    EXPECT_EQ(view_.shown, (Texts{"TEST", "HPQ"}));
}

// A requery keeps the view's symbol chosen where the list holds it; otherwise, and over a source
// without symbols, the view is told to clear its grids.
TEST_F(HistSymbolListTest, RequeryKeepsTheViewsSymbolOrClearsTheView) {
    const struct {
        const wchar_t* viewSymbol;
        std::int32_t sourceId;
        std::int32_t chosenRow;
        Texts cleared;
    } cases[] = {
        {L"IBM", kYahoo, 1, {}},
        {L"MSFT", kYahoo, -1, {"/"}},
        {L"IBM", kYahoo + 1, -1, {"/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.viewSymbol).ToUtf8() + " " + std::to_string(c.sourceId));
        view_ = RecordingHistoricView();
        view_.current = c.viewSymbol;
        std::unique_ptr<CGridHistSymbolList> list = MakeList(c.sourceId);
        EXPECT_EQ(list->GetCurrentRow(), c.chosenRow);
        EXPECT_EQ(view_.cleared, c.cleared);
    }
    // Following the view to a source whose database lacks its symbol clears it too.
    view_ = RecordingHistoricView();
    std::unique_ptr<CGridHistSymbolList> list = MakeList(kYahoo);
    ASSERT_TRUE(list->SelectSymbol(L"TEST"));
    list->SetSourceId(kYahoo + 1);
    EXPECT_EQ(view_.cleared, Texts{"/"});
    EXPECT_EQ(list->GetVirtualRowCount(), 0);
}
