#include "platform/ui/web_sign_in_view.h"

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

WebSignInView::~WebSignInView() { Destroy(); }

bool WebSignInView::Create(const Content& content, Events events) {
    if (face_) return false;
    content_ = content;
    if (!OnToolkitThread()) return false;
    BrowserFaces* browser = Browser();
    if (!browser) return false;
    face_ = browser->MakeWebSignInView(*this, std::move(events));
    face_->ShowFace(true);
    face_->RaiseFace();
    return true;
}

void WebSignInView::SetTexts(const CString& status, const CString& instruction) {
    content_.status = status;
    content_.instruction = instruction;
    if (face_) face_->SetTexts(status, instruction);
}

void WebSignInView::Navigate(const CString& address) {
    navigation_ = address;
    shownFailure_.Empty();
    if (face_) face_->Navigate(address);
}

void WebSignInView::ShowLoadFailure(const CString& host, const CString& reason) {
    shownFailure_ = LoadFailureText(host, reason);
    if (face_) face_->ShowFailureText(shownFailure_);
}

CString WebSignInView::LoadFailureText(const CString& host, const CString& reason) {
    CString text = L"The sign-in page of " + (host.IsEmpty() ? CString(L"the provider") : host) +
                   L" could not be loaded";
    text += reason.IsEmpty() ? CString(L".") : L": " + reason + (reason.Right(1) == L"." ? L"" : L".");
    return text + L" Press Retry to try again.";
}

CString WebSignInView::HostOf(const CString& address) {
    const int scheme = address.Find(L"://");
    const int start = scheme < 0 ? 0 : scheme + 3;
    int end = address.GetLength();
    for (const wchar_t stop : {L'/', L'?', L'#'})
        if (const int at = address.Find(stop, start); at >= 0 && at < end) end = at;
    return address.Mid(start, end - start);
}

void WebSignInView::ShowProgress(const Progress& progress) {
    progressShown_ = true;
    if (face_) face_->ShowProgress(progress);
}

void WebSignInView::SetProgressPosition(int position) {
    if (face_) face_->SetProgressPosition(position);
}

void WebSignInView::HideProgress() {
    progressShown_ = false;
    if (face_) face_->HideProgress();
}

void WebSignInView::BringToFront() {
    if (!face_) return;
    face_->ShowFace(true);
    face_->RaiseFace();
}

void WebSignInView::Destroy() {
    progressShown_ = false;
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Leave();
}

}  // namespace jov::ui
