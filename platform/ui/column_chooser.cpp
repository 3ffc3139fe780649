#include "platform/ui/column_chooser.h"

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

ColumnChooser::ColumnChooser() = default;

ColumnChooser::~ColumnChooser() { Close(); }

bool ColumnChooser::Show(const CString& title, const std::vector<ColumnChoice>& columns, OnToggle onToggle,
                         const std::optional<RECT>& list) {
    if (!OnToolkitThread()) return false;
    if (!face_) {
        face_ = Faces().MakeColumnChooser(*this, title);
        if (list) face_->PlaceBeside(*list);
    }
    face_->Fill(columns, std::move(onToggle));
    face_->ShowFace(true);
    face_->RaiseFace();
    return true;
}

void ColumnChooser::Close() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Orphan();
    face->DestroyFace();
}

bool ColumnChooser::IsShown() const { return face_ && face_->IsFaceShown(); }

}  // namespace jov::ui
