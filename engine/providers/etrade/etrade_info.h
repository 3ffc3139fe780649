#pragma once
// CETradeInfo: the E*Trade account holder. Besides the accounts it keeps the OAuth request token
// between the two sign-in steps, exchanges the verifier that the redirect brought, has the access
// token renewed when E*Trade rejects it, and runs the account refresh. Its signed-in flag opens
// the E*Trade connection: quotes are polled and accounts refreshed only while it is set.

#include <atomic>

#include "engine/brokers/source_info_base.h"

class CETradeInfo : public CSourceInfoBase {
  public:
    static constexpr std::int32_t kSourceId = 3;

    CETradeInfo() : CSourceInfoBase(kSourceId) {}

    // Exchanges the request token and verifier the redirect captured (both as received) for an
    // access token. Only a token equal to the held request token is sent, and only a stored
    // access token signs in; true when it did.
    bool ExchangeVerifier(const CString& token, const CString& verifier);
    // Has the access token renewed while it is valid; true when E*Trade renewed it. After its
    // end of validity the connection closes until the next sign-in.
    bool RenewToken();
    bool RequestAccountData() override;

    // The request token of a sign-in in progress (percent-decoded).
    void SetRequestToken(const CString& token, const CString& secret);
    CString GetRequestToken() const;
    CString GetRequestTokenSecret() const;

    std::atomic<bool> historicStopped{false};

  private:
    mutable std::mutex tokenLock_;
    CString requestToken_;
    CString requestTokenSecret_;
};

// The E*Trade holder installed in the options object, or null.
CETradeInfo* GetETradeHolder();
// Installs the E*Trade and Interactive Brokers holders in the options object (engine start-up).
void InstallBrokerHolders();

// The end of validity of an access token issued at `localNow` (local OLE date): the next
// midnight in US Eastern time, as local time. Without a known offset (localMinusEastern
// unknown) the next local midnight.
double ETradeTokenValidUntil(double localNow, bool offsetKnown, double localMinusEastern);
