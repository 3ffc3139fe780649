#pragma once
// The query behind the insider-transactions-of-a-month grids: a provider's InsiderTransactions
// (EODHD or FMP) joined with that provider's symbols table for each symbol's name, exchange and
// country, limited to the rows whose Date (not their transaction date) falls in the period.

#include <cstdint>
#include <memory>

#include "engine/database/cursor.h"

class CVDBTableBase;
class IGridCursor;

class CVDBCursorInsidersPeriod : public CVDBCursor {
  public:
    // Null tables: no statement and no rows.
    CVDBCursorInsidersPeriod(CVDBTableBase* insiders, CVDBTableBase* symbols);
    // The rows dated from first to last day; a first day of 0 sets no period.
    void SetPeriod(std::int32_t first, std::int32_t last);
};

// The grid cursor of one period's transactions, unmapped; without both tables it has no rows.
std::unique_ptr<IGridCursor> MakeInsidersPeriodGridCursor(CVDBTableBase* insiders, CVDBTableBase* symbols,
                                                          std::int32_t first, std::int32_t last);
