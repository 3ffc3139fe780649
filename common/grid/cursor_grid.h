#pragma once
// CCursorGridCtrl: a grid in database mode over a cursor. A query runs with the grid's active
// header filters and its sort; rows are read from the result only when shown.

#include "common/grid/grid_base.h"
#include "common/grid/grid_cursor.h"

class CCursorGridCtrl : public CjovBCGPGridCtrl {
  public:
    explicit CCursorGridCtrl(IGridCursor* cursor = nullptr);

    void SetCursor(IGridCursor* cursor) { m_pCursor = cursor; }
    IGridCursor* GetCursor() const { return m_pCursor; }

    void Requery() override;
    void RerunQuery() override { Requery(); }
    void FillVirtualRow(GridRow& row, std::int32_t index) override;

  private:
    IGridCursor* m_pCursor = nullptr;
};
