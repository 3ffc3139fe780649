// What the EODHD layouts cost beside plain SQLite on the same database file:
// - answering the quarterly total assets (70412) of 1,000 symbols at 40 dates each, against one
//   raw select per symbol of the same rows' date and value;
// - storing 40 quarterly balance sheets of 500 symbols, against raw inserts of the same 81
//   columns, both in one transaction.
// - answering the call bid of every strike of a 200-strike expiry through the option answers,
//   against one raw select of the same rows' strike and bid.
// Run: build/bench/engine_fundamentals_bench

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/database/kit/kit_database.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_fundamentals_answers.h"
#include "engine/fundamentals/eodhd_fundamentals_sections.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_option_answers.h"
#include "engine/fundamentals/eodhd_tables.h"
#include "engine/fundamentals/rec_eodhd_options.h"
#include "engine/settings/global_options.h"

namespace {

constexpr int kAnswerSymbols = 1000;
constexpr int kStoreSymbols = 500;
constexpr int kQuarters = 40;
constexpr std::int32_t kFirstQuarter = 40000;  // 2009-07-06; quarters 91 days apart

std::int32_t QuarterDay(int q) { return kFirstQuarter + 91 * q; }
std::string SymbolOf(int i) { return "S" + std::to_string(i) + ".US"; }

std::filesystem::path BenchFolder() {
    auto folder = std::filesystem::temp_directory_path() / ("jov_eodhd_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// The folder goes with the program.
struct BenchFolderRemoval {
    ~BenchFolderRemoval() {
        std::error_code ignored;
        std::filesystem::remove_all(BenchFolder(), ignored);
    }
} gBenchFolderRemoval;

// A fresh EODHD database in a temporary folder, held by the options store like the updater's.
struct BenchDatabase {
    explicit BenchDatabase(const char* name) {
        setenv("JOV_HOME", BenchFolder().c_str(), 0);
        options.Initialize();
        SetGlobalOptions(&options);
        path = (BenchFolder() / name).string();
        std::filesystem::remove(path + ".jov2db1");
        tables = std::make_unique<CEODHDDatabaseTables>(CString(path.c_str()), 4, 1031);
        options.SetUpdaterTables(tables.get());
    }
    ~BenchDatabase() {
        options.SetUpdaterTables(nullptr);
        SetGlobalOptions(nullptr);
        tables.reset();
        for (const char* extension : {".jov2db1", ".jov2db1-wal", ".jov2db1-shm"})
            std::filesystem::remove(path + extension);
    }
    sqlite3* Handle() { return tables->Database().Kit()->Handle(); }

    std::string path;
    CGlobalOptions options;
    std::unique_ptr<CEODHDDatabaseTables> tables;
};

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Inserts every column of the balance-sheet layout for each symbol and quarter.
void RawInsertBalanceSheets(sqlite3* db, int symbols) {
    const CEODHDLayout& layout = eodhd_layouts::kBalanceSheet;
    std::string columns, places;
    int n = 0;
    for (const CEODHDColumn& c : layout.columns) {
        columns += (n ? "," : "") + std::string("\"") + CString(c.name).ToUtf8() + "\"";
        places += n++ ? ",?" : "?";
    }
    const std::string sql = "INSERT INTO BalanceSheet_Q (" + columns + ") VALUES (" + places + ")";
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr);
    Exec(db, "BEGIN");
    for (int s = 0; s < symbols; ++s) {
        const std::string symbol = SymbolOf(s);
        for (int q = 0; q < kQuarters; ++q) {
            int i = 1;
            for (const CEODHDColumn& c : layout.columns) {
                if (c.index == 0)
                    sqlite3_bind_text(insert, i, symbol.c_str(), -1, SQLITE_TRANSIENT);
                else if (c.index == 1 || c.index == 2)
                    sqlite3_bind_int(insert, i, QuarterDay(q));
                else if (c.type == CVDBFieldNew::kText)
                    sqlite3_bind_text(insert, i, c.index == 29 ? "USD" : "", -1, SQLITE_STATIC);
                else if (c.type == CVDBFieldNew::kLong)
                    sqlite3_bind_int(insert, i, 0);
                else
                    sqlite3_bind_double(insert, i, 1000.0 * s + q + c.index);
                ++i;
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    Exec(db, "COMMIT");
    sqlite3_finalize(insert);
}

void BM_AnswerTotalAssetsAt40Dates(benchmark::State& state) {
    BenchDatabase db("answer_bench");
    RawInsertBalanceSheets(db.Handle(), kAnswerSymbols);
    std::vector<CString> symbols;
    for (int s = 0; s < kAnswerSymbols; ++s) symbols.emplace_back(SymbolOf(s).c_str());
    for (auto _ : state) {
        double sum = 0;
        for (const CString& symbol : symbols) {
            CEODHDFundamentalsAnswers answers(1031, symbol);
            for (int q = 0; q < kQuarters; ++q) {
                CFieldAnswer cell;
                answers.AnswerAtDate(70412, QuarterDay(q), cell);
                sum += cell.value;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kAnswerSymbols * kQuarters);
}
BENCHMARK(BM_AnswerTotalAssetsAt40Dates)->Unit(benchmark::kMillisecond);

void BM_RawSelectTotalAssetsOfTheSameRows(benchmark::State& state) {
    BenchDatabase db("raw_select_bench");
    RawInsertBalanceSheets(db.Handle(), kAnswerSymbols);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(
        db.Handle(),
        "SELECT fld_L_FiscalEndDate, D_totalAssets FROM BalanceSheet_Q WHERE fldSymbolKey = ? AND "
        "fld_L_FiscalEndDate BETWEEN 0 AND 99999 ORDER BY fld_L_FiscalEndDate, rowid",
        -1, &select, nullptr);
    std::vector<std::string> symbols;
    for (int s = 0; s < kAnswerSymbols; ++s) symbols.push_back(SymbolOf(s));
    for (auto _ : state) {
        double sum = 0;
        for (const std::string& symbol : symbols) {
            sqlite3_bind_text(select, 1, symbol.c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(select) == SQLITE_ROW) sum += sqlite3_column_double(select, 1);
            sqlite3_reset(select);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(select);
    state.SetItemsProcessed(state.iterations() * kAnswerSymbols * kQuarters);
}
BENCHMARK(BM_RawSelectTotalAssetsOfTheSameRows)->Unit(benchmark::kMillisecond);

// 40 parsed quarterly balance sheets with every number of the entry given.
std::unique_ptr<CEODHDData_Fundamentals_Financials> QuarterlyBalanceSheets() {
    std::string json = R"({"Balance_Sheet": {"currency_symbol": "USD", "quarterly": {)";
    for (int q = 0; q < kQuarters; ++q) {
        json += (q ? "," : "") + std::string("\"q") + std::to_string(q) + "\": {\"date\": \"" +
                std::to_string(2010 + q / 4) + "-0" + std::to_string(3 * (q % 4) + 1) + "-15\", " +
                "\"filing_date\": \"2024-01-02\", \"currency_symbol\": \"USD\"";
        int n = 0;
        for (const CEODHDKey& key : CEODHDData_Fundamentals_Financials_BalanceSheet::kKeys)
            if (key.kind == CEODHDValue::kDouble)
                json += ", \"" + CString(key.name).ToUtf8() + "\": \"" +
                        std::to_string(1000 + q * 100 + n++) + ".00\"";
        json += "}";
    }
    json += "}}}";
    static rapidjson::Document document;
    document.Parse(json.c_str());
    return std::make_unique<CEODHDData_Fundamentals_Financials>(std::make_unique<CJsonItem>(&document));
}

void BM_StoreBalanceSheetsOf500Symbols(benchmark::State& state) {
    BenchDatabase db("store_bench");
    const auto financials = QuarterlyBalanceSheets();
    CVDBTableBase* table = db.tables->Table(L"BalanceSheet_Q");
    std::vector<CString> symbols;
    for (int s = 0; s < kStoreSymbols; ++s) symbols.emplace_back(SymbolOf(s).c_str());
    for (auto _ : state) {
        state.PauseTiming();
        Exec(db.Handle(), "DELETE FROM BalanceSheet_Q");
        state.ResumeTiming();
        CEODHDStoreScope transaction(*table);
        for (const CString& symbol : symbols)
            StoreEODHDListWithRebuild<CVDBRecBalanceSheet>(table, symbol, financials->balanceSheet.quarterly,
                                                           'b');
    }
    state.SetItemsProcessed(state.iterations() * kStoreSymbols * kQuarters);
}
BENCHMARK(BM_StoreBalanceSheetsOf500Symbols)->Unit(benchmark::kMillisecond);

void BM_RawInsertBalanceSheetsOf500Symbols(benchmark::State& state) {
    BenchDatabase db("raw_insert_bench");
    for (auto _ : state) {
        state.PauseTiming();
        Exec(db.Handle(), "DELETE FROM BalanceSheet_Q");
        state.ResumeTiming();
        RawInsertBalanceSheets(db.Handle(), kStoreSymbols);
    }
    state.SetItemsProcessed(state.iterations() * kStoreSymbols * kQuarters);
}
BENCHMARK(BM_RawInsertBalanceSheetsOf500Symbols)->Unit(benchmark::kMillisecond);

constexpr int kStrikes = 200;
constexpr std::int32_t k2025Jan17 = 45674;

// One expiry of XYZ.US with a call and a put at each strike from 50 in steps of 0.5.
void StoreBenchChain(BenchDatabase& db) {
    rapidjson::Document document;
    std::string calls, puts;
    for (int i = 0; i < kStrikes; ++i) {
        const std::string common = R"("expirationDate": "2025-01-17", "strike": )" +
                                   std::to_string(50 + i * 0.5) + R"(, "bid": )" + std::to_string(i) +
                                   R"(, "volume": 3})";
        calls += std::string(calls.empty() ? "" : ",") + R"({"type": "CALL", )" + common;
        puts += std::string(puts.empty() ? "" : ",") + R"({"type": "PUT", )" + common;
    }
    document.Parse((R"({"code": "XYZ", "exchange": "US", "data": [{"options": {"CALL": [)" + calls +
                    R"(], "PUT": [)" + puts + "]}}]}")
                       .c_str());
    CJsonItem root(&document);
    CEODHDData_Options chain(&root);
    StoreEODHDOptionChain(db.options.GetOptionSymbolsTable(1031), db.options.GetOptionDateTable(1031), chain);
}

void BM_AnswerCallBidOf200Strikes(benchmark::State& state) {
    BenchDatabase db("option_answer_bench");
    StoreBenchChain(db);
    for (auto _ : state) {
        CEODHDOptionAnswers answers(1031, L"XYZ.US");
        double sum = 0;
        for (int i = 0; i < kStrikes; ++i) {
            CFieldAnswer cell;
            answers.AnswerAtDate(70033, k2025Jan17, 5000 + i * 50, 0, cell);
            sum += cell.value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStrikes);
}
BENCHMARK(BM_AnswerCallBidOf200Strikes)->Unit(benchmark::kMicrosecond);

void BM_RawSelectCallBidOfTheSameRows(benchmark::State& state) {
    BenchDatabase db("option_raw_bench");
    StoreBenchChain(db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(
        db.Handle(),
        "SELECT Strike, Call_Bid FROM OptionSymbols WHERE fldSymbolKey = ? AND fld_L_dDate = ? "
        "ORDER BY Strike, rowid",
        -1, &select, nullptr);
    for (auto _ : state) {
        double sum = 0;
        sqlite3_bind_text(select, 1, "XYZ.US", -1, SQLITE_STATIC);
        sqlite3_bind_int(select, 2, k2025Jan17);
        while (sqlite3_step(select) == SQLITE_ROW) sum += sqlite3_column_double(select, 1);
        sqlite3_reset(select);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(select);
    state.SetItemsProcessed(state.iterations() * kStrikes);
}
BENCHMARK(BM_RawSelectCallBidOfTheSameRows)->Unit(benchmark::kMicrosecond);

}  // namespace
