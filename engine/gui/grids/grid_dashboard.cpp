/*
 * Sets the grid up in virtual mode, so no cell text is stored here: the callback asks the reader
 * for a new copy of the list on each call and picks one cell from it.
 */
#include "engine/gui/grids/grid_dashboard.h"

namespace {

constexpr CPlainGridCtrl::ColumnSpec kColumns[] = {{L"Source", 150},    {L"Total Symbols", 150},
                                                   {L"Message 1", 150}, {L"Message 2", 150},
                                                   {L"Message 3", 150}, {L"Symbol", 30}};

}  // namespace

void CGridDashboard::InitGrid() {
    AddColumns(kColumns);
    SetEmptyText(CString());
    EnableHeader(true);
    EnableRowHeader(true, false);
    RemoveAll();
    EnableVirtualMode(
        [this](int row, int column, CString& text) { return DashboardCellCallback(row, column, text); });
    SetVirtualRowCount(kRowCount);
    AdjustLayout();
}

bool CGridDashboard::DashboardCellCallback(int row, int column, CString& text) {
    const std::vector<CDashBoardSourceInfo> sources =
        m_reader ? m_reader() : std::vector<CDashBoardSourceInfo>();
    // The sign test runs before the cast, which would turn a negative row into a huge index. With
    // 3 sources, rows 3 to 9 come out blank; without a reader every row does.
    if (row < 0 || static_cast<std::size_t>(row) >= sources.size()) {
        text.Empty();
        return true;
    }
    const CDashBoardSourceInfo& entry = sources[static_cast<std::size_t>(row)];
    if (column == 1)
        text.Format(L"%d", entry.symbolCount);
    else
        text = entry.sourceName;
    return true;
}
