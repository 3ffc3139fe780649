#include "platform/ui/property_sheet_view.h"

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

PropertySheetView::PropertySheetView() = default;

PropertySheetView::~PropertySheetView() { Destroy(); }

bool PropertySheetView::Create(const Layout& layout, Events events) {
    if (face_ || !OnToolkitThread()) return false;
    layout_ = layout;
    events_ = std::move(events);
    face_ = Faces().MakePropertySheet(*this);
    face_->ShowFace(true);
    face_->ShowFirstPage();
    face_->RaiseFace();
    face_->FocusTree();
    return true;
}

void PropertySheetView::BringToFront() {
    if (!face_) return;
    face_->ShowFace(true);
    face_->RaiseFace();
}

void PropertySheetView::Destroy() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->SavePlacement();
    face->ShowFace(false);
    face->DestroyFace();
}

void PropertySheetView::EnableApply(bool on) {
    if (face_) face_->EnableApply(on);
}

void PropertySheetView::RefreshValues() {
    if (face_) face_->RefreshValues();
}

void PropertySheetView::SelectPage(int page) {
    if (face_) face_->SelectSheetPage(page);
}

std::vector<CString> PropertySheetView::CutTexts() const {
    return face_ ? face_->CutTexts() : std::vector<CString>{};
}

CString PropertySheetView::ShownTip() const { return face_ ? face_->ShownTip() : CString(); }

}  // namespace jov::ui
