#pragma once
// The open sign-in windows of the brokers, at most one each, and what opening and closing one
// sets off: a broker in neither source list opens nothing; an open window only comes to the
// front; otherwise the redirect listener is claimed (started when none runs), the sign-in is
// marked pending for the GUI thread and the window opens. Closing drops the listener's claim;
// the last one stops it. Runs on the GUI thread.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/gui/sign_in/sign_in_dialog.h"

class IPortListener;

class CSignInWindows {
  public:
    static constexpr const wchar_t* kNoFreePort = L"Could not get free port, please contact support.";

    struct Hooks {
        // The global document's listener pointer (null: no document, no sign-in).
        std::function<IPortListener**()> listenerSlot;
        // Marks the broker's sign-in as waiting for its redirect.
        std::function<void(SignInBroker)> setPending;
    };

    explicit CSignInWindows(Hooks hooks) : hooks_(std::move(hooks)) {}
    ~CSignInWindows();
    CSignInWindows(const CSignInWindows&) = delete;
    CSignInWindows& operator=(const CSignInWindows&) = delete;

    // The provider name of the source lists ("TRADIER", "TDA", "SCHWAB", "ETRADE").
    static const wchar_t* ProviderName(SignInBroker broker);

    void Open(SignInBroker broker);
    // The GUI thread exchanged the broker's code: its open window shows the success.
    void OnSignInSuccess(SignInBroker broker);
    CDialogOAUTHLoginBase* Find(SignInBroker broker) const;
    // Closes every open window (the engine stops).
    void CloseAll();

  private:
    void OnClosed(SignInBroker broker);
    static std::unique_ptr<CDialogOAUTHLoginBase> MakeDialog(SignInBroker broker,
                                                             std::function<void(SignInBroker)> onClosed);

    Hooks hooks_;
    std::array<std::unique_ptr<CDialogOAUTHLoginBase>, 5> dialogs_;
    // Closed windows, deleted on the next call: never inside their own close.
    std::vector<std::unique_ptr<CDialogOAUTHLoginBase>> closed_;
};
