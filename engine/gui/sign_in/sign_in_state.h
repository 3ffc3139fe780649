#pragma once
// The secret each OAuth 2 broker sign-in waits for. Every sign-in sends a fresh random state with
// its authorize address (E*Trade's holder checks its request token instead), and the GUI thread exchanges a
// redirect only when it carries that value back: a page that reaches the local listener cannot
// plant a code of its own, nor one for a sign-in nobody started.

#include "platform/win/cstring.h"

enum class SignInBroker { kTradier = 1, kTDAmeritrade = 2, kSchwab = 3, kETrade = 4 };

namespace jov::sign_in {

// Tradier's answer is recognised by the listener by this start of its state.
inline constexpr const wchar_t* kTradierStatePrefix = L"TradierJOV123";

// A new random state for the broker's sign-in, remembered as the one it waits for (Tradier's
// begins with kTradierStatePrefix).
CString BeginState(SignInBroker broker);
// The state the broker's sign-in waits for; empty when none is pending.
CString ExpectedState(SignInBroker broker);
// Forgets it: a later redirect is refused.
void EndState(SignInBroker broker);

// The value of a query key in a captured redirect text ("code&key=value&..."), as received.
CString QueryValue(const CString& received, const wchar_t* key);
// True when the redirect's "state" equals the pending one of the broker.
bool StateMatches(SignInBroker broker, const CString& received);
// The captured text without its "state" field (TD Ameritrade's exchange takes the whole text).
CString WithoutState(const CString& received);

}  // namespace jov::sign_in
