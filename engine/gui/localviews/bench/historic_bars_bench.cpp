// A symbol with 10,000 daily bars in a Yahoo historic database written through its store: the
// bar grid's selection of the symbol's rows and the fill of its first screen with all 101
// columns, against one prepared statement on the same file that selects the same rows in the
// same order and reads the same 101 columns of the first screen's rows, through the database's
// own connection to that file. Showing a symbol should
// cost little more than reading its rows.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "common/grid/grid_column_layout.h"
#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/table_hist_data.h"
#include "engine/gui/localviews/grid_historic_bars.h"
#include "engine/historic/dbmanager/bench/scratch_historic_folder.h"
#include "engine/historic/dbmanager/hist_data_tables.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/settings/global_options.h"

namespace {

constexpr std::int32_t kYahoo = 1001;
constexpr std::int32_t kBars = 10000;
// The rows a grid shows at once in a window of ordinary height.
constexpr std::int32_t kScreenRows = 40;
// Monday 5 January 1987: 10,000 weekdays from here end in 2025.
constexpr std::int32_t kFirstDay = 31782;
const wchar_t* const kSymbol = L"BENCH";

struct Fixture {
    jov::historic::bench::ScratchHistoricFolder scratch{"jov_historic_bars_bench"};
    jov::historic::test::FakeHistoricSettings historic;
    CGlobalOptions options;
    std::unique_ptr<CHistDBManager> database;
    CFieldCatalog catalog;
    std::int32_t symbolId = 0;

    Fixture() {
        options.Initialize();
        SetGlobalOptions(&options);
        database = std::make_unique<CHistDBManager>(scratch.settings);
        database->Init(kYahoo);
        {
            std::unique_ptr<CVDBRecHistSymbol> record = database->FindSymbol(kSymbol, L'D', true);
            record->StoreIfChanged();
            symbolId = record->GetSymbolId();
        }
        auto bars = std::make_unique<CHistoricBarSet>();
        bars->symbol = kSymbol;
        bars->Kind = 1;
        bars->sourceId = kYahoo;
        std::int32_t day = kFirstDay;
        for (std::int32_t n = 0; n < kBars; ++n, ++day) {
            if ((day + 6) % 7 == 6) day += 2;  // Saturday: on to Monday
            auto bar = std::make_unique<CHistoricBar>();
            const double close = 100.0 + 20.0 * std::sin(n / 50.0) + n * 0.01;
            bar->Set(day, close - 0.5, close + 1.0, close - 1.0, close, 1000.0 + n, 1, 0);
            bars->AddBar(std::move(bar));
        }
        database->ApplyRetrieval(std::move(bars));
    }
    ~Fixture() {
        database.reset();
        SetGlobalOptions(nullptr);
    }
    CProviderGridServices Services() {
        CProviderGridServices services;
        services.sourceIdOf = [](const CString& name) { return name == L"YAHOO" ? kYahoo : -1; };
        services.historicDatabase = [this](std::int32_t id) {
            return id == kYahoo ? database.get() : nullptr;
        };
        services.catalog = &catalog;
        return services;
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// The symbol's rows selected again and the first screen filled afresh, as when the view shows it.
void BM_HistoricGridSelectAndFirstScreen(benchmark::State& state) {
    CGridHistoric grid(Data().Services());
    grid.InitGrid();
    std::int32_t rows = 0, cells = 0;
    for (auto _ : state) {
        grid.SetSourceSymbolAndPeriod(L"YAHOO", kSymbol, L'D');
        rows = grid.GetVirtualRowCount();
        cells = 0;
        for (std::int32_t row = 0; row < kScreenRows && row < rows; ++row) {
            GridRow* filled = grid.GetVirtualRow(row);
            benchmark::DoNotOptimize(filled);
            if (filled) cells += static_cast<std::int32_t>(filled->items.size());
        }
    }
    if (rows != kBars || cells != kScreenRows * CGridHistoric::kColumnCount)
        state.SkipWithError("the grid lost rows or cells");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_HistoricGridSelectAndFirstScreen)->Unit(benchmark::kMillisecond);

// The database's own connection (the file is opened for one connection only) and the grid's
// 101 stored columns by name.
sqlite3* Connection() {
    CVDBTableHistData* table = Data().database->GetDataTables()->GetTableOfLetter(L'D');
    return table->GetOwner()->Kit()->Handle();
}
std::string GridColumns() {
    CGridHistoric grid(Data().Services());
    std::string columns;
    for (std::int32_t c = 0; c < grid.GetLayout().GetColumnCount(); ++c)
        columns += (c ? ", " : "") +
                   CString(hist_columns::ColumnName(grid.GetLayout().GetColumn(c)->CursorField())).ToUtf8();
    return columns;
}

void BindSymbolRows(sqlite3_stmt* statement) {
    const sqlite3_int64 first = static_cast<sqlite3_int64>(Data().symbolId) << 32;
    sqlite3_bind_int64(statement, 1, first);
    sqlite3_bind_int64(statement, 2, first + 0xFFFFFFFFLL);
}

// Steps through a statement over the symbol's rows, reading every column of the first `read`
// rows; the rows stepped through.
std::int32_t StepRows(sqlite3_stmt* statement, std::int32_t read) {
    BindSymbolRows(statement);
    const int count = sqlite3_column_count(statement);
    std::int32_t rows = 0;
    double sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (rows < read)
            for (int column = 0; column < count; ++column) sum += sqlite3_column_double(statement, column);
        ++rows;
    }
    sqlite3_reset(statement);
    benchmark::DoNotOptimize(sum);
    return rows;
}

// The keys of the symbol's rows, in the statement's order, kept as a selection keeps them.
std::int32_t CollectKeys(sqlite3_stmt* statement, std::vector<sqlite3_int64>& keys) {
    BindSymbolRows(statement);
    keys.clear();
    while (sqlite3_step(statement) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(statement, 0));
    sqlite3_reset(statement);
    benchmark::DoNotOptimize(keys.data());
    return static_cast<std::int32_t>(keys.size());
}

sqlite3_stmt* Prepare(benchmark::State& state, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(Connection(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(Connection()));
    return statement;
}

const char* const kSymbolRows = " FROM HistDataDay WHERE fldAB BETWEEN ?1 AND ?2 ORDER BY fldAB DESC";

// The grid's work done directly: the keys of the symbol's rows newest first (what the selection
// holds), then the 101 columns of the first screen's rows.
void BM_RawHistoricSelect(benchmark::State& state) {
    sqlite3_stmt* keys = Prepare(state, std::string("SELECT fldAB") + kSymbolRows);
    sqlite3_stmt* screen =
        Prepare(state, "SELECT " + GridColumns() + kSymbolRows + " LIMIT " + std::to_string(kScreenRows));
    if (!keys || !screen) return;
    std::int32_t rows = 0, shown = 0;
    std::vector<sqlite3_int64> selection;
    for (auto _ : state) {
        rows = CollectKeys(keys, selection);
        shown = StepRows(screen, kScreenRows);
    }
    sqlite3_finalize(keys);
    sqlite3_finalize(screen);
    if (rows != kBars || shown != kScreenRows) state.SkipWithError("the select lost rows");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RawHistoricSelect)->Unit(benchmark::kMillisecond);

// For scale: all 101 columns of every one of the symbol's rows in one select.
void BM_RawHistoricSelectEveryColumn(benchmark::State& state) {
    sqlite3_stmt* statement = Prepare(state, "SELECT " + GridColumns() + kSymbolRows);
    if (!statement) return;
    std::int32_t rows = 0;
    for (auto _ : state) rows = StepRows(statement, kScreenRows);
    sqlite3_finalize(statement);
    if (rows != kBars) state.SkipWithError("the select lost rows");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RawHistoricSelectEveryColumn)->Unit(benchmark::kMillisecond);

}  // namespace
