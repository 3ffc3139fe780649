#pragma once
// Where a broker's sign-in window sends the embedded browser: the broker's authorization page
// with the application's identity, the redirect address and this sign-in's state. Every call
// begins a new sign-in state (E*Trade: expects the request token it was given).

#include "engine/gui/sign_in/sign_in_state.h"
#include "platform/win/cstring.h"

namespace jov::sign_in {

// True for an address the browser may be sent to: https, or plain http to a loopback host.
bool IsAllowedAuthorizationAddress(const CString& address);
// Where an address leads: "scheme://host:port" in lower case, the scheme's own port when it names
// none; empty for an address that is not http or https, or that names a user before its host.
CString AddressOrigin(const CString& address);

// Why a sign-in has no page to show: the host it asks (empty when not even that is set) and the
// reason, as the window says it.
struct AuthorizeFailure {
    CString host;
    CString reason;
};

CString TdaAuthorizeAddress();
CString SchwabAuthorizeAddress();
CString TradierAuthorizeAddress();
// Asks E*Trade for a request token (a network call); empty when that fails, and then `failure`
// (when given) has E*Trade's host and what went wrong.
CString ETradeAuthorizeAddress(AuthorizeFailure* failure = nullptr);

// The address of the broker's sign-in; empty when none can be built or it is not allowed, and
// then `failure` (when given) says why.
CString AuthorizeAddress(SignInBroker broker, AuthorizeFailure* failure = nullptr);

}  // namespace jov::sign_in
