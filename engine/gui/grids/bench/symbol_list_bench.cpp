// The EODHD symbol list over 100,000 stored symbols, built with a contains filter on the name
// and sorted by name, against SQLite running the same REGEXP and ORDER BY on the same file in
// one statement: the list's selection should cost little more than the query itself.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/database/kit/kit_database.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_tables.h"
#include "engine/gui/grids/grid_symbol_lists.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kEODHD = 1031;
constexpr size_t kNameRow = 1;
// What the list hands SQLite for a contains filter "corp".
const char* const kPattern = "(?i)CORP";

// The database in a folder of its own, removed when the program ends.
struct Fixture {
    fs::path folder = fs::temp_directory_path() / ("jov_symbol_list_bench_" + std::to_string(::getpid()));
    std::unique_ptr<CEODHDDatabaseTables> tables;
    std::int64_t matching = 0;

    Fixture() {
        RegisterEODHDTableSets();
        fs::create_directories(folder);
        tables = std::make_unique<CEODHDDatabaseTables>(CString((folder / "h2_eodhd2").string()), 4, kEODHD);
        // One symbol in three is a "Corp"; the names sort in another order than the symbols.
        tables->Database().Kit()->Execute(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
            "INSERT INTO EODHDSymbols (fldSymbolKey, fldName, fldCountry, fldExchange, fldCurrency, fldType, "
            "fldIsin, fldStatus) "
            "SELECT printf('S%06d.US', i), printf('Company %05d %s', (i * 7919) % 100000, "
            "CASE i % 3 WHEN 0 THEN 'Corp' ELSE 'Holdings' END), 'USA', 'NYSE', 'USD', 'Common Stock', '', "
            "'' "
            "FROM n");
    }
    ~Fixture() {
        tables.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    CVDBTableBase* Symbols() const { return tables->Table(L"EODHDSymbols"); }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void BM_SymbolListContainsSortedByName(benchmark::State& state) {
    CProviderGridServices services;
    services.providerTable = [](std::int32_t, const wchar_t*) { return Data().Symbols(); };
    services.symbolListsLoaded = [](std::int32_t) { return true; };
    CGridEODHD grid(std::move(services));
    grid.InitGrid();
    CGridColumnInfo* name = grid.GetLayout().GetColumn(grid.ColumnIndex(kNameRow));
    name->m_filter.text = L"corp";
    name->m_filter.textMode = CGridColumnFilterInfo::kContains;
    grid.BuildFilterList();
    grid.Sort(grid.ColumnIndex(kNameRow), true, false);
    for (auto _ : state) {
        grid.Requery();
        benchmark::DoNotOptimize(grid.GetVirtualRowCount());
    }
    if (grid.GetVirtualRowCount() != 33334) state.SkipWithError("the list lost rows");
    state.counters["rows"] = grid.GetVirtualRowCount();
}
BENCHMARK(BM_SymbolListContainsSortedByName)->Unit(benchmark::kMillisecond);

void BM_RawRegexpSelectSortedByName(benchmark::State& state) {
    sqlite3* db = Data().tables->Database().Kit()->Handle();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid FROM EODHDSymbols WHERE fldName REGEXP ?1 ORDER BY fldName", -1,
                       &statement, nullptr);
    std::vector<std::int64_t> ids;
    for (auto _ : state) {
        ids.clear();
        sqlite3_bind_text(statement, 1, kPattern, -1, SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(statement, 0));
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(ids.data());
    }
    sqlite3_finalize(statement);
    if (ids.size() != 33334) state.SkipWithError("the select lost rows");
    state.counters["rows"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_RawRegexpSelectSortedByName)->Unit(benchmark::kMillisecond);

}  // namespace
