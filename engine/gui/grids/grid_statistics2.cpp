#include "engine/gui/grids/grid_statistics2.h"

namespace {

constexpr CPlainGridCtrl::ColumnSpec kColumns[] = {{L"Status", 30},     {L"Name", 30},
                                                   {L"Symbol", 30},     {L"Message 1", 150},
                                                   {L"Message 2", 150}, {L"Message 3", 150}};

}  // namespace

void CGridStatistics2::InitGrid() {
    AddColumns(kColumns);
    SetEmptyText(CString());
    EnableHeader(true);
    EnableRowHeader(true, true);
    RemoveAll();
    EnableVirtualMode(
        [this](int row, int column, CString& text) { return VirtualCellCallback(row, column, text); });
    SetVirtualRowCount(static_cast<int>(m_board.size()));
    AdjustLayout();
}

bool CGridStatistics2::VirtualCellCallback(int row, int column, CString& text) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_board.size()) return true;
    CWorkerStatusRow& entry = m_board[static_cast<std::size_t>(row)];
    using Text = CWorkerStatusRow::Text;
    switch (column) {
        case 0:
            text = !entry.active.load() ? L"Not Active" : !entry.idle.load() ? L"Running" : L"Idle";
            break;
        case 1:
            text = row == 0 ? L"Historic" : L"undefined";
            break;
        case 2:
            text = entry.CopyText(Text::Symbol);
            break;
        case 3:
            text = entry.CopyText(Text::Message1);
            break;
        case 4:
            text = entry.CopyText(Text::Message2);
            break;
        case 5:
            text = entry.CopyText(Text::Message3);
            break;
        default:
            break;
    }
    return true;
}
