#include "engine/database/table_set.h"

#include <mutex>
#include <vector>

#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/table_accounts.h"
#include "engine/database/table_base.h"
#include "engine/database/table_hist_data.h"
#include "engine/database/table_hist_dividends.h"
#include "engine/database/table_hist_intraday.h"
#include "engine/database/table_hist_splits.h"
#include "engine/database/table_hist_status.h"
#include "engine/database/table_intra_dates.h"
#include "engine/database/table_intra_ohlcv.h"
#include "engine/database/table_positions.h"
#include "engine/database/table_symbols.h"
#include "engine/database/table_transactions.h"

namespace {

// Declaration-only wrappers: the source id does not shape a table's columns.
std::unique_ptr<CVDBTableBase> SymbolsTable() { return std::make_unique<CVDBTableSymbols>(nullptr, 0); }
std::unique_ptr<CVDBTableBase> DayTable() {
    return std::make_unique<CVDBTableHistData>(nullptr, CVDBTableHistData::TableNameOf(L'D'), 0);
}
std::unique_ptr<CVDBTableBase> WeekTable() {
    return std::make_unique<CVDBTableHistData>(nullptr, CVDBTableHistData::TableNameOf(L'W'), 0);
}
std::unique_ptr<CVDBTableBase> MonthTable() {
    return std::make_unique<CVDBTableHistData>(nullptr, CVDBTableHistData::TableNameOf(L'M'), 0);
}
std::unique_ptr<CVDBTableBase> DividendsTable() { return std::make_unique<CVDBTableHistDividends>(nullptr); }
std::unique_ptr<CVDBTableBase> SplitsTable() { return std::make_unique<CVDBTableHistSplits>(nullptr); }
std::unique_ptr<CVDBTableBase> StatusTable() { return std::make_unique<CVDBTableHistStatus>(nullptr); }
std::unique_ptr<CVDBTableBase> IntradayTable() { return std::make_unique<CVDBTableHistIntraday>(nullptr); }
std::unique_ptr<CVDBTableBase> IntraDatesTable() { return std::make_unique<CVDBTableIntraDates>(nullptr); }
std::unique_ptr<CVDBTableBase> IntraOhlcvTable() { return std::make_unique<CVDBTableIntraOHLCV>(nullptr); }
std::unique_ptr<CVDBTableBase> AccountsTable() { return std::make_unique<CVDBTableAccounts>(nullptr); }
std::unique_ptr<CVDBTableBase> PositionsTable() { return std::make_unique<CVDBTablePositions>(nullptr); }
template <const wchar_t* kName>
std::unique_ptr<CVDBTableBase> TransactionsTable() {
    return std::make_unique<CVDBTableTransactions>(static_cast<CVDBDatabase*>(nullptr), kName);
}
constexpr wchar_t kSchwabTransactions[] = L"TransactionsSchwab";
constexpr wchar_t kTradierTransactions[] = L"TransactionsTradier";
constexpr wchar_t kETradeTransactions[] = L"TransactionsETrade";

}  // namespace

namespace {
std::mutex gRegisteredMutex;
std::vector<TableSetMember> gRegistered[8];
}  // namespace

void RegisterTableSetOfKind(std::int32_t kind, std::vector<TableSetMember> members) {
    if (kind < 1 || kind > 7) return;
    std::lock_guard<std::mutex> lock(gRegisteredMutex);
    gRegistered[kind] = std::move(members);
}

std::span<const TableSetMember> TableSetOfKind(std::int32_t kind) {
    // One list per kind (index = kind, 1 to 7); a table class joins the list of its database
    // kind. HistCalcs is in none of them: every open of a historic database adds it.
    static const std::vector<TableSetMember> kSets[8] = {
        {},
        // A source's historic database.
        {&SymbolsTable, &DayTable, &WeekTable, &MonthTable, &DividendsTable, &SplitsTable, &StatusTable,
         &IntradayTable},
        {},
        // The positions database, made anew at every engine start.
        {&IntraDatesTable, &IntraOhlcvTable, &AccountsTable, &PositionsTable,
         &TransactionsTable<kSchwabTransactions>, &TransactionsTable<kTradierTransactions>,
         &TransactionsTable<kETradeTransactions>},
        {},
        {},
        {},
        {},
    };
    if (kind < 1 || kind > 7) return {};
    {
        std::lock_guard<std::mutex> lock(gRegisteredMutex);
        if (!gRegistered[kind].empty()) return gRegistered[kind];
    }
    return kSets[kind];
}

void CreateTableSet(std::int32_t kind, jov::database::kit::KitDatabase& database) {
    database.SetJournaled(false);
    try {
        for (TableSetMember member : TableSetOfKind(kind)) member()->GetSchema().CreateTable(database);
        database.SetUserVersion(kTableSetVersion);
    } catch (...) {
        database.SetJournaled(true);
        throw;
    }
    database.SetJournaled(true);
}
