#pragma once
// CGridStatistics2: the worker status board as a grid, one row per worker slot. It reads the
// board whenever it builds a row and keeps nothing of its own; nothing refreshes it, so a row
// shows its worker as it was when the row was first drawn.

#include "engine/gui/grids/plain_grid_ctrl.h"
#include "engine/settings/worker_status_row.h"

class CGridStatistics2 : public CPlainGridCtrl {
  public:
    explicit CGridStatistics2(CWorkerStatusBoard& board) : m_board(board) {}

    // Six columns, an empty no-content label, the header and numbered rows, and one virtual row
    // per worker slot.
    void InitGrid();
    // The text of one cell; a column outside the six is answered with the text left as it is.
    bool VirtualCellCallback(int row, int column, CString& text);

  private:
    CWorkerStatusBoard& m_board;
};
