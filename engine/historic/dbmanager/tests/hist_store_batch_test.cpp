// The store of retrievals: the plans of every statement the bar tables run, the indexes older
// files carry, and the batch that commits several retrievals at once (what the engine is told
// of a store follows its commit, and a crash takes away only what was not committed).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/database/kit/kit_database.h"
#include "engine/database/kit/kit_table.h"
#include "engine/database/table_hist_data.h"
#include "engine/historic/dbmanager/hist_data_tables.h"
#include "engine/historic/dbmanager/hist_store_batch.h"
#include "engine/historic/dbmanager/tests/manager_fixture.h"
#include "platform/com/ole_types.h"

namespace jov::historic::test {
namespace {

constexpr std::int32_t kYahoo = 1001;
constexpr std::int32_t kClose = 10000;
constexpr std::int32_t kFirstDay = 45000;

sqlite3* HandleOf(CHistDBManager& manager) {
    return manager.GetDataTables()->GetTableOfLetter(L'D')->GetKitTable()->Database().Handle();
}

std::vector<std::string> Texts(sqlite3* db, const std::string& sql, int column = 0) {
    std::vector<std::string> texts;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return texts;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, column);
        texts.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    return texts;
}

std::vector<std::string> BarTableIndexes(sqlite3* db) {
    return Texts(db,
                 "SELECT name FROM sqlite_schema WHERE type='index' AND tbl_name LIKE 'HistData%' "
                 "AND tbl_name NOT LIKE 'HistDataIntraday%' ORDER BY name");
}

// Every statement text the connection runs, as prepared.
class StatementLog {
  public:
    explicit StatementLog(sqlite3* db) : db_(db) { sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &Note, this); }
    ~StatementLog() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    const std::set<std::string>& Texts() const { return texts_; }

  private:
    static int Note(unsigned, void* self, void* statement, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql) static_cast<StatementLog*>(self)->texts_.insert(sql);
        return 0;
    }
    sqlite3* db_;
    std::set<std::string> texts_;
};

class HistStoreBatchTest : public ManagerTest {
  protected:
    static std::unique_ptr<CHistoricBarSet> PeriodBars(const CString& symbol, std::int32_t kind,
                                                       std::int32_t first, int count) {
        std::vector<double> closes;
        for (int i = 0; i < count; ++i) closes.push_back(10 + i % 7);
        auto set = Bars(symbol, first, closes);
        set->Kind = kind;
        return set;
    }
    // A manager that batches its stores, as the source's thread makes it.
    std::unique_ptr<CHistDBManager> MakeBatchingManager() {
        auto manager = MakeManager(kYahoo);
        manager->SetStoreBatching(true);
        return manager;
    }
    // The symbol known to the manager, as a first request makes it.
    static void MakeKnown(CHistDBManager& manager, const CString& symbol) {
        auto request = Request(symbol, kClose, kFirstDay);
        manager.AnswerRequest(L'D', *request);
    }
    static std::int64_t StoredBars(sqlite3* db, std::int32_t symbolId) {
        const std::vector<std::string> count =
            Texts(db, "SELECT count(*) FROM HistDataDay WHERE fldAB BETWEEN " +
                          std::to_string(static_cast<std::int64_t>(symbolId) << 32) + " AND " +
                          std::to_string((static_cast<std::int64_t>(symbolId) << 32) + 0xFFFFFFFF));
        return count.empty() ? -1 : std::stoll(count.front());
    }
};

// The statements the bar tables run to store (new, merged, every period), answer (dates,
// offsets, many dates at once) and delete: each searches its table through an index unless it
// has no condition at all, and every index of the bar tables serves some statement.
TEST_F(HistStoreBatchTest, EveryBarTableStatementSearchesByAnIndexAndEveryIndexServesOne) {
    auto manager = MakeBatchingManager();
    MakeKnown(*manager, L"IBM");
    MakeKnown(*manager, L"MSFT");
    sqlite3* db = HandleOf(*manager);
    std::set<std::string> statements;
    {
        StatementLog log(db);
        for (std::int32_t kind : {1, 2, 3}) {
            manager->ApplyRetrieval(PeriodBars(L"IBM", kind, kFirstDay, 40));
            manager->ApplyRetrieval(PeriodBars(L"IBM", kind, kFirstDay + 30, 20));  // a merge
        }
        manager->ApplyRetrieval(PeriodBars(L"MSFT", 1, kFirstDay, 40));
        manager->SettleStores(true);
        AnswerNumber(*manager, L"IBM", kClose, kFirstDay + 12);
        AnswerNumber(*manager, L"IBM", kClose, -3);
        AnswerNumber(*manager, L"IBM", 20000, kFirstDay + 14);
        AnswerNumber(*manager, L"IBM", 30000, kFirstDay + 14);
        auto many = std::make_unique<CRequestArray>();
        many->SetRowCount(5);
        many->CreateHeader(1, L"IBM", 0, 0);
        for (int i = 0; i < 5; ++i) many->AddRow(kClose, kFirstDay + 10 + i);
        manager->AnswerRequest(L'D', *many);
        manager->DeleteSymbols({L"MSFT"}, false);
        manager->SettleStores(true);
        statements = log.Texts();
    }
    std::set<std::string> indexesUsed;
    int barStatements = 0;
    for (const std::string& sql : statements) {
        if (sql.find("HistData") == std::string::npos || sql.find("HistDataIntraday") != std::string::npos)
            continue;
        ++barStatements;
        const bool conditioned = sql.find("WHERE") != std::string::npos;
        for (const std::string& step : Texts(db, "EXPLAIN QUERY PLAN " + sql, 3)) {
            if (conditioned && step.rfind("SCAN ", 0) == 0 && step.find("HistData") != std::string::npos)
                ADD_FAILURE() << "scans where it should search: " << sql << "\n  " << step;
            for (const char* marker : {"USING INDEX ", "USING COVERING INDEX "}) {
                const size_t at = step.find(marker);
                if (at == std::string::npos) continue;
                const size_t from = at + std::string(marker).size();
                indexesUsed.insert(step.substr(from, step.find(' ', from) - from));
            }
        }
    }
    EXPECT_GE(barStatements, 5);
    for (const std::string& index : BarTableIndexes(db))
        EXPECT_EQ(indexesUsed.count(index), 1u) << index << " serves no statement of the bar tables";
}

// Once a first symbol was stored and merged, more symbols (new and merged) prepare no statement
// again: every row and every symbol reuses the prepared ones.
TEST_F(HistStoreBatchTest, StoringMoreSymbolsPreparesNoStatementAgain) {
    auto manager = MakeBatchingManager();
    const std::vector<CString> symbols = {L"IBM", L"MSFT", L"AAPL", L"ORCL"};
    for (const CString& symbol : symbols) MakeKnown(*manager, symbol);
    manager->ApplyRetrieval(PeriodBars(L"IBM", 1, kFirstDay, 40));
    manager->ApplyRetrieval(PeriodBars(L"IBM", 1, kFirstDay + 30, 20));
    manager->SettleStores(true);
    jov::database::kit::KitDatabase& kit =
        manager->GetDataTables()->GetTableOfLetter(L'D')->GetKitTable()->Database();
    const std::uint64_t prepared = kit.PreparedCount();
    for (size_t i = 1; i < symbols.size(); ++i) {
        manager->ApplyRetrieval(PeriodBars(symbols[i], 1, kFirstDay, 40));
        manager->ApplyRetrieval(PeriodBars(symbols[i], 1, kFirstDay + 30, 20));
    }
    manager->SettleStores(false);
    EXPECT_EQ(kit.PreparedCount(), prepared);
}

TEST_F(HistStoreBatchTest, AnOlderFileLosesTheIdAndDayIndexesOnOpenAndKeepsItsBars) {
    std::int32_t id = 0;
    {
        auto manager = MakeManager(kYahoo);
        MakeKnown(*manager, L"IBM");
        manager->ApplyRetrieval(PeriodBars(L"IBM", 1, kFirstDay, 30));
        manager->SettleStores(true);
        id = manager->FindSymbol(L"IBM", L'D', false)->GetSymbolId();
        sqlite3* db = HandleOf(*manager);
        // The indexes files of earlier versions were made with.
        for (const char* table : {"HistDataDay", "HistDataWeek", "HistDataMonth"})
            for (const char* column : {"fld_Long_A", "fld_Long_B"})
                ASSERT_EQ(sqlite3_exec(db,
                                       (std::string("CREATE INDEX \"") + table + "_" + column + "\" ON " +
                                        table + "(" + column + ")")
                                           .c_str(),
                                       nullptr, nullptr, nullptr),
                          SQLITE_OK);
        ASSERT_EQ(BarTableIndexes(db).size(), 9u);
    }
    auto manager = MakeManager(kYahoo);
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"IBM", kClose, kFirstDay + 29), 10 + 29 % 7);
    sqlite3* db = HandleOf(*manager);
    EXPECT_EQ(BarTableIndexes(db),
              (std::vector<std::string>{"HistDataDay_fldAB", "HistDataMonth_fldAB", "HistDataWeek_fldAB"}));
    EXPECT_EQ(StoredBars(db, id), 30);
    EXPECT_EQ(Texts(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST_F(HistStoreBatchTest, TheUpdateCountMovesOnlyOnceTheBatchCommitted) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    auto manager = MakeBatchingManager();
    MakeKnown(*manager, L"IBM");
    MakeKnown(*manager, L"MSFT");
    CHistSymbolIndex& index = *manager->GetSymbolIndex();
    const std::int32_t before = index.GetUpdateCount(L"IBM");
    manager->ApplyRetrieval(PeriodBars(L"IBM", 1, kFirstDay, 30));
    manager->ApplyRetrieval(PeriodBars(L"MSFT", 1, kFirstDay, 30));
    EXPECT_EQ(index.GetUpdateCount(L"IBM"), before) << "told before its bars were committed";
    EXPECT_TRUE(sqlite3_get_autocommit(HandleOf(*manager)) == 0) << "both stores in one open transaction";
    // The stored bars answer on this connection meanwhile: each symbol was written whole.
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"MSFT", kClose, kFirstDay + 29), 10 + 29 % 7);
    // A pass with retrievals out: the batch is not due yet, and then it is.
    jov::Clock::Advance(CHistStoreBatch::kLongestOpen - std::chrono::milliseconds(1));
    manager->SettleStores(false);
    EXPECT_EQ(index.GetUpdateCount(L"IBM"), before);
    jov::Clock::Advance(std::chrono::milliseconds(1));
    manager->SettleStores(false);
    EXPECT_TRUE(sqlite3_get_autocommit(HandleOf(*manager)) != 0);
    EXPECT_EQ(index.GetUpdateCount(L"IBM"), before + 1);
    EXPECT_EQ(index.GetUpdateCount(L"MSFT"), before + 1);
    // With no retrieval out the next stores commit at the end of the pass.
    manager->ApplyRetrieval(PeriodBars(L"IBM", 1, kFirstDay + 30, 5));
    EXPECT_EQ(index.GetUpdateCount(L"IBM"), before + 1);
    manager->SettleStores(true);
    EXPECT_EQ(index.GetUpdateCount(L"IBM"), before + 2);
}

TEST_F(HistStoreBatchTest, WithoutBatchingEveryStoreCommitsAndTellsAtOnce) {
    auto manager = MakeManager(kYahoo);
    MakeKnown(*manager, L"IBM");
    const std::int32_t before = manager->GetSymbolIndex()->GetUpdateCount(L"IBM");
    manager->ApplyRetrieval(PeriodBars(L"IBM", 1, kFirstDay, 30));
    EXPECT_TRUE(sqlite3_get_autocommit(HandleOf(*manager)) != 0);
    EXPECT_EQ(manager->GetSymbolIndex()->GetUpdateCount(L"IBM"), before + 1);
}

// A store found due commits with its own batch, so a source whose passes are far apart keeps
// no batch open for long.
TEST_F(HistStoreBatchTest, AStoreAfterTheLongestOpenTimeCommitsTheBatch) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    auto manager = MakeBatchingManager();
    MakeKnown(*manager, L"IBM");
    MakeKnown(*manager, L"MSFT");
    manager->SettleStores(true);
    const std::int32_t before = manager->GetSymbolIndex()->GetUpdateCount(L"IBM");
    manager->ApplyRetrieval(PeriodBars(L"IBM", 1, kFirstDay, 30));
    jov::Clock::Advance(CHistStoreBatch::kLongestOpen);
    manager->ApplyRetrieval(PeriodBars(L"MSFT", 1, kFirstDay, 30));
    EXPECT_TRUE(sqlite3_get_autocommit(HandleOf(*manager)) != 0);
    EXPECT_EQ(manager->GetSymbolIndex()->GetUpdateCount(L"IBM"), before + 1);
    EXPECT_EQ(manager->GetSymbolIndex()->GetUpdateCount(L"MSFT"), before + 1);
    // The next idle moment copies the committed log into the file, once.
    EXPECT_TRUE(manager->SettleStores(true));
    int logFrames = -1;
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(HandleOf(*manager), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                        nullptr),
              SQLITE_OK);
    EXPECT_EQ(logFrames, 0);
    EXPECT_FALSE(manager->SettleStores(true)) << "nothing was committed since";
}

// Requests answered on another thread while symbols are stored in one batch see each symbol
// with none or all of its bars: a request over its first and last day (read in one search)
// never finds the first without the last.
TEST_F(HistStoreBatchTest, ARequestOnAnotherThreadNeverSeesASymbolHalfStored) {
    auto manager = MakeBatchingManager();
    constexpr int kSymbols = 30;
    constexpr int kBars = 300;
    std::vector<CString> symbols;
    for (int n = 0; n < kSymbols; ++n) {
        CString name;
        name.Format(L"S%02d", n);
        symbols.push_back(name);
        MakeKnown(*manager, name);
    }
    manager->SettleStores(true);
    std::atomic<bool> stored{false};
    std::atomic<int> halfStored{0};
    std::thread reader([&] {
        while (!stored.load()) {
            for (const CString& symbol : symbols) {
                CRequestArray request;
                request.SetRowCount(2);
                request.CreateHeader(1, symbol, 0, 0);
                request.AddRow(kClose, kFirstDay);
                request.AddRow(kClose, kFirstDay + kBars - 1);
                manager->AnswerRequest(L'D', request);
                // A status is a short; a stored close is a number (a whole one may come as a long).
                const auto stored = [&](long row, double close) {
                    return request.GetCellType(row, 1) != VT_I2 && request.GetRowNumber(row) == close;
                };
                const bool first = stored(1, 10);
                const bool last = stored(2, 10 + (kBars - 1) % 7);
                if (first && !last) ++halfStored;
            }
        }
    });
    for (const CString& symbol : symbols) manager->ApplyRetrieval(PeriodBars(symbol, 1, kFirstDay, kBars));
    manager->SettleStores(true);
    stored = true;
    reader.join();
    EXPECT_EQ(halfStored.load(), 0);
    for (const CString& symbol : symbols)
        EXPECT_DOUBLE_EQ(AnswerNumber(*manager, symbol, kClose, kFirstDay + kBars - 1), 10 + (kBars - 1) % 7);
}

// The engine dies (no destructor runs) with one symbol committed and the next one's store in the
// open batch: the next start has the first symbol's bars and stored range, and none of the
// second, whose record still shows nothing stored, so that it is fetched again.
TEST_F(HistStoreBatchTest, ACrashMidBatchLosesOnlyTheUncommittedSymbolWhichIsFetchedAgain) {
    {
        auto manager = MakeManager(kYahoo);
        MakeKnown(*manager, L"IBM");
        MakeKnown(*manager, L"MSFT");
        manager->SettleStores(true);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto manager = MakeBatchingManager();
        manager->ApplyRetrieval(PeriodBars(L"IBM", 1, kFirstDay, 30));
        manager->SettleStores(true);
        manager->ApplyRetrieval(PeriodBars(L"MSFT", 1, kFirstDay, 30));
        _exit(manager->GetSymbolIndex() ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto manager = MakeManager(kYahoo);
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"IBM", kClose, kFirstDay + 29), 10 + 29 % 7);
    auto ibm = manager->FindSymbol(L"IBM", L'D', false);
    auto msft = manager->FindSymbol(L"MSFT", L'D', false);
    ASSERT_TRUE(ibm && msft);
    sqlite3* db = HandleOf(*manager);
    EXPECT_EQ(StoredBars(db, ibm->GetSymbolId()), 30);
    EXPECT_EQ(StoredBars(db, msft->GetSymbolId()), 0);
    EXPECT_EQ(ibm->Long(ibm->GetPeriodIndex(), CVDBRecHistSymbol::kStoredCount), 30);
    EXPECT_EQ(msft->Long(msft->GetPeriodIndex(), CVDBRecHistSymbol::kStoredCount), 0);
    std::int32_t number = 0;
    bool msftDue = false;
    for (int i = 0; i < 10; ++i) {
        auto work = manager->NextDueSymbol(number);
        if (!work) break;
        msftDue = msftDue || work->symbol == L"MSFT";
    }
    EXPECT_TRUE(msftDue) << "the lost store is fetched again";
}

}  // namespace
}  // namespace jov::historic::test
