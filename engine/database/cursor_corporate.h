#pragma once
// The queries behind the corporate-history grids: one symbol's insider transactions and its
// market capitalisation (the newest date first), and the splits of every FMP symbol within a
// period, joined with the FMP symbols table for each symbol's name, exchange and country.

#include <cstdint>
#include <memory>

#include "engine/database/cursor_earnings.h"
#include "platform/win/cstring.h"

class CVDBTableBase;
class IGridCursor;

// InsiderTransactions (of the EODHD or the FMP database): keyed by symbol, Date (column 1)
// descending.
class CVDBCursorInsiderTransactions : public CVDBCursorNewestFiscalFirst {
  public:
    using CVDBCursorNewestFiscalFirst::CVDBCursorNewestFiscalFirst;
};

// MarketCap (of the EODHD or the FMP database): keyed by symbol, date (column 1) descending.
class CVDBCursorMarketCap : public CVDBCursorNewestFiscalFirst {
  public:
    using CVDBCursorNewestFiscalFirst::CVDBCursorNewestFiscalFirst;
};

// BulkSplits joined with FMPSymbols, ordered by symbol; SetPeriodFilter limits the split dates.
class CVDBCursorBulkSplitsPeriodData : public CVDBCursor {
  public:
    // Without both tables: no statement and no rows.
    CVDBCursorBulkSplitsPeriodData(CVDBTableBase* splits, CVDBTableBase* symbols);
};

// Grid cursors over one symbol's rows; null for a table that is not open (no rows).
std::unique_ptr<IGridCursor> MakeInsiderTransactionsGridCursor(CVDBTableBase* insiders,
                                                               const CString& symbol);
std::unique_ptr<IGridCursor> MakeMarketCapGridCursor(CVDBTableBase* marketCaps, const CString& symbol);
// The splits from first to last day (retrievedOnly: of "Retrieved" symbols only), unmapped; null
// tables give a cursor without rows.
std::unique_ptr<IGridCursor> MakeBulkSplitsPeriodGridCursor(CVDBTableBase* splits, CVDBTableBase* symbols,
                                                            std::int32_t first, std::int32_t last,
                                                            bool retrievedOnly);
