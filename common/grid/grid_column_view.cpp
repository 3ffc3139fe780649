#include "common/grid/grid_column_view.h"

#include <algorithm>

void CGridColumnModel::InsertColumn(std::int32_t index, const CString& caption, std::int32_t width,
                                    GridAlignment alignment, bool hidden) {
    index = std::clamp(index, 0, GetColumnCount());
    m_columns.insert(m_columns.begin() + index, Column{caption, width, alignment});
    for (auto& shown : m_shown)
        if (shown >= index) ++shown;
    if (!hidden) m_shown.push_back(index);
}

void CGridColumnModel::SetShownColumns(const std::vector<std::int32_t>& columns) {
    m_shown.clear();
    for (const auto column : columns)
        if (IsColumn(column) && !IsShown(column)) m_shown.push_back(column);
}

std::int32_t CGridColumnModel::GetColumnWidth(std::int32_t column) const {
    return IsColumn(column) ? m_columns[static_cast<size_t>(column)].width : 0;
}

void CGridColumnModel::SetColumnWidth(std::int32_t column, std::int32_t width) {
    if (IsColumn(column)) m_columns[static_cast<size_t>(column)].width = width;
}

void CGridColumnModel::MoveColumn(std::int32_t column, std::int32_t toPosition) {
    const auto at = std::find(m_shown.begin(), m_shown.end(), column);
    if (at == m_shown.end()) return;
    m_shown.erase(at);
    toPosition = std::clamp(toPosition, 0, static_cast<std::int32_t>(m_shown.size()));
    m_shown.insert(m_shown.begin() + toPosition, column);
}

void CGridColumnModel::HideColumn(std::int32_t column) { std::erase(m_shown, column); }

void CGridColumnModel::ShowColumn(std::int32_t column) {
    if (IsColumn(column) && !IsShown(column)) m_shown.push_back(column);
}

bool CGridColumnModel::IsShown(std::int32_t column) const {
    return std::find(m_shown.begin(), m_shown.end(), column) != m_shown.end();
}

CString CGridColumnModel::GetCaption(std::int32_t column) const {
    return IsColumn(column) ? m_columns[static_cast<size_t>(column)].caption : CString();
}

GridAlignment CGridColumnModel::GetAlignment(std::int32_t column) const {
    return IsColumn(column) ? m_columns[static_cast<size_t>(column)].alignment : GridAlignment::Left;
}
