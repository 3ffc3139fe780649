#pragma once
// The queries behind the dividend grids: a month's dividends (the historic database's Dividends
// joined with its Symbols, or a provider's Dividends, EODHD or FMP, joined with that provider's
// symbols table) and one symbol's dividends, newest first, of either kind of table.

#include <cstdint>
#include <memory>

#include "engine/database/cursor.h"

class CVDBTableBase;
class IGridCursor;

class CVDBCursorDividendPeriodData : public CVDBCursor {
  public:
    CVDBCursorDividendPeriodData(CVDBTableBase* dividends, CVDBTableBase* symbols);
    // The ex-dividend dates from first to last day; a first day of 0 sets no period.
    void SetPeriod(std::int32_t first, std::int32_t last);
};

class CVDBCursorEODHDDividendPeriodData : public CVDBCursor {
  public:
    CVDBCursorEODHDDividendPeriodData(CVDBTableBase* dividends, CVDBTableBase* symbols);
    // The grid's historic numbering to the provider table's own; -1 for what it does not hold.
    std::int32_t MapColumn(std::int32_t index) override;
};

// One symbol's rows of the historic Dividends, keyed by its id range (SetKeyRange), the newest
// ex-dividend day first.
class CVDBCursorDividends : public CVDBCursor {
  public:
    explicit CVDBCursorDividends(CVDBTableBase* dividends);
};

// One symbol's rows of a provider's Dividends, keyed by symbol (SetKey), the newest ex-dividend
// date first. The grid names its columns by the historic numbering, mapped as the month's cursor
// maps them.
class CVDBCursorEODHDDividends : public CVDBCursor {
  public:
    explicit CVDBCursorEODHDDividends(CVDBTableBase* dividends);
    std::int32_t MapColumn(std::int32_t index) override;
};

// The grid cursor of one month's dividends over a provider's tables (the period filter, and
// the grid's columns mapped) or over a historic database's (its period, unmapped). Null tables
// give a cursor without rows.
std::unique_ptr<IGridCursor> MakeDividendPeriodGridCursor(CVDBTableBase* dividends, CVDBTableBase* symbols,
                                                          bool provider, std::int32_t first,
                                                          std::int32_t last, bool retrievedOnly);
