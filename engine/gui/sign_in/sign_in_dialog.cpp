#include "engine/gui/sign_in/sign_in_dialog.h"

#include "engine/core/status_logs.h"
#include "engine/gui/sign_in/authorize_address.h"
#include "engine/settings/global_options.h"

namespace {
constexpr int kMainLog = 9999;
constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings\\";
}  // namespace

CDialogOAUTHLoginBase::CDialogOAUTHLoginBase(SignInBroker kind, std::function<void(SignInBroker)> onClosed)
    : kind_(kind), onClosed_(std::move(onClosed)) {}

CString CDialogOAUTHLoginBase::CaptionOf(SignInBroker kind) {
    const CString caption = L"JOV2 Secure Signin";
    switch (kind) {
        case SignInBroker::kTradier:
            return caption + L" - Tradier";
        case SignInBroker::kSchwab:
            return caption + L" - Schwab";
        case SignInBroker::kETrade:
            return caption + L" - E*Trade";
        case SignInBroker::kTDAmeritrade:
            break;
    }
    return caption;
}

CString CDialogOAUTHLoginBase::SectionOf(SignInBroker kind) {
    switch (kind) {
        case SignInBroker::kTradier:
            return L"TradierAuthDlg";
        case SignInBroker::kSchwab:
            return L"SchwabAuthDlg";
        case SignInBroker::kETrade:
            return L"ETradeAuthDlg";
        case SignInBroker::kTDAmeritrade:
            break;
    }
    return L"TDAAuthDlg";
}

void CDialogOAUTHLoginBase::Create() {
    FillStatus();
    jov::ui::WebSignInView::Events events;
    events.onClose = [this] { CloseSignIn(); };
    events.onRetry = [this] { Navigate(); };
    events.onProgressTick = [this] { OnProgressTick(); };
    events.onProgressCancel = [this] { CancelProgress(); };
    events.onLoadFailed = [this](const CString& host, const CString& reason) {
        LogLoadFailure(host, reason);
    };
    view_.Create(
        {CaptionOf(kind_), status_.status, status_.instruction, CString(kSettingsKey) + SectionOf(kind_)},
        std::move(events));
    Navigate();
}

void CDialogOAUTHLoginBase::Navigate() {
    jov::sign_in::AuthorizeFailure failure;
    const CString address = jov::sign_in::AuthorizeAddress(kind_, &failure);
    // The address carries the sign-in's state: it is never logged, only why there is none.
    if (address.IsEmpty()) {
        // Nothing to load: the window says why in the page's place, as for a page that failed.
        view_.ShowLoadFailure(failure.host, failure.reason);
        LogLoadFailure(failure.host.IsEmpty() ? CString(L"the provider") : failure.host, failure.reason);
        return;
    }
    view_.Navigate(address);
}

void CDialogOAUTHLoginBase::LogLoadFailure(const CString& host, const CString& reason) const {
    // The host alone: the rest of the address carries the sign-in's state.
    AddStatusLine(kMainLog, CaptionOf(kind_) + L": the sign-in page of " + host + L" could not be loaded (" +
                                reason + L"); Retry tries again.");
}

bool CDialogOAUTHLoginBase::FillStatus() {
    const CGlobalOptions* options = GetGlobalOptions();
    status_ = options ? FillSignInStatus(kind_, *options) : SignInStatus{};
    view_.SetTexts(status_.status, status_.instruction);
    return status_.signedIn;
}

void CDialogOAUTHLoginBase::OnSignInSuccess() {
    if (closed_ || !FillStatus()) return;
    if (HasProgress()) {
        view_.BringToFront();
        return;
    }
    progressPosition_ = 0;
    view_.ShowProgress({kSuccessCaption, status_.successMessage,
                        L"This windows will close automatically, or click cancel", kProgressRange,
                        kProgressTickMs});
}

void CDialogOAUTHLoginBase::OnProgressTick() {
    if (!HasProgress()) return;
    progressPosition_ += kProgressStep;
    if (progressPosition_ < kProgressRange) {
        view_.SetProgressPosition(progressPosition_);
        return;
    }
    CloseSignIn();
}

void CDialogOAUTHLoginBase::CancelProgress() {
    if (HasProgress()) CloseSignIn();
}

void CDialogOAUTHLoginBase::CloseSignIn() {
    if (closed_) return;
    closed_ = true;
    progressPosition_ = -1;
    view_.Destroy();
    // The owner may delete this object from its handler: nothing of it is used after.
    const auto onClosed = onClosed_;
    if (onClosed) onClosed(kind_);
}
