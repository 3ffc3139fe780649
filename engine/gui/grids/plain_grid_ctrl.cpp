#include "engine/gui/grids/plain_grid_ctrl.h"

#include <algorithm>
#include <exception>

#include "engine/core/status_log_map.h"
#include "engine/core/status_logs.h"

CPlainGridCtrl::CPlainGridCtrl() : m_pView(std::make_unique<jov::ui::GridView>()) {}

CPlainGridCtrl::~CPlainGridCtrl() {
    if (m_pView) m_pView->Destroy();
}

void CPlainGridCtrl::AddColumn(const CString& caption, int width) {
    m_columns.push_back(jov::ui::GridViewColumn{caption, ScaleForDpi(width), jov::ui::GridViewAlign::Left});
}

void CPlainGridCtrl::AddColumns(std::span<const ColumnSpec> columns) {
    for (const ColumnSpec& column : columns) AddColumn(column.caption, column.width);
}

void CPlainGridCtrl::SetEmptyText(const CString& text) {
    m_strEmptyText = text;
    m_pView->SetEmptyText(text);
}

void CPlainGridCtrl::RemoveAll() {
    m_nRows = 0;
    m_rows.clear();
    m_selection.clear();
}

void CPlainGridCtrl::EnableVirtualMode(CellCallback callback) {
    m_callback = std::move(callback);
    m_rows.clear();
}

void CPlainGridCtrl::SetVirtualRowCount(int count) {
    m_nRows = std::max(0, count);
    m_rows.clear();
}

void CPlainGridCtrl::AdjustLayout() {
    if (!m_pView->IsCreated()) return;
    m_pView->RefreshColumns();
    m_pView->RefreshRows();
}

CString CPlainGridCtrl::GetCellText(int row, int column) {
    if (row < 0 || row >= m_nRows || column < 0 || column >= GetColumnCount()) return CString();
    auto cached = m_rows.find(row);
    if (cached == m_rows.end()) {
        std::vector<CString> cells;
        cells.reserve(m_columns.size());
        for (int c = 0; c < GetColumnCount(); ++c) cells.push_back(ReadCell(row, c));
        cached = m_rows.emplace(row, std::move(cells)).first;
    }
    return cached->second[static_cast<std::size_t>(column)];
}

CString CPlainGridCtrl::ReadCell(int row, int column) {
    if (!m_callback) return CString();
    CString text;
    try {
        if (!m_callback(row, column, text)) text.Empty();
    } catch (const std::exception& failure) {
        text.Empty();
        LogCallbackFailure(row, column, failure.what());
    } catch (...) {
        text.Empty();
        LogCallbackFailure(row, column, "unknown error");
    }
    return text;
}

void CPlainGridCtrl::LogCallbackFailure(int row, int column, const char* what) {
    if (m_bFailureLogged) return;
    m_bFailureLogged = true;
    CString line;
    line.Format(L"A grid cell (row %d, column %d) could not be read: %s; the cell stays empty", row, column,
                CString(what).GetString());
    AddStatusLine(kMainStatusLog, line);
}

void CPlainGridCtrl::DropCachedRows() {
    m_rows.clear();
    // The rows stay as they are: only their values are read again. Shown afresh, the rows would
    // lose the user's selection, which a copy a moment later then misses.
    RepaintCells();
}

void CPlainGridCtrl::SelectAll() {
    m_selection.clear();
    if (m_nRows > 0 && GetColumnCount() > 0) m_selection.push_back({0, 0, m_nRows - 1, GetColumnCount() - 1});
}

CString CPlainGridCtrl::BuildCopyText() {
    // Each selected row once, top to bottom, with the columns of its block.
    std::map<int, std::pair<int, int>> rows;
    for (const auto& block : m_selection) {
        const int top = std::max(0, std::min(block[0], block[2]));
        const int bottom = std::min(m_nRows - 1, std::max(block[0], block[2]));
        const int left = std::max(0, std::min(block[1], block[3]));
        const int right = std::min(GetColumnCount() - 1, std::max(block[1], block[3]));
        for (int row = top; row <= bottom; ++row) {
            auto [entry, added] = rows.emplace(row, std::make_pair(left, right));
            if (!added)
                entry->second = {std::min(entry->second.first, left), std::max(entry->second.second, right)};
        }
    }
    CString text;
    bool first = true;
    for (const auto& [row, columns] : rows) {
        if (!first) text += L"\r\n";
        first = false;
        for (int column = columns.first; column <= columns.second; ++column) {
            if (column > columns.first) text += L"\t";
            text += GetCellText(row, column);
        }
    }
    return text;
}

bool CPlainGridCtrl::HandleKey(UINT key, bool ctrl) {
    if (!ctrl) return false;
    if (key == 'A') {
        // The face selects on its own as well and reports the selection back.
        SelectAll();
        return false;
    }
    if (key == 'C') {
        const CString text = BuildCopyText();
        if (!text.IsEmpty()) PutTextOnClipboard(text);
        return true;
    }
    return false;
}

bool CPlainGridCtrl::CreateView(const CString& title, const RECT& rect) {
    if (!m_pView->Create(title, rect, *this)) return false;
    ShowViewSettings();
    return true;
}

bool CPlainGridCtrl::CreateView(jov::ui::HostWindow host) {
    if (!m_pView->Create(host, *this)) return false;
    ShowViewSettings();
    return true;
}

void CPlainGridCtrl::ShowViewSettings() {
    if (!m_strEmptyText.IsEmpty()) m_pView->SetEmptyText(m_strEmptyText);
    m_pView->SetRowHeaderWidth(m_bRowHeader ? m_pView->ScaleForDpi(30) : 0);
}

bool CPlainGridCtrl::PutTextOnClipboard(const CString& text) { return m_pView->SetClipboardText(text); }

void CPlainGridCtrl::RedrawRows() {
    if (m_pView->IsCreated()) m_pView->RefreshRows();
}

void CPlainGridCtrl::RepaintCells() {
    if (m_pView->IsCreated()) m_pView->RepaintCells();
}

int CPlainGridCtrl::ScaleForDpi(int pixels) const { return m_pView->ScaleForDpi(pixels); }

std::vector<int> CPlainGridCtrl::GetShownColumns() {
    std::vector<int> shown(m_columns.size());
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = static_cast<int>(i);
    return shown;
}

CString CPlainGridCtrl::GetCellText(int row, int column, bool& red) {
    red = false;
    return GetCellText(row, column);
}

void CPlainGridCtrl::OnColumnResized(int column, int width) {
    if (column >= 0 && column < GetColumnCount()) m_columns[static_cast<std::size_t>(column)].width = width;
}
