#include "platform/ui/toolbar_view.h"

#include <utility>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

ToolbarView::ToolbarView() = default;

ToolbarView::~ToolbarView() { Destroy(); }

bool ToolbarView::Create(HostWindow host, SIZE imageSize, std::vector<ToolbarItem> items, Events events) {
    if (face_ || !host.IsSet() || !OnToolkitThread()) return false;
    face_ = Faces().MakeToolbar(*this, host, imageSize, std::move(items), std::move(events));
    return face_ != nullptr;
}

void ToolbarView::Destroy() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Release();
}

void ToolbarView::ShowButtonState(int item, bool enabled, bool pressed) {
    if (face_) face_->ShowButtonState(item, enabled, pressed);
}

void ToolbarView::SetListItems(int item, const std::vector<CString>& texts, int selection) {
    if (face_) face_->SetListItems(item, texts, selection);
}

void ToolbarView::SetDate(int item, double oleDate) {
    if (face_) face_->SetDate(item, oleDate);
}

void ToolbarView::SetEditText(int item, const CString& text) {
    if (face_) face_->SetEditText(item, text);
}

void ToolbarView::ShowItem(int item, bool shown) {
    if (face_) face_->ShowItem(item, shown);
}

void ToolbarView::LayOut() {
    if (face_) face_->LayOut();
}

bool ToolbarView::GetItemScreenRect(int item, RECT& rect) const {
    return face_ && face_->GetItemScreenRect(item, rect);
}

bool ToolbarView::IsShownEnabled(int item) const { return face_ && face_->IsShownEnabled(item); }

bool ToolbarView::IsShownPressed(int item) const { return face_ && face_->IsShownPressed(item); }

CString ToolbarView::GetShownTooltip(int item) const {
    return face_ ? face_->GetShownTooltip(item) : CString();
}

CString ToolbarView::GetShownEditText(int item) const {
    return face_ ? face_->GetShownEditText(item) : CString();
}

int ToolbarView::GetHeight() const { return face_ ? face_->GetHeight() : 0; }

}  // namespace jov::ui
