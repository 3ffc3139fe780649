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

    // A grid reads every cell of a row in a burst: a cursor that locks its source for each read
    // can hold the lock once for the whole row between these. Reads outside them stay safe on
    // their own; a cursor without a lock ignores them.
    virtual void BeginRowReads() {}
    virtual void EndRowReads() {}
};

// Holds a cursor's row reads for a scope (a row's seek and the reads of its cells).
class GridCursorRowReads {
  public:
    explicit GridCursorRowReads(IGridCursor& cursor) : cursor_(cursor) { cursor_.BeginRowReads(); }
    ~GridCursorRowReads() { cursor_.EndRowReads(); }
    GridCursorRowReads(const GridCursorRowReads&) = delete;
    GridCursorRowReads& operator=(const GridCursorRowReads&) = delete;

  private:
    IGridCursor& cursor_;
};
