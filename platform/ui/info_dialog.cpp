#include "platform/ui/info_dialog.h"

#include <algorithm>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

InfoDialog::Rect InfoDialog::NotificationAreaPlace(const Rect& workArea, int width, int height) {
    constexpr int kMargin = 8;
    Rect place{workArea.x + workArea.width - width - kMargin, workArea.y + workArea.height - height - kMargin,
               width, height};
    place.x = std::max(place.x, workArea.x);
    place.y = std::max(place.y, workArea.y);
    return place;
}

InfoDialog::~InfoDialog() {
    if (face_) face_->DestroyFace();
}

bool InfoDialog::Create(const Content& content, Events events) {
    if (created_) return false;
    content_ = content;
    events_ = std::move(events);
    created_ = true;
    if (OnToolkitThread()) {
        face_ = Faces().MakeInfoDialog(*this);
        face_->ShowFace(true);
        face_->RaiseFace();
    }
    return true;
}

bool InfoDialog::RunModal(const Content& content, Events events) {
    if (created_ || !OnToolkitThread()) return false;
    content_ = content;
    events_ = std::move(events);
    created_ = true;
    face_ = Faces().MakeInfoDialog(*this);
    modalRun_ = true;
    face_->RunModalFace();
    modalRun_ = false;
    if (created_) {
        // Ended by the thread's quit: closed as OK.
        Close();
    } else {
        face_->DestroyFace();
        face_ = nullptr;
    }
    return true;
}

void InfoDialog::BringToFront() {
    if (face_) {
        face_->ShowFace(true);
        face_->RaiseFace();
    }
}

bool InfoDialog::GetShownPictureSize(int& width, int& height) const {
    return face_ && face_->GetPictureSize(width, height);
}

void InfoDialog::Close() {
    if (!created_) return;
    created_ = false;
    if (face_ && modalRun_) {
        // The run returns once this event is done; the face goes after it.
        face_->EndModalRun();
    } else if (face_) {
        face_->ShowFace(false);
        face_->DestroyFace();
        face_ = nullptr;
    }
    if (events_.onClose) events_.onClose();
}

}  // namespace jov::ui
