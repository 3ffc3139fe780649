#include "engine/gui/sign_in/sign_in_windows.h"

#include "engine/gui/sign_in/sign_in_listener.h"
#include "engine/settings/global_options.h"
#include "platform/win/message_box.h"

namespace {

size_t IndexOf(SignInBroker broker) { return static_cast<size_t>(broker); }

bool IsConfigured(SignInBroker broker) {
    const CGlobalOptions* options = GetGlobalOptions();
    const CString name = CSignInWindows::ProviderName(broker);
    return options && (options->GetHistoricSourceList().HasSource(name) ||
                       options->GetRealtimeSourceList().HasSource(name));
}

}  // namespace

CSignInWindows::~CSignInWindows() { CloseAll(); }

const wchar_t* CSignInWindows::ProviderName(SignInBroker broker) {
    switch (broker) {
        case SignInBroker::kTradier:
            return L"TRADIER";
        case SignInBroker::kTDAmeritrade:
            return L"TDA";
        case SignInBroker::kSchwab:
            return L"SCHWAB";
        case SignInBroker::kETrade:
            break;
    }
    return L"ETRADE";
}

std::unique_ptr<CDialogOAUTHLoginBase> CSignInWindows::MakeDialog(
    SignInBroker broker, std::function<void(SignInBroker)> onClosed) {
    switch (broker) {
        case SignInBroker::kTradier:
            return std::make_unique<CDlgTradierLogin>(std::move(onClosed));
        case SignInBroker::kTDAmeritrade:
            return std::make_unique<CDlgTDALogin23>(std::move(onClosed));
        case SignInBroker::kSchwab:
            return std::make_unique<CDlgSchwabLogin>(std::move(onClosed));
        case SignInBroker::kETrade:
            break;
    }
    return std::make_unique<CDlgETradeLogin>(std::move(onClosed));
}

CDialogOAUTHLoginBase* CSignInWindows::Find(SignInBroker broker) const {
    return dialogs_[IndexOf(broker)].get();
}

void CSignInWindows::Open(SignInBroker broker) {
    closed_.clear();
    if (!IsConfigured(broker)) return;
    if (CDialogOAUTHLoginBase* open = Find(broker)) {
        open->BringToFront();
        return;
    }
    IPortListener** slot = hooks_.listenerSlot ? hooks_.listenerSlot() : nullptr;
    if (!slot) return;
    if (jov::sign_in::ClaimSignInListener(*slot, broker) < 0) {
        AfxMessageBox(kNoFreePort, MB_OK);
        return;
    }
    if (hooks_.setPending) hooks_.setPending(broker);
    dialogs_[IndexOf(broker)] = MakeDialog(broker, [this](SignInBroker closed) { OnClosed(closed); });
    Find(broker)->Create();
}

void CSignInWindows::OnSignInSuccess(SignInBroker broker) {
    if (CDialogOAUTHLoginBase* open = Find(broker)) open->OnSignInSuccess();
}

void CSignInWindows::OnClosed(SignInBroker broker) {
    std::unique_ptr<CDialogOAUTHLoginBase>& dialog = dialogs_[IndexOf(broker)];
    if (dialog) closed_.push_back(std::move(dialog));
    // The redirect that this sign-in waited for is no longer taken.
    jov::sign_in::EndState(broker);
    IPortListener** slot = hooks_.listenerSlot ? hooks_.listenerSlot() : nullptr;
    if (slot) jov::sign_in::ReleaseSignInListener(*slot, broker);
}

void CSignInWindows::CloseAll() {
    for (auto& dialog : dialogs_)
        if (dialog) dialog->CloseSignIn();
    closed_.clear();
}
