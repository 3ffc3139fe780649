#pragma once
// The queries behind a symbol's splits grid: the historic database's Splits and FMP's BulkSplits,
// each the newest split first.

#include <cstdint>

#include "engine/database/cursor.h"

class CVDBTableBase;

// One symbol's rows of the historic Splits, keyed by its id range (SetKeyRange): the key column
// holds the symbol id in the high part and the split day below, so its order is the day's.
class CVDBCursorSplits : public CVDBCursor {
  public:
    explicit CVDBCursorSplits(CVDBTableBase* splits);
};

// One symbol's rows of FMP's BulkSplits, keyed by symbol (SetKey), the newest split date first.
// The grid names its columns by the historic Splits numbering, which MapColumn turns into the
// bulk table's.
class CVDBCursorBulkSplits : public CVDBCursor {
  public:
    explicit CVDBCursorBulkSplits(CVDBTableBase* splits);
    std::int32_t MapColumn(std::int32_t index) override;
};
