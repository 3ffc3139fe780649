#include "engine/providers/etrade/etrade_info.h"

#include <cmath>

#include "engine/net/oauth_signer.h"
#include "engine/net/url_encode.h"
#include "engine/providers/etrade/etrade_connect.h"
#include "engine/settings/global_options.h"
#include "platform/win/clock.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"

namespace {
constexpr std::int32_t kOptionValidUntil = 438;
constexpr std::int32_t kOptionRenewBy = 444;
constexpr double kRenewInterval = (60.0 + 50.0) / (24.0 * 60.0);  // 1 h 50 min

}  // namespace

CETradeInfo* GetETradeHolder() {
    CGlobalOptions* options = GetGlobalOptions();
    return options ? dynamic_cast<CETradeInfo*>(options->GetBrokerHolder(CETradeInfo::kSourceId)) : nullptr;
}

void InstallBrokerHolders() {
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return;
    if (!GetETradeHolder())
        options->InstallBrokerHolder(CETradeInfo::kSourceId, std::make_unique<CETradeInfo>());
    if (!dynamic_cast<CIBInfo*>(options->GetBrokerHolder(8)))
        options->InstallBrokerHolder(8, std::make_unique<CIBInfo>());
}

double ETradeTokenValidUntil(double localNow, bool offsetKnown, double localMinusEastern) {
    double value = localNow;
    const bool shift = offsetKnown && value > 30000;
    if (shift) value -= localMinusEastern;
    double end = std::floor(value) + 1;
    if (shift && end > 30000) end += localMinusEastern;
    return end;
}

void CETradeInfo::SetRequestToken(const CString& token, const CString& secret) {
    std::lock_guard guard(tokenLock_);
    requestToken_ = token;
    requestTokenSecret_ = secret;
}

CString CETradeInfo::GetRequestToken() const {
    std::lock_guard guard(tokenLock_);
    return requestToken_;
}

CString CETradeInfo::GetRequestTokenSecret() const {
    std::lock_guard guard(tokenLock_);
    return requestTokenSecret_;
}

bool CETradeInfo::ExchangeVerifier(const CString& token, const CString& verifier) {
    // A redirect for another sign-in (or planted by another page) is not sent to E*Trade.
    const CString held = GetRequestToken();
    if (held.IsEmpty() || UrlDecodeUtf8(token) != held || verifier.IsEmpty()) return false;
    CSingleLock guard(&lock, TRUE);
    CETradeConnect connect(*this);
    if (!connect.RequestAccessToken(token, verifier)) return false;
    signedIn.store(true);
    validityChecked.store(true);
    ready.store(true);
    return true;
}

bool CETradeInfo::RenewToken() {
    if (validityChecked.load()) return false;
    CSingleLock guard(&lock, TRUE);
    if (GetDoubleOption(kOptionValidUntil) > jov::Clock::OleNow()) {
        CETradeConnect connect(*this);
        const bool renewed = connect.RenewAccessToken();
        SetDoubleOption(kOptionRenewBy, jov::Clock::OleNow() + kRenewInterval);
        // Only a renewal that E*Trade confirmed opens the connection.
        signedIn.store(renewed);
        ready.store(renewed);
        return renewed;
    }
    validityChecked.store(true);
    signedIn.store(false);
    ready.store(false);
    return false;
}

bool CETradeInfo::RequestAccountData() {
    // A sign-in stored by an earlier run opens the connection once it has been renewed.
    if (!signedIn.load() && !validityChecked.load() && !GetGlobalOptions()->GetStringOption(433).IsEmpty())
        RenewToken();
    if (!signedIn.load()) return false;
    CETradeConnect connect(*this);
    return connect.RefreshAccounts();
}
