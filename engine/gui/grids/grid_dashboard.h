#pragma once
// CGridDashboard: the data sources with symbols stored on disk, one per row with its number of
// stored symbols, read from the options' dashboard list whenever a row is built. Ten rows
// always; rows past the list's end stay blank.

#include <functional>
#include <vector>

#include "engine/gui/grids/plain_grid_ctrl.h"
#include "engine/settings/global_options_db.h"

class CGridDashboard : public CPlainGridCtrl {
  public:
    static constexpr int kRowCount = 10;
    // A copy of the dashboard list as it is now.
    using SourceReader = std::function<std::vector<CDashBoardSourceInfo>()>;

    explicit CGridDashboard(SourceReader reader) : m_reader(std::move(reader)) {}

    void InitGrid();
    // The text of one cell: the source's name in every column but the second, which holds its
    // symbol count; blank past the list's end.
    bool DashboardCellCallback(int row, int column, CString& text);

  private:
    SourceReader m_reader;
};
