#include "engine/core/status_item.h"

#include <cstdio>
#include <string>

#include "platform/win/clock.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"

namespace {

// "HH:MM:SS " in local wall-clock time.
CString TimeStamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString stamp;
    stamp.Format(L"%02d:%02d:%02d ", now.wHour, now.wMinute, now.wSecond);
    return stamp;
}

}  // namespace

void CStatusItem::AddLine(const CString& text, bool dropRepeat) {
    if (text.IsEmpty()) return;
    CSingleLock lock(&lock_);
    if (!lock.Lock()) return;
    if (dropRepeat && text == lastLine_) return;
    lastLine_ = text;
    const CString stamped = TimeStamp() + text;
    CString line = stamped + L"\r\n";
    if (echoToStdout.load()) {
        // One write for the line and its end: the logs of other sources write from their own
        // threads, and a line end written apart let their text run into this line.
        const std::string echoed = jov::Utf8FromWide((TimeStamp() + echoPrefix + text).GetString()) + '\n';
        std::fputs(echoed.c_str(), stdout);
        std::fflush(stdout);
    }
    pendingCharacters_ += line.GetLength();
    pendingLines_.push_back(std::move(line));
    TrimPending();
    hasPending_ = true;
    ++changes_;
}

void CStatusItem::TrimPending() {
    // Keep the newest lines; the last one always stays, however long it is.
    while (pendingLines_.size() > 1 && (static_cast<int>(pendingLines_.size()) > kMaxPendingLines ||
                                        pendingCharacters_ > kMaxPendingCharacters)) {
        pendingCharacters_ -= pendingLines_.front().GetLength();
        pendingLines_.pop_front();
    }
}

CString CStatusItem::PendingText() const {
    CString text;
    text.str().reserve(static_cast<size_t>(pendingCharacters_));
    for (const CString& line : pendingLines_) text += line;
    return text;
}

void CStatusItem::FlushToWindow() {
    if (paused || !hasPending_) return;
    CSingleLock lock(&lock_);
    if (!lock.Lock()) return;
    if (!control || !control->HasWindow()) return;  // the lines stay pending

    const int firstVisible = control->GetFirstVisibleLine();
    const int before = control->GetLineCount();
    const int length = control->GetTextLength();
    control->SetStandardFont();
    if (hasPending_) {
        control->SetSel(length, length);
        control->ReplaceSel(PendingText());
        const int end = control->GetTextLength();
        control->SetSel(end, end);
        pendingLines_.clear();
        pendingCharacters_ = 0;
        hasPending_ = false;
    }
    const int after = control->GetLineCount();
    if (charHeight == 0) control->GetTextExtent(L"0", charWidth, charHeight);
    const int visibleLines = charHeight == 0 ? 0 : visibleHeight / charHeight;
    // The text ends with a line break, so its last line is the empty one after it: the view
    // followed the end when it showed the line before that one.
    const bool followedEnd = visibleLines == 0 || firstVisible + visibleLines >= before - 1;
    if (!followedEnd) return;
    if (firstVisible != 0) {
        control->LineScroll(after - before);
        return;
    }
    // A view at the top: to the end, then back a page, so that the last line of text is at
    // the bottom of the visible area (the lines the view showed may be more than none).
    control->LineScroll(after - 1);
    control->LineScroll(-visibleLines);
}

void CStatusItem::SetControl(CStatusLogControl* shownIn) {
    CSingleLock lock(&lock_);
    lock.Lock();
    control = shownIn;
    ++changes_;
}

void CStatusItem::GetText(CString& out) {
    out.Empty();
    CSingleLock lock(&lock_);
    if (!lock.Lock()) return;
    if (control && control->HasWindow() && (!pendingLines_.empty() || control->GetLineCount() > 0)) {
        out = control->GetWindowText();
    }
    out += PendingText();
}

void CStatusItem::Clear() {
    CSingleLock lock(&lock_);
    if (!lock.Lock()) return;
    pendingLines_.clear();
    pendingCharacters_ = 0;
    hasPending_ = false;
    if (control && control->HasWindow()) {
        control->SetSel(0, -1);
        control->ReplaceSel(CString());
    }
    lastLine_.Empty();
    ++changes_;
}
