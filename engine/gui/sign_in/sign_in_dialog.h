#pragma once
// CDialogOAUTHLoginBase: a broker's sign-in window. It shows the broker's authorization page in
// an embedded browser with the stored sign-in's status under it; "Retry" asks for the page again
// (E*Trade: with a new request token). After a successful code exchange it shows "Authorization
// Successful" with a progress bar for 7.5 seconds and closes; Cancel there closes both at once.
// Closing tells the owner, which lets the redirect listener go when no other sign-in waits.
// Without a display the window keeps its state, and tests drive it through the same calls.

#include <functional>

#include "engine/gui/sign_in/sign_in_state.h"
#include "engine/gui/sign_in/sign_in_status.h"
#include "platform/ui/web_sign_in_view.h"

class CDialogOAUTHLoginBase {
  public:
    static constexpr int kProgressRange = 300;
    static constexpr int kProgressStep = 4;
    static constexpr int kProgressTickMs = 100;
    static constexpr const wchar_t* kSuccessCaption = L"Authorization Successful";

    // `onClosed` runs once the window has gone; the owner may delete the object from there.
    CDialogOAUTHLoginBase(SignInBroker kind, std::function<void(SignInBroker)> onClosed);
    virtual ~CDialogOAUTHLoginBase() = default;
    CDialogOAUTHLoginBase(const CDialogOAUTHLoginBase&) = delete;
    CDialogOAUTHLoginBase& operator=(const CDialogOAUTHLoginBase&) = delete;

    SignInBroker GetKind() const { return kind_; }
    // "JOV2 Secure Signin" with the broker's suffix (none for TD Ameritrade).
    static CString CaptionOf(SignInBroker kind);
    // The registry section of the window's place ("SchwabAuthDlg"...).
    static CString SectionOf(SignInBroker kind);

    // Fills the status, makes the window (when a toolkit runs here) and navigates.
    void Create();
    // The browser to the broker's authorization page; it stays where it is when none can be had.
    virtual void Navigate();
    // The texts from the stored sign-in; true when signed in.
    virtual bool FillStatus();
    // The GUI thread exchanged the code: the texts again and, when signed in, the success progress.
    void OnSignInSuccess();
    // One tick of the success progress: the bar moves on; at its end the window closes.
    void OnProgressTick();
    // Cancel in the success progress: it and the window close at once.
    void CancelProgress();
    // Takes the window away and tells the owner.
    void CloseSignIn();
    void BringToFront() { view_.BringToFront(); }

    const SignInStatus& GetStatus() const { return status_; }
    bool HasProgress() const { return progressPosition_ >= 0; }
    int GetProgressPosition() const { return progressPosition_; }
    bool IsClosed() const { return closed_; }
    const jov::ui::WebSignInView& GetView() const { return view_; }

  private:
    // The main log's line of a page that could not be loaded or had no address.
    void LogLoadFailure(const CString& host, const CString& reason) const;

    SignInBroker kind_;
    std::function<void(SignInBroker)> onClosed_;
    SignInStatus status_;
    jov::ui::WebSignInView view_;
    int progressPosition_ = -1;  // -1: no success progress
    bool closed_ = false;
};

// The four brokers' windows.
class CDlgTradierLogin : public CDialogOAUTHLoginBase {
  public:
    explicit CDlgTradierLogin(std::function<void(SignInBroker)> onClosed)
        : CDialogOAUTHLoginBase(SignInBroker::kTradier, std::move(onClosed)) {}
};
class CDlgTDALogin23 : public CDialogOAUTHLoginBase {
  public:
    explicit CDlgTDALogin23(std::function<void(SignInBroker)> onClosed)
        : CDialogOAUTHLoginBase(SignInBroker::kTDAmeritrade, std::move(onClosed)) {}
};
class CDlgSchwabLogin : public CDialogOAUTHLoginBase {
  public:
    explicit CDlgSchwabLogin(std::function<void(SignInBroker)> onClosed)
        : CDialogOAUTHLoginBase(SignInBroker::kSchwab, std::move(onClosed)) {}
};
class CDlgETradeLogin : public CDialogOAUTHLoginBase {
  public:
    explicit CDlgETradeLogin(std::function<void(SignInBroker)> onClosed)
        : CDialogOAUTHLoginBase(SignInBroker::kETrade, std::move(onClosed)) {}
};
