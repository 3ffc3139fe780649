// A combined option chain of 20,000 stored contracts (61 columns) filled row by row, against a
// prepared statement reading the same columns of the same rows in the same order from the same
// file: filling the rows should cost little more than reading the values themselves. The query
// run again before the fill is measured too, as a grid does after each new symbol.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/catalogue/field_catalog.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/table_base.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_tables.h"
#include "engine/gui/grids/grid_options.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kTradier = 1002;
constexpr std::int32_t kExpiries = 100;
constexpr std::int32_t kStrikes = 200;
constexpr std::int32_t kRows = kExpiries * kStrikes;
constexpr std::int32_t kColumns = 63;
// Not shown by the grid: the key and the currency.
constexpr std::int32_t kSymbolKey = 0, kCurrency = 3;

bool IsTextColumn(std::int32_t column) {
    return column == kSymbolKey || column == kCurrency || (column >= 5 && column <= 8) ||
           (column >= 34 && column <= 37);
}

// The Tradier database in a folder of its own, removed when the program ends: the chain of
// "AAPL" and as many contracts of another underlying.
struct Fixture {
    fs::path folder = fs::temp_directory_path() / ("jov_option_chain_bench_" + std::to_string(::getpid()));
    std::unique_ptr<CEODHDDatabaseTables> tables;
    CFieldCatalog catalog;
    std::string shownColumns;

    Fixture() {
        RegisterEODHDTableSets();
        fs::create_directories(folder);
        tables =
            std::make_unique<CEODHDDatabaseTables>(CString((folder / "h2_tradier2").string()), 7, kTradier);
        CVDBTableBase* chain = Contracts();
        std::string names, values;
        for (std::int32_t column = 0; column < kColumns; ++column) {
            const std::string name = chain->GetFieldName(column, false).ToUtf8();
            names += (column ? ", " : "") + name;
            std::string value;
            if (column == kSymbolKey)
                value = "CASE WHEN i < " + std::to_string(kRows) + " THEN 'AAPL' ELSE 'MSFT' END";
            else if (column == 1)
                value = "45000 + (i % " + std::to_string(kRows) + ") / " + std::to_string(kStrikes);
            else if (column == 2)
                value = "100 + (i % " + std::to_string(kStrikes) + ") * 0.5";
            else if (column == 4)
                value = "(i % " + std::to_string(kRows) + ") / " + std::to_string(kStrikes);
            else if (IsTextColumn(column))
                value = "printf('C%d-" + std::to_string(column) + "', i)";
            else
                value = "i * 0.001 + " + std::to_string(column);
            values += (column ? ", " : "") + value;
            if (column != kSymbolKey && column != kCurrency)
                shownColumns += (shownColumns.empty() ? "" : ", ") + name;
        }
        tables->Database().Kit()->Execute(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(2 * kRows - 1) + ") INSERT INTO OptionSymbols (" + names + ") SELECT " + values +
            " FROM n");
    }
    ~Fixture() {
        tables.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    CVDBTableBase* Contracts() const { return tables->Table(L"OptionSymbols"); }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// The combined chain of "AAPL", its query run.
std::unique_ptr<CGridOptionsAll> QueriedChain() {
    CProviderGridServices services;
    services.sourceIdOf = [](const CString&) { return kTradier; };
    services.hasHistoricals = [](const CString&) { return true; };
    services.providerTable = [](std::int32_t, const wchar_t* name) { return Data().tables->Table(name); };
    services.catalog = &Data().catalog;
    auto grid = std::make_unique<CGridOptionsAll>(std::move(services), CGridOptionsAll::kAll);
    grid->InitGrid();
    grid->SetSourceAndSymbol(L"TRADIER", L"AAPL");
    return grid;
}

// Every row of the chain, each filled afresh.
std::int32_t FillEveryRow(CGridOptionsAll& grid) {
    grid.ClearRowCache();
    std::int32_t filled = 0;
    for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row) {
        GridRow* cells = grid.GetVirtualRow(row);
        benchmark::DoNotOptimize(cells);
        if (cells && cells->items.size() == 61) ++filled;
    }
    return filled;
}

// The rows filled from the query's result, as the grid fills the rows it shows.
void BM_CombinedChainFilled(benchmark::State& state) {
    auto grid = QueriedChain();
    std::int32_t filled = 0;
    for (auto _ : state) filled = FillEveryRow(*grid);
    if (filled != kRows) state.SkipWithError("the chain lost rows");
    state.counters["rows"] = filled;
}
BENCHMARK(BM_CombinedChainFilled)->Unit(benchmark::kMillisecond);

// The same with the query run again first, as after a new symbol or new data.
void BM_CombinedChainRequeriedAndFilled(benchmark::State& state) {
    auto grid = QueriedChain();
    std::int32_t filled = 0;
    for (auto _ : state) {
        grid->Requery();
        filled = FillEveryRow(*grid);
    }
    if (filled != kRows) state.SkipWithError("the chain lost rows");
    state.counters["rows"] = filled;
}
BENCHMARK(BM_CombinedChainRequeriedAndFilled)->Unit(benchmark::kMillisecond);

void BM_RawChainSelect(benchmark::State& state) {
    sqlite3* db = Data().tables->Database().Kit()->Handle();
    const std::string sql =
        "SELECT " + Data().shownColumns +
        " FROM OptionSymbols WHERE fldSymbolKey = ?1 ORDER BY fld_L_dDate ASC, Strike ASC";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    const int columns = sqlite3_column_count(statement);
    std::int32_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        double sum = 0;
        std::size_t textBytes = 0;
        sqlite3_bind_text(statement, 1, "AAPL", -1, SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column) {
                if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
                    textBytes +=
                        std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)))
                            .size();
                } else {
                    sum += sqlite3_column_double(statement, column);
                }
            }
            ++rows;
        }
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(textBytes);
    }
    sqlite3_finalize(statement);
    if (rows != kRows || columns != 61) state.SkipWithError("the select lost rows");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RawChainSelect)->Unit(benchmark::kMillisecond);

}  // namespace
