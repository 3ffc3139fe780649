// A grid over 100,000 stored rows re-running its query with a header filter and a sort until its
// first screen is formatted, against the cursor's query alone: the grid reads only the rows it
// shows, so the two should stay close.

#include <benchmark/benchmark.h>

#include <memory>

#include "common/grid/cursor_grid.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/tests/test_tables.h"

namespace {

using jov::database::test::AddBar;
using jov::database::test::TestBarsTable;

constexpr int kRows = 100000;
constexpr int kScreenRows = 40;

struct Fixture {
    CVDBDatabase owner;
    std::unique_ptr<TestBarsTable> bars;

    Fixture() {
        OpenLocalDatabase(&owner, CString(), 1);
        TestBarsTable::CreateIn(owner);
        bars = std::make_unique<TestBarsTable>(&owner);
        owner.Kit()->SetJournaled(false);
        for (int i = 0; i < kRows; ++i) {
            CString symbol;
            symbol.Format(L"S%d", i % 1000);
            AddBar(*bars, symbol, 1000001 + i / 50000, 40000 + i % 50000, (i * 37) % 1000 + 0.25);
        }
        owner.Kit()->SetJournaled(true);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void SetFilterAndSort(CGridColumnFilterInfo& filter, CGridColDBSortInfo& sort) {
    filter.kind = CGridColumnFilterInfo::kTextFilter;
    filter.text = L"s1";
    filter.textMode = CGridColumnFilterInfo::kBeginsWith;
    filter.columnIndex = TestBarsTable::kSymbol;
    sort.cursorField = TestBarsTable::kClose;
    sort.ascending = 0;
}

void BM_CursorQueryAlone(benchmark::State& state) {
    CVDBCursor cursor(Data().bars.get(), TestBarsTable::kSymbol);
    CGridColumnFilterInfo filter;
    CGridColDBSortInfo sort;
    SetFilterAndSort(filter, sort);
    CGridColumnFilterList filters{&filter};
    CGridColDBSortList sorts{&sort};
    for (auto _ : state) {
        cursor.Open(&filters, &sorts, false);
        benchmark::DoNotOptimize(cursor.GetRowCount());
    }
}
BENCHMARK(BM_CursorQueryAlone)->Unit(benchmark::kMillisecond);

void BM_GridRequeryToFirstScreen(benchmark::State& state) {
    CVDBCursor cursor(Data().bars.get(), TestBarsTable::kSymbol);
    CVDBGridCursor source(cursor);
    CCursorGridCtrl grid(&source);
    auto& layout = grid.GetLayout();
    layout.AddColumn(L"Symbol", 101, 0, 80, 300900, TestBarsTable::kSymbol);
    layout.AddColumn(L"Close", 106, 2, 80, 300901, TestBarsTable::kClose);
    layout.AddColumn(L"Day", 114, 0, 80, 300902, TestBarsTable::kDay);
    layout.AddColumn(L"Open", 102, 2, 80, 300903, TestBarsTable::kOpen);
    grid.SetupGrid();
    CGridColumnFilterInfo& filter = layout.GetColumn(0)->m_filter;
    filter.text = L"s1";
    filter.textMode = CGridColumnFilterInfo::kBeginsWith;
    grid.BuildFilterList();
    grid.Sort(1, false, false);
    for (auto _ : state) {
        grid.Requery();
        for (int row = 0; row < kScreenRows; ++row)
            for (int column = 0; column < layout.GetColumnCount(); ++column)
                benchmark::DoNotOptimize(grid.GetCellText(row, column));
    }
    state.counters["rows"] = grid.GetVirtualRowCount();
}
BENCHMARK(BM_GridRequeryToFirstScreen)->Unit(benchmark::kMillisecond);

}  // namespace
