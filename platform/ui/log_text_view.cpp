#include "platform/ui/log_text_view.h"

#include <algorithm>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

LogTextView::LogTextView() = default;
LogTextView::~LogTextView() { Destroy(); }

int LogTextView::GetVisibleLineCount() const {
    int width = 0, height = 0;
    GetTextExtent(L"0", width, height);
    return height > 0 ? GetClientHeight() / height : 0;
}

int LogTextView::ClampedEnd(int end) const {
    return end < 0 || end > text_.GetLength() ? text_.GetLength() : end;
}

void LogTextView::SetSel(int start, int end) {
    int from = std::clamp(start, 0, text_.GetLength());
    int to = ClampedEnd(end);
    if (from > to) std::swap(from, to);
    selStart_ = from;
    selEnd_ = to;
    Changed();
}

void LogTextView::GetSel(int& start, int& end) const {
    start = selStart_;
    end = selEnd_;
}

CString LogTextView::GetSelectedText() const { return text_.Mid(selStart_, selEnd_ - selStart_); }

void LogTextView::ReplaceSel(const CString& replacement) {
    text_ = text_.Left(selStart_) + replacement + text_.Mid(selEnd_);
    selStart_ = selEnd_ = selStart_ + replacement.GetLength();
    lineCount_ = 1;
    for (int i = 0; i < text_.GetLength(); ++i) lineCount_ += text_[i] == L'\n';
    firstVisible_ = std::min(firstVisible_, lineCount_ - 1);
    Changed();
}

void LogTextView::LineScroll(int lines) { SetFirstVisibleLine(firstVisible_ + lines); }

void LogTextView::SetFirstVisibleLine(int line) {
    const int first = std::clamp(line, 0, lineCount_ - 1);
    if (first == firstVisible_) return;
    firstVisible_ = first;
    Changed();
}

void LogTextView::GetTextExtent(const CString& text, int& width, int& height) const {
    if (face_) {
        face_->MeasureText(text, width, height);
        return;
    }
    width = kCharWidth * text.GetLength();
    height = kLineHeight;
}

bool LogTextView::Copy() const { return face_ && face_->PutOnClipboard(GetSelectedText()); }

int LogTextView::GetClientHeight() const { return face_ ? face_->GetClientHeight() : clientHeight_; }

bool LogTextView::Create(HostWindow host) {
    if (face_ || !host.IsSet() || !OnToolkitThread()) return false;
    face_ = Faces().MakeLogTextView(*this, host);
    if (face_) face_->ShowFace(shown_);
    return face_ != nullptr;
}

void LogTextView::Destroy() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Release();
}

void LogTextView::Show(bool show) {
    shown_ = show;
    if (face_) face_->ShowFace(show);
}

void LogTextView::SetFocus() {
    if (face_) face_->Focus();
}

bool LogTextView::HasFocus() const { return face_ && face_->HasFocus(); }

bool LogTextView::GetScreenRect(RECT& rect) const { return face_ && face_->GetFaceScreenRect(rect); }

void LogTextView::OnContextMenu(POINT at) const {
    if (onContextMenu_) onContextMenu_(at);
}

void LogTextView::Changed() {
    if (face_) face_->ShowChanges();
}

}  // namespace jov::ui
