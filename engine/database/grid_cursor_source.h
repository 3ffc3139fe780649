#pragma once
// CVDBGridCursor: a grid's view of a database cursor. The grid's filters name the cursor's
// schema columns directly, so the cursor runs them unmapped; result rows count from 0 here and
// from 1 in the cursor.

#include "common/grid/grid_cursor.h"
#include "engine/database/cursor.h"

class CVDBGridCursor : public IGridCursor {
  public:
    explicit CVDBGridCursor(CVDBCursor& cursor) : cursor_(cursor) {}

    bool Requery(const CGridColumnFilterList& filters, const CGridColDBSortList& sorts) override;
    std::int32_t GetRowCount() const override { return cursor_.HasResult() ? cursor_.GetRowCount() : 0; }
    bool SeekRow(std::int32_t row) override;
    CString GetText(std::int32_t field) override;
    double GetNumber(std::int32_t field) override;

  private:
    CVDBCursor& cursor_;
};
