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
    int used = 0;
    for (Column& column : columns_) {
        column.width = std::max(column.ideal, column.minimum);
        if (&column != &columns_.back()) used += column.width + kBarWidth;
    }
    // The last column takes the rest of the splitter's width, as long as it keeps its minimum.
    Column& last = columns_.back();
    last.width = std::max(GetSize().cx - used, last.minimum);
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
