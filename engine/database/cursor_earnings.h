#pragma once
// The queries behind the earnings grids: one symbol's quarterly earnings, yearly EPS and
// analysts' estimates, and FMP's estimates and analyst ratings (newest fiscal period first), and
// the earnings reports of every symbol of a provider within a period of report dates, joined with
// that provider's symbols table.

#include <cstdint>
#include <memory>

#include "engine/database/cursor.h"
#include "engine/database/grid_cursor_source.h"
#include "platform/win/cstring.h"

class CVDBTableBase;
class IGridCursor;

// A symbol's rows of a table keyed by symbol in column 0, the latest fiscal end date (column 1)
// first.
class CVDBCursorNewestFiscalFirst : public CVDBCursor {
  public:
    explicit CVDBCursorNewestFiscalFirst(CVDBTableBase* table);
};

// EODHDEarnings (of the EODHD or the FMP database).
class CVDBCursorEODHDEarnings : public CVDBCursorNewestFiscalFirst {
  public:
    using CVDBCursorNewestFiscalFirst::CVDBCursorNewestFiscalFirst;
};

// EODHDEarnings_Y.
class CVDBCursorEODHDEarningsY : public CVDBCursorNewestFiscalFirst {
  public:
    using CVDBCursorNewestFiscalFirst::CVDBCursorNewestFiscalFirst;
};

// EODHDEarnings_Trend.
class CVDBCursorEODHDEarningsTrend : public CVDBCursorNewestFiscalFirst {
  public:
    using CVDBCursorNewestFiscalFirst::CVDBCursorNewestFiscalFirst;
};

// FMP's Estimates.
class CVDBCursorHistEstimates : public CVDBCursorNewestFiscalFirst {
  public:
    using CVDBCursorNewestFiscalFirst::CVDBCursorNewestFiscalFirst;
};

// FMP's AnalystRatings.
class CVDBCursorHistAnalystRatings : public CVDBCursorNewestFiscalFirst {
  public:
    using CVDBCursorNewestFiscalFirst::CVDBCursorNewestFiscalFirst;
};

// EODHDEarnings joined with its provider's symbols table (EODHDSymbols or FMPSymbols), ordered
// by symbol; SetPeriodFilter limits the report dates.
class CVDBCursorEODHDEarningsPeriod : public CVDBCursor {
  public:
    static constexpr std::int32_t kReportDate = 2;

    CVDBCursorEODHDEarningsPeriod(CVDBTableBase* earnings, CVDBTableBase* symbols);
};

// Grid cursors over one symbol's rows; null for a table that is not open (no rows).
std::unique_ptr<IGridCursor> MakeEarningsGridCursor(CVDBTableBase* earnings, const CString& symbol);
std::unique_ptr<IGridCursor> MakeEarningsYGridCursor(CVDBTableBase* earningsY, const CString& symbol);
std::unique_ptr<IGridCursor> MakeEarningsTrendGridCursor(CVDBTableBase* trend, const CString& symbol);
// The reports from first to last day (retrievedOnly: of "Retrieved" symbols only); null tables
// give a cursor without rows.
std::unique_ptr<IGridCursor> MakeEarningsPeriodGridCursor(CVDBTableBase* earnings, CVDBTableBase* symbols,
                                                          std::int32_t first, std::int32_t last,
                                                          bool retrievedOnly);
