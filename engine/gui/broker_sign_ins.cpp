#include "engine/gui/broker_sign_ins.h"

#include "engine/core/engine_workers.h"
#include "engine/gui/sign_in/sign_in_state.h"
#include "engine/net/local_http_server.h"
#include "engine/providers/etrade/etrade_info.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/tradier/tradier_info.h"

void SplitETradeRedirect(const CString& received, CString& token, CString& verifier) {
    static const CString kVerifierKey = L"&oauth_verifier=";
    token.Empty();
    verifier.Empty();
    const int amp = received.Find(L'&');
    if (amp <= 0) return;
    token = received.Left(amp);
    verifier = received.Mid(amp + kVerifierKey.GetLength());
    // Nothing after the verifier belongs to it (a later query key of the redirect).
    const int more = verifier.Find(L'&');
    if (more >= 0) verifier = verifier.Left(more);
}

bool FinishETradeSignIn(IPortListener* listener, bool& pending) {
    if (!pending || !listener) return false;
    CString received;
    if (!listener->GetCapturedText(CLocalHttpServer::kETradeToken, received)) return false;
    pending = false;
    CString token, verifier;
    SplitETradeRedirect(received, token, verifier);
    CETradeInfo* holder = GetETradeHolder();
    return holder && holder->ExchangeVerifier(token, verifier);
}

namespace {
// The code of a captured OAuth 2 redirect ("code&state=..." or "code&session=..."): the text
// before its first "&"; empty when there is none or it comes first.
CString CodeBeforeFirstAmpersand(const CString& received) {
    const int amp = received.Find(L'&');
    return amp > 0 ? received.Left(amp) : CString();
}
}  // namespace

CString SchwabCodeOfRedirect(const CString& received) { return CodeBeforeFirstAmpersand(received); }

CString TradierCodeOf(const CString& received) { return CodeBeforeFirstAmpersand(received); }

bool FinishSchwabSignIn(IPortListener* listener, bool& pending) {
    if (!pending || !listener) return false;
    CString received;
    if (!listener->GetCapturedText(CLocalHttpServer::kSchwabCode, received)) return false;
    // A redirect that does not bring this sign-in's state is not ours: never exchanged.
    if (!jov::sign_in::StateMatches(SignInBroker::kSchwab, received)) return false;
    CSchwabInfo* holder = GetSchwabHolder();
    if (!holder || !holder->ExchangeAuthCode(SchwabCodeOfRedirect(received))) return false;
    pending = false;
    jov::sign_in::EndState(SignInBroker::kSchwab);
    return true;
}

bool FinishTradierSignIn(IPortListener* listener, bool& pending) {
    if (!pending || !listener) return false;
    CString received;
    if (!listener->GetCapturedText(CLocalHttpServer::kTradierCode, received)) return false;
    if (!jov::sign_in::StateMatches(SignInBroker::kTradier, received)) return false;
    pending = false;
    jov::sign_in::EndState(SignInBroker::kTradier);
    CTradierInfo* holder = GetTradierHolder();
    return holder && holder->ExchangeAuthCode(TradierCodeOf(received));
}
