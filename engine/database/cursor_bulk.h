#pragma once
// The query behind the bulk day grid: one day of a provider's Bulk_Historic (EODHD or FMP, the
// same layout in both) with the symbol's name, exchange and country from that provider's
// symbols table. The change columns are the table's own computed columns.

#include <cstdint>
#include <memory>

#include "engine/database/cursor.h"

class CVDBTableBase;
class IGridCursor;

class CVDBCursorEODHDHistoricBulk : public CVDBCursor {
  public:
    // Without a bulk table there is no statement and no rows; without a symbols table the rows
    // come unjoined in the table's own order.
    CVDBCursorEODHDHistoricBulk(CVDBTableBase* bulk, CVDBTableBase* symbols);
    // The rows of one day (a whole OLE day number); 0 lists every stored day.
    void SetKeyRange(std::int32_t day) override;
};

// The grid cursor of one day's bulk rows, unmapped: the grid's fields are the table's numbering.
std::unique_ptr<IGridCursor> MakeBulkDayGridCursor(CVDBTableBase* bulk, CVDBTableBase* symbols,
                                                   std::int32_t day);
