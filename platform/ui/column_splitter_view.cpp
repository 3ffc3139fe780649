#include "platform/ui/column_splitter_view.h"

#include <algorithm>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

ColumnSplitterView::ColumnSplitterView(int columns) : columns_(static_cast<size_t>(std::max(columns, 1))) {}
ColumnSplitterView::~ColumnSplitterView() { Destroy(); }

bool ColumnSplitterView::Create(HostWindow host) {
    if (face_ || !host.IsSet() || !OnToolkitThread()) return false;
    face_ = Faces().MakeColumnSplitter(*this, host);
    return face_ != nullptr;
}

void ColumnSplitterView::Destroy() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Release();
}

HostWindow ColumnSplitterView::GetPane(int column) const {
    return face_ && Find(column) ? face_->GetPaneHost(column) : HostWindow();
}

SIZE ColumnSplitterView::GetSize() const { return face_ ? face_->GetFaceSize() : size_; }

const ColumnSplitterView::Column* ColumnSplitterView::Find(int column) const {
    return column >= 0 && column < GetColumnCount() ? &columns_[static_cast<size_t>(column)] : nullptr;
}

void ColumnSplitterView::SetColumnInfo(int column, int idealWidth, int minimumWidth) {
    if (!Find(column)) return;
    Column& info = columns_[static_cast<size_t>(column)];
    info.ideal = std::max(idealWidth, 0);
    info.minimum = std::max(minimumWidth, 0);
}

void ColumnSplitterView::RecalcLayout() {
    const int count = GetColumnCount();
    const int available = std::max(0, static_cast<int>(GetSize().cx) - kBarWidth * (count - 1));
    // What each column asks for; the last asks only for its minimum and takes the rest.
    long asked = 0, minimums = 0, surplus = 0;
    for (int i = 0; i < count; ++i) {
        Column& column = columns_[static_cast<size_t>(i)];
        column.width = i + 1 < count ? std::max(column.ideal, column.minimum) : column.minimum;
        asked += column.width;
        minimums += column.minimum;
        surplus += column.width - column.minimum;
    }
    if (asked > available) {
        const long excess = asked - available;
        for (Column& column : columns_) {
            if (excess <= surplus) {
                // Each gives up its part of the excess, in proportion to what it has above its minimum.
                const long above = column.width - column.minimum;
                column.width -= static_cast<int>(surplus > 0 ? above * excess / surplus : 0);
            } else {
                column.width = static_cast<int>(
                    minimums > 0 ? static_cast<long>(column.minimum) * available / minimums : 0);
            }
        }
    }
    int used = 0;
    for (int i = 0; i + 1 < count; ++i) used += columns_[static_cast<size_t>(i)].width;
    columns_.back().width = std::max(available - used, 0);
    if (face_) face_->PlaceColumns();
}

int ColumnSplitterView::GetColumnWidth(int column) const {
    const Column* info = Find(column);
    return info ? info->width : 0;
}

int ColumnSplitterView::GetColumnLeft(int column) const {
    int left = 0;
    for (int before = 0; before < column && before < GetColumnCount(); ++before)
        left += columns_[static_cast<size_t>(before)].width + kBarWidth;
    return left;
}

void ColumnSplitterView::OnBarDragged(int column, int width) {
    if (!Find(column) || !Find(column + 1)) return;
    Column& left = columns_[static_cast<size_t>(column)];
    Column& right = columns_[static_cast<size_t>(column + 1)];
    const int pair = left.width + right.width;
    const int wanted = std::clamp(width, left.minimum, std::max(left.minimum, pair - right.minimum));
    left.width = wanted;
    right.width = std::max(pair - wanted, right.minimum);
    // A later layout keeps what the user chose.
    left.ideal = left.width;
    right.ideal = right.width;
    if (face_) face_->PlaceColumns();
}

void ColumnSplitterView::OnResized() {
    if (onResized_) onResized_();
}

}  // namespace jov::ui
