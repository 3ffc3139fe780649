#pragma once
// What a grid in database mode needs of the cursor behind it: run the query with the grid's
// active filters and its sort, count the result and read the fields of one result row. The
// local databases implement it; filter texts reach their statements only as bound values.

#include <cstdint>

#include "common/grid/grid_column_filter.h"
#include "platform/win/cstring.h"

class IGridCursor {
  public:
    virtual ~IGridCursor() = default;

    // False when the query failed (the grid then shows no rows).
    virtual bool Requery(const CGridColumnFilterList& filters, const CGridColDBSortList& sorts) = 0;
    virtual std::int32_t GetRowCount() const = 0;
    // Makes a result row (0 = first) current; false outside the result.
    virtual bool SeekRow(std::int32_t row) = 0;
    virtual CString GetText(std::int32_t field) = 0;
    virtual double GetNumber(std::int32_t field) = 0;
};
