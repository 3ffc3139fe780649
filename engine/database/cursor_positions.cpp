#include "engine/database/cursor_positions.h"

#include "engine/database/grid_cursor_source.h"
#include "engine/database/table_base.h"

namespace {
// Positions: broker source name, account, symbol. Transactions: account, date and time.
constexpr std::int32_t kBroker = 0;
constexpr std::int32_t kAccount = 1;
constexpr std::int32_t kSymbol = 2;
constexpr std::int32_t kTransactionAccount = 0;
constexpr std::int32_t kTransactionTime = 1;

template <class Cursor>
std::unique_ptr<IGridCursor> MakeWholeTableGridCursor(CVDBTableBase* table) {
    if (!table) return nullptr;
    return std::make_unique<CVDBOwnedGridCursor>(std::make_unique<Cursor>(table), false);
}
}  // namespace

CVDBCursorPositions::CVDBCursorPositions(CVDBTableBase* positions) : CVDBCursor(positions, kBroker) {
    if (table_)
        defaultOrder_.Format(L" order by %s, %s, %s asc", ColumnName(kBroker).GetString(),
                             ColumnName(kAccount).GetString(), ColumnName(kSymbol).GetString());
}

CVDBCursorTransactions::CVDBCursorTransactions(CVDBTableBase* transactions)
    : CVDBCursor(transactions, kTransactionAccount) {
    if (table_)
        defaultOrder_.Format(L" order by %s asc, %s desc", ColumnName(kTransactionAccount).GetString(),
                             ColumnName(kTransactionTime).GetString());
}

std::unique_ptr<IGridCursor> MakePositionsGridCursor(CVDBTableBase* positions) {
    return MakeWholeTableGridCursor<CVDBCursorPositions>(positions);
}

std::unique_ptr<IGridCursor> MakeTransactionsGridCursor(CVDBTableBase* transactions) {
    return MakeWholeTableGridCursor<CVDBCursorTransactions>(transactions);
}
