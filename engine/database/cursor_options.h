#pragma once
// The queries behind the option grids: one underlying symbol's expiries (OptionDate) in
// ascending order, and its whole chain (OptionSymbols) by expiry, then strike. Expiry and side
// are no query terms: the chain grids read every expiry and choose their columns themselves.

#include <memory>

#include "engine/database/cursor.h"
#include "platform/win/cstring.h"

class CVDBTableBase;
class IGridCursor;

// OptionDate, the earliest expiry first.
class CVDBCursorOptionDates : public CVDBCursor {
  public:
    explicit CVDBCursorOptionDates(CVDBTableBase* table);
};

// OptionSymbols, by expiry and then by strike.
class CVDBCursorOptionsAll : public CVDBCursor {
  public:
    explicit CVDBCursorOptionsAll(CVDBTableBase* table);
};

// Grid cursors over the symbol's rows; null for a table that is not open (no rows).
std::unique_ptr<IGridCursor> MakeOptionDatesGridCursor(CVDBTableBase* dates, const CString& symbol);
std::unique_ptr<IGridCursor> MakeOptionChainGridCursor(CVDBTableBase* contracts, const CString& symbol);
