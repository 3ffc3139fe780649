#include "platform/ui/splitter_view.h"

#include <algorithm>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

SplitterView::SplitterView() = default;
SplitterView::~SplitterView() { Destroy(); }

bool SplitterView::Create(HostWindow host) {
    if (face_ || !host.IsSet() || !OnToolkitThread()) return false;
    face_ = Faces().MakeSplitter(*this, host);
    if (face_ && columnWidth_ > 0) face_->SetSash(columnWidth_, 0);
    return face_ != nullptr;
}

void SplitterView::Destroy() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Release();
}

HostWindow SplitterView::GetPane(int column) const {
    return face_ ? face_->GetPaneHost(column) : HostWindow();
}

SIZE SplitterView::GetSize() const { return face_ ? face_->GetFaceSize() : size_; }

int SplitterView::GetColumnWidth() const { return face_ ? face_->GetSashPosition() : columnWidth_; }

void SplitterView::SetColumnWidth(int width, int minimum) {
    columnWidth_ = std::max(width, minimum);
    if (face_) face_->SetSash(columnWidth_, minimum);
}

void SplitterView::OnResized() const {
    if (onResized_) onResized_();
}

}  // namespace jov::ui
