#pragma once
// The queries behind the portfolio grids: the positions table that the portfolio handler rebuilds
// from the brokers' live accounts, and one broker's transactions table. Both read every row of
// their table; only the order is theirs.

#include <memory>

#include "engine/database/cursor.h"

class CVDBTableBase;
class IGridCursor;

// Positions by broker, account and symbol, so each account's summary rows sit beside its
// positions.
class CVDBCursorPositions : public CVDBCursor {
  public:
    explicit CVDBCursorPositions(CVDBTableBase* positions);
};

// A broker's transactions by account ascending and, within an account, the newest first.
class CVDBCursorTransactions : public CVDBCursor {
  public:
    explicit CVDBCursorTransactions(CVDBTableBase* transactions);
};

// Grid cursors over the whole table; null for a table that is not open (no rows).
std::unique_ptr<IGridCursor> MakePositionsGridCursor(CVDBTableBase* positions);
std::unique_ptr<IGridCursor> MakeTransactionsGridCursor(CVDBTableBase* transactions);
