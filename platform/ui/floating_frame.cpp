#include "platform/ui/floating_frame.h"

#include <atomic>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

FloatingFrame::FloatingFrame() = default;

FloatingFrame::~FloatingFrame() { Destroy(); }

bool FloatingFrame::Create(const CString& caption, const RECT& rect, Events events) {
    if (created_) return false;
    caption_ = caption;
    rect_ = rect;
    events_ = std::move(events);
    rolledUp_ = false;
    heightBeforeRollUp_ = 0;
    created_ = true;
    if (OnToolkitThread()) face_ = Faces().MakeFloatingFrame(*this, rect);
    Show(true);
    return true;
}

void FloatingFrame::SetCaption(const CString& caption) {
    caption_ = caption;
    if (face_) face_->ShowCaption(caption);
}

void FloatingFrame::Destroy() {
    if (face_) {
        face_->DestroyFace();
        face_ = nullptr;
    }
    created_ = false;
    visible_ = false;
}

RECT FloatingFrame::GetWindowRect() const {
    RECT shown = rect_;
    if (face_) {
        shown = face_->GetFaceRect();
    } else if (rolledUp_) {
        shown.bottom = shown.top + kCaptionHeight;
    }
    return shown;
}

void FloatingFrame::ApplyRect() {
    if (!face_) return;
    RECT shown = rect_;
    if (rolledUp_) shown.bottom = shown.top + kCaptionHeight;
    face_->Place(shown);
}

void FloatingFrame::Show(bool show) {
    if (!created_) return;
    visible_ = show;
    if (face_) face_->ShowFace(show);
}

void FloatingFrame::BringToFront() {
    if (!created_) return;
    static std::atomic<unsigned long> lastStamp{0};
    frontStamp_ = ++lastStamp;
    Show(true);
    if (face_) {
        face_->RaiseFace();
        face_->FocusFace();
    }
    if (events_.onFocus) events_.onFocus();
}

void FloatingFrame::SetPinned(bool pinned) {
    pinned_ = pinned;
    if (face_) face_->ShowPinned(pinned);
    if (pinned && rolledUp_) Unroll();
}

void FloatingFrame::RollUp() {
    if (!created_ || pinned_ || rolledUp_) return;
    if (face_) {
        // The user may have moved or sized the frame since it was placed.
        RECT now = GetWindowRect();
        rect_ = now;
    }
    heightBeforeRollUp_ = rect_.bottom - rect_.top;
    rolledUp_ = true;
    ApplyRect();
    if (events_.onRollState) events_.onRollState();
}

void FloatingFrame::Unroll() {
    if (!rolledUp_) return;
    if (face_) {
        RECT now = GetWindowRect();
        rect_.left = now.left;
        rect_.top = now.top;
        rect_.right = now.right;
    }
    rect_.bottom = rect_.top + heightBeforeRollUp_;
    rolledUp_ = false;
    ApplyRect();
    if (events_.onRollState) events_.onRollState();
}

void FloatingFrame::PressClose() {
    if (!created_) return;
    if (events_.onClose) events_.onClose();
    Show(false);
}

HostWindow FloatingFrame::GetBody() const { return face_ ? face_->GetBodyHost() : HostWindow(); }

void FloatingFrame::LayOutBody() {
    if (face_) face_->LayOutBody();
}

bool FloatingFrame::KeyDown(unsigned virtualKey) {
    return events_.onKeyDown && events_.onKeyDown(virtualKey);
}

}  // namespace jov::ui
