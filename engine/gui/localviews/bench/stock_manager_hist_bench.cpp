// The stock manager's historic tab over a Yahoo historic database of 50,000 symbols written
// through its symbol records: the tab's grid made (its columns and its cursor's query over the
// Symbols table) and its first screen filled, against the same cursor's query and the same first
// screen's reads alone, on the same file. Opening the tab should cost little more than its query.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/catalogue/field_catalog.h"
#include "engine/database/cursor_historic.h"
#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/table_symbols.h"
#include "engine/gui/localviews/grid_stock_manager_hist2.h"
#include "engine/gui/localviews/stock_manager_services.h"
#include "engine/historic/dbmanager/bench/scratch_historic_folder.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/settings/global_options.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kYahoo = 1001;
constexpr std::int32_t kSymbols = 50000;
// The rows a grid shows at once in a window of ordinary height.
constexpr std::int32_t kScreenRows = 40;
// The Symbols table's columns the tab shows: the symbol, the first day, week, month and intraday
// bar, the last day, the last update and the four statuses.
constexpr std::int32_t kTextColumns[] = {0, 100, 101, 102, 103};
constexpr std::int32_t kDateColumns[] = {10, 23, 36, 49, 98};
constexpr std::int32_t kLastUpdateColumn = 99;

struct Fixture {
    jov::historic::bench::ScratchHistoricFolder scratch{"jov_stock_manager_bench"};
    jov::historic::test::FakeHistoricSettings historic;
    CGlobalOptions options;
    std::unique_ptr<CHistDBManager> database;
    CFieldCatalog catalog;
    StockManagerServices services;

    Fixture() {
        options.Initialize();
        SetGlobalOptions(&options);
        database = std::make_unique<CHistDBManager>(scratch.settings);
        database->Init(kYahoo);
        // The first symbol opens the database's files; the others go in one transaction, as a
        // bulk load writes them.
        const auto add = [this](std::int32_t n) {
            CString symbol;
            symbol.Format(L"S%05d", n);
            if (std::unique_ptr<CVDBRecHistSymbol> record = database->FindSymbol(symbol, L'D', true))
                record->StoreIfChanged();
        };
        add(0);
        jov::database::kit::KitDatabase* kit = database->GetSymbolsTable()->GetOwner()->Kit();
        kit->SetJournaled(false);
        for (std::int32_t n = 1; n < kSymbols; ++n) add(n);
        kit->SetJournaled(true);
        services.grids.sourceIdOf = [](const CString& name) { return name == L"YAHOO" ? kYahoo : -1; };
        services.grids.historicDatabase = [this](std::int32_t id) {
            return id == kYahoo ? database.get() : nullptr;
        };
        services.grids.catalog = &catalog;
    }
    ~Fixture() {
        database.reset();
        SetGlobalOptions(nullptr);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// The tab's grid made as the window makes it, and its first screen's rows built; the cells.
std::int32_t OpenTab(std::int32_t& rows) {
    CGridStockManagerHist2 grid(Data().services);
    grid.InitGrid(kYahoo, L"YAHOO", L"Yahoo (Hist)");
    rows = grid.GetVirtualRowCount();
    std::int32_t cells = 0;
    for (std::int32_t row = 0; row < kScreenRows && row < rows; ++row) {
        GridRow* filled = grid.GetVirtualRow(row);
        benchmark::DoNotOptimize(filled);
        if (filled) cells += static_cast<std::int32_t>(filled->items.size());
    }
    return cells;
}

// The same query on its own: the cursor over the Symbols table in its default order, then the
// first screen's eleven stored columns read under the cursor's lock; the values read.
std::int32_t QueryAlone(std::int32_t& rows) {
    CVDBCursorHistSymbol cursor(Data().database->GetSymbolsTable(), kYahoo);
    cursor.Open(nullptr, nullptr, false);
    rows = cursor.GetRowCount();
    std::int32_t values = 0;
    double sum = 0;
    cursor.LockTable();
    for (std::int32_t row = 1; row <= kScreenRows && cursor.SetCurrentRow(row); ++row) {
        for (const std::int32_t column : kTextColumns) {
            benchmark::DoNotOptimize(cursor.GetText(column));
            ++values;
        }
        for (const std::int32_t column : kDateColumns) {
            sum += cursor.GetLong(column);
            ++values;
        }
        sum += cursor.GetDouble(kLastUpdateColumn);
        ++values;
    }
    cursor.UnlockTable();
    benchmark::DoNotOptimize(sum);
    return values;
}

void BM_StockManagerHistoricTab(benchmark::State& state) {
    std::int32_t rows = 0, cells = 0;
    for (auto _ : state) cells = OpenTab(rows);
    if (rows != kSymbols || cells != kScreenRows * CGridStockManagerHist2::kColumnCount)
        state.SkipWithError("the tab lost rows or cells");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_StockManagerHistoricTab)->Unit(benchmark::kMillisecond);

void BM_HistSymbolQueryAlone(benchmark::State& state) {
    std::int32_t rows = 0, values = 0;
    for (auto _ : state) values = QueryAlone(rows);
    if (rows != kSymbols || values != kScreenRows * 11) state.SkipWithError("the query lost rows");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_HistSymbolQueryAlone)->Unit(benchmark::kMillisecond);

// Both in every iteration, taking turns going first so that neither always reads a warm cache:
// the tab's time over the query's (the target is 1.3 or less).
void BM_TabOverQueryRatio(benchmark::State& state) {
    Clock::duration tab{}, alone{};
    std::int32_t rows = 0;
    std::int64_t turn = 0;
    // Both once before the clock runs: the first tab also makes what every later tab reuses.
    OpenTab(rows);
    QueryAlone(rows);
    for (auto _ : state) {
        const auto timeTab = [&] {
            const auto start = Clock::now();
            OpenTab(rows);
            tab += Clock::now() - start;
        };
        const auto timeAlone = [&] {
            const auto start = Clock::now();
            QueryAlone(rows);
            alone += Clock::now() - start;
        };
        if (turn++ % 2 == 0) {
            timeTab();
            timeAlone();
        } else {
            timeAlone();
            timeTab();
        }
    }
    if (alone.count() > 0)
        state.counters["ratio"] = static_cast<double>(tab.count()) / static_cast<double>(alone.count());
}
BENCHMARK(BM_TabOverQueryRatio)->Unit(benchmark::kMillisecond)->MinTime(5);

}  // namespace
