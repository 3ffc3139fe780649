#pragma once
// CTradierInfo: the Tradier account holder. Besides the accounts it keeps the bookkeeping of the
// OAuth 2 sign-in (the failure counter), exchanges the code that the redirect brought, refreshes
// the access token when its validity has passed, and marks a running quota wait so that the
// other Tradier workers pause. The tokens themselves live in the options store.

#include <atomic>
#include <cstdint>

#include "engine/brokers/source_info_base.h"
#include "platform/win/cstring.h"

class CTradierInfo : public CSourceInfoBase {
  public:
    static constexpr std::int32_t kSourceId = 13;
    // Past this many failures no token call is made for the rest of the run.
    static constexpr std::int32_t kFailureLimit = 30;
    static constexpr std::int32_t kRejected = 99;

    CTradierInfo() : CSourceInfoBase(kSourceId) {}

    // Exchanges an authorization code for tokens; true when Tradier gave an answer that did not
    // reject the code. A rejection refuses every later token call of this run.
    bool ExchangeAuthCode(const CString& code);
    // True when the access token may be used, after a refresh when its validity has passed.
    bool EnsureAccessToken();
    // Refreshes the access token with the stored refresh token; true when Tradier answered.
    bool RefreshToken();
    // Refreshes the profile, accounts, balances and positions into the pending list; a sign-in
    // stored by an earlier run is checked first.
    bool RequestAccountData() override;
    void CheckStoredSignIn() override { EnsureAccessToken(); }

    std::atomic<std::int32_t> failureCount{0};
    // Set when the Tradier history component goes away: the Tradier updater ends its thread.
    std::atomic<bool> stopRequested{false};
    // Positive while a quota wait runs (the reset time as the answer gave it), -1 after one.
    std::atomic<double> quotaResetTime{0};

  private:
    enum class RefreshOutcome { kRenewed, kRefused, kNotReached };
    RefreshOutcome RunRefresh();
    // A token call that reached nothing: one more failure, logged once the limit is passed.
    void CountFailure();
    void SetSignedIn(bool on);
};

// The Tradier holder installed in the options object, or null.
CTradierInfo* GetTradierHolder();
void InstallTradierHolder();

// Empties the stored sign-in: both tokens, their days and (through the store) the validity.
void ClearTradierCredentials();
// The Basic credential of the token calls: Base64 of "client id:client secret" (UTF-8).
CString BuildTradierBasicCredential();
// True when the text has the form of an OCC option symbol: a root, six date digits, C or P and
// an eight-digit strike.
bool IsOccOptionSymbol(const CString& symbol);
// Adds a line (repeats dropped) to the status log of the Tradier source.
void AddTradierStatusLine(const CString& text);
