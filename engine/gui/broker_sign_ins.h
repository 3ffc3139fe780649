#pragma once
// The broker sign-ins that the GUI thread finishes on its tick: when the local redirect listener
// has received what a broker's sign-in page sent back, the GUI thread exchanges it for tokens.

#include "platform/win/cstring.h"

class IPortListener;

// Splits E*Trade's captured redirect text ("token&oauth_verifier=verifier"): both empty when
// there is no "&" or it comes first.
void SplitETradeRedirect(const CString& received, CString& token, CString& verifier);

// The E*Trade step: while the sign-in is pending and the listener has an E*Trade redirect, the
// E*Trade holder exchanges it; the pending flag is cleared whatever the outcome. True when the
// exchange signed in.
bool FinishETradeSignIn(IPortListener* listener, bool& pending);

// The authorization code of Schwab's captured redirect text ("code&session=..."): the part
// before the first "&"; empty when no "&" follows the first character.
CString SchwabCodeOfRedirect(const CString& received);

// The Schwab step: while the sign-in is pending and the listener has a Schwab redirect carrying
// the sign-in's state, the Schwab holder exchanges its code; the sign-in stays pending until an exchange
// succeeds (the holder refuses further calls after too many failures). True when the exchange signed in.
bool FinishSchwabSignIn(IPortListener* listener, bool& pending);

// The Tradier code of a captured redirect text ("code&state=..."): the text before its first "&";
// empty when there is none or it comes first.
CString TradierCodeOf(const CString& received);

// The Tradier step: while the sign-in is pending and the listener has a Tradier code carrying
// the sign-in's state, the Tradier holder exchanges it; the pending flag is cleared whatever the outcome, so
// a failed exchange waits for the next sign-in. True when the exchange signed in.
bool FinishTradierSignIn(IPortListener* listener, bool& pending);
