#include "platform/ui/floating_frame.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/ui/floating_cascade.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

namespace {

// Every frame that exists, for the cascade of the next one.
std::mutex gFramesLock;
std::vector<const FloatingFrame*> gFrames;

unsigned long NextOpenStamp() {
    static std::atomic<unsigned long> last{0};
    return ++last;
}

}  // namespace

FloatingFrame::FloatingFrame() = default;

FloatingFrame::~FloatingFrame() { Destroy(); }

bool FloatingFrame::Create(const CString& caption, const RECT& rect, Events events, bool show) {
    if (created_) return false;
    caption_ = caption;
    rect_ = rect;
    events_ = std::move(events);
    rolledUp_ = false;
    heightBeforeRollUp_ = 0;
    created_ = true;
    {
        std::lock_guard<std::mutex> lock(gFramesLock);
        gFrames.push_back(this);
    }
    if (OnToolkitThread()) face_ = Faces().MakeFloatingFrame(*this, rect);
    if (show) Show(true);
    return true;
}

std::vector<RECT> FloatingFrame::GetShownFrames(const FloatingFrame* except) {
    std::vector<const FloatingFrame*> shown;
    {
        std::lock_guard<std::mutex> lock(gFramesLock);
        for (const FloatingFrame* frame : gFrames)
            if (frame != except && frame->visible_) shown.push_back(frame);
    }
    std::sort(shown.begin(), shown.end(),
              [](const FloatingFrame* a, const FloatingFrame* b) { return a->openStamp_ < b->openStamp_; });
    std::vector<RECT> rects;
    for (const FloatingFrame* frame : shown) rects.push_back(frame->GetWindowRect());
    return rects;
}

void FloatingFrame::Place(const RECT& rect) {
    if (!created_) return;
    RECT placed = rect;
    placed.right = std::max(placed.right, placed.left + kMinimumWidth);
    placed.bottom = std::max(placed.bottom, placed.top + kMinimumHeight);
    if (const std::optional<RECT> area = GetWorkArea()) placed = KeepInside(placed, *area);
    rect_ = placed;
    if (rolledUp_) heightBeforeRollUp_ = placed.bottom - placed.top;
    ApplyRect();
}

std::optional<RECT> FloatingFrame::GetWorkArea() const {
    return face_ ? face_->GetFaceWorkArea() : std::nullopt;
}

SIZE FloatingFrame::GetBodySize() const {
    if (face_) return face_->GetBodyClientSize();
    const RECT frame = GetWindowRect();
    return SIZE{std::max<LONG>(0, frame.right - frame.left - 2 * kBorderWidth),
                std::max<LONG>(0, frame.bottom - frame.top - kRolledUpHeight)};
}

void FloatingFrame::OnPlacedByUser() { TakeFaceRect(); }

void FloatingFrame::TakeFaceRect() {
    if (!face_) return;
    const RECT now = face_->GetFaceRect();
    rect_.left = now.left;
    rect_.top = now.top;
    rect_.right = now.right;
    rect_.bottom = rolledUp_ ? now.top + heightBeforeRollUp_ : now.bottom;
}

void FloatingFrame::SetCaption(const CString& caption) {
    caption_ = caption;
    if (face_) face_->ShowCaption(caption);
}

void FloatingFrame::Destroy() {
    {
        std::lock_guard<std::mutex> lock(gFramesLock);
        gFrames.erase(std::remove(gFrames.begin(), gFrames.end(), this), gFrames.end());
    }
    if (face_) {
        face_->DestroyFace();
        face_ = nullptr;
    }
    created_ = false;
    visible_ = false;
}

RECT FloatingFrame::GetWindowRect() const {
    // A hidden face may not know where it stood; the frame remembers it.
    if (face_ && visible_) return face_->GetFaceRect();
    RECT shown = rect_;
    if (rolledUp_) shown.bottom = shown.top + kRolledUpHeight;
    return shown;
}

void FloatingFrame::ApplyRect() {
    if (!face_) return;
    RECT shown = rect_;
    if (rolledUp_) shown.bottom = shown.top + kRolledUpHeight;
    face_->Place(shown);
}

void FloatingFrame::Show(bool show) {
    if (!created_) return;
    if (show && !visible_) {
        openStamp_ = NextOpenStamp();
        // Shown again where it was when it closed.
        ApplyRect();
    } else if (!show && visible_) {
        TakeFaceRect();
    }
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
    // The user may have moved or sized the frame since it was placed.
    TakeFaceRect();
    heightBeforeRollUp_ = rect_.bottom - rect_.top;
    rolledUp_ = true;
    ApplyRect();
    if (events_.onRollState) events_.onRollState();
}

void FloatingFrame::Unroll() {
    if (!rolledUp_) return;
    TakeFaceRect();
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
