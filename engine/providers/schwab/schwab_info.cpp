#include "engine/providers/schwab/schwab_info.h"

#include <cmath>

#include "engine/providers/schwab/schwab_request.h"
#include "engine/settings/global_options.h"
#include "platform/win/clock.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/single_lock.h"

namespace {

constexpr std::int32_t kOptionAccessTokenClear = 421;
constexpr std::int32_t kOptionRefreshTokenClear = 422;
constexpr std::int32_t kOptionRefreshValidUntil = 424;
constexpr std::int32_t kOptionStop = 425;

CGlobalOptions* Options() { return GetGlobalOptions(); }

void SetStopFlag() {
    if (CGlobalOptions* options = Options()) options->SetLongOption(kOptionStop, 1);
}

// The access token is usable while its expiry (moved by storing it) lies after now.
bool AccessTokenValid() {
    CGlobalOptions* options = Options();
    return options && options->GetSchwabAccessTokenValidUntil() > jov::MonotonicClock::Seconds();
}

}  // namespace

CSchwabInfo* GetSchwabHolder() {
    CGlobalOptions* options = GetGlobalOptions();
    return options ? dynamic_cast<CSchwabInfo*>(options->GetBrokerHolder(CSchwabInfo::kSourceId)) : nullptr;
}

void InstallSchwabHolder() {
    CGlobalOptions* options = GetGlobalOptions();
    if (options && !GetSchwabHolder())
        options->InstallBrokerHolder(CSchwabInfo::kSourceId, std::make_unique<CSchwabInfo>());
}

std::int32_t SchwabDayNumber(double oleDate) { return static_cast<std::int32_t>(std::trunc(oleDate)); }

bool CSchwabInfo::IsAssetTypeServed(const CString& assetType, bool optionsAllowed) const {
    if (marketDataLevel.load() >= 2) return true;
    if (assetType == L"EQUITY" || assetType == L"INDEX" || assetType == L"MUTUAL_FUND" || assetType == L"ETF")
        return true;
    return optionsAllowed && assetType == L"OPTION";
}

void CSchwabInfo::SetConnected(bool connected) {
    signedIn.store(connected);
    ready.store(connected);
}

void CSchwabInfo::CountFailure() {
    if (++failureCount == kFailureLimit + 1) {
        AddStatusLine(L"Too many failures - stop retrying.");
        SetStopFlag();
    }
}

bool CSchwabInfo::ExchangeAuthCode(const CString& code) {
    if (failureCount.load() > kFailureLimit) return false;
    CSingleLock guard(&lock, TRUE);
    CSchwabSimpleRequest request;
    const int result = request.RequestTokens(code);
    if (result == CSchwabSimpleRequest::kTokenDone) {
        // An exchange that stored no refresh token (no answer, no JSON, no "Bearer") signed
        // nobody in: it counts as a failed call instead of opening the connection.
        if (request.refreshTokenStored) {
            SetConnected(true);
            validityChecked.store(true);
            return true;
        }
        CountFailure();
        return false;
    }
    if (result == CSchwabSimpleRequest::kCodeExpired) {
        SetConnected(false);
        failureCount.store(kCodeExpiredCount);
        return false;
    }
    CountFailure();
    return false;
}

bool CSchwabInfo::EnsureAccessToken() {
    if (failureCount.load() > kFailureLimit) return false;
    CSingleLock guard(&lock, TRUE);
    if (AccessTokenValid()) return true;
    CGlobalOptions* options = Options();
    if (!options || options->GetStringOption(kOptionRefreshTokenClear).IsEmpty() ||
        options->GetLongOption(kOptionStop) != 0)
        return false;
    CSchwabSimpleRequest request;
    const int result = request.RequestTokens(CString());
    if (result == CSchwabSimpleRequest::kTokenDone) {
        // A refresh that stored no access token (transport error, empty or invalid answer) is
        // not counted, but the expired token is not used: the next request tries again.
        if (!AccessTokenValid() || options->GetStringOption(kOptionAccessTokenClear).IsEmpty()) return false;
        SetConnected(true);
        CheckRefreshValidity();
        return true;
    }
    if (result == CSchwabSimpleRequest::kUnsupportedTokenType) {
        AddStatusLine(L"Unknow Auth Error, reset token.");
        // Clearing the tokens keeps a stop flag that is set, so it is set first.
        SetStopFlag();
        ClearSchwabCredentials();
        return false;
    }
    CountFailure();
    return false;
}

bool CSchwabInfo::CheckRefreshValidity() {
    if (validityChecked.load() || failureCount.load() > kFailureLimit) return false;
    CSingleLock guard(&lock, TRUE);
    CGlobalOptions* options = Options();
    if (options &&
        static_cast<double>(options->GetLongOption(kOptionRefreshValidUntil)) > jov::Clock::OleNow()) {
        SetConnected(true);
        return true;
    }
    validityChecked.store(true);
    return false;
}

bool CSchwabInfo::RequestUserPreferenceOnce() {
    if (userPreferenceRequested.exchange(true)) return true;
    CSchwabSimpleRequest request;
    request.PrepareBearerRequest();
    request.RunRequest(kSchwabUserPreference, CString());
    return true;
}

bool CSchwabInfo::RequestAccountData() {
    // A sign-in stored by an earlier run serves until its refresh validity ends.
    if (!signedIn.load() && CheckRefreshValidity()) RequestUserPreferenceOnce();
    if (!signedIn.load()) return false;
    CSchwabSimpleRequest request;
    request.PrepareBearerRequest();
    return request.RefreshAccounts();
}

void CSchwabInfo::AddAccountInfo(std::unique_ptr<CRawQuoteSchwabAccountInfo> record) {
    std::lock_guard guard(listsLock_);
    accountInfos_.push_back(std::move(record));
}

void CSchwabInfo::AddStreamerInfo(std::unique_ptr<CRawQuoteSchwabStreamerInfo> record) {
    std::lock_guard guard(listsLock_);
    streamerInfos_.push_back(std::move(record));
}

void CSchwabInfo::AddOffers(std::unique_ptr<CRawQuoteSchwabOffers> record) {
    std::lock_guard guard(listsLock_);
    offers_.push_back(std::move(record));
}

bool CSchwabInfo::GetFirstStreamerInfo(CRawQuoteSchwabStreamerInfo& info) const {
    std::lock_guard guard(listsLock_);
    if (streamerInfos_.empty()) return false;
    info = *streamerInfos_.front();
    return true;
}

std::size_t CSchwabInfo::CountAccountInfos() const {
    std::lock_guard guard(listsLock_);
    return accountInfos_.size();
}

std::size_t CSchwabInfo::CountStreamerInfos() const {
    std::lock_guard guard(listsLock_);
    return streamerInfos_.size();
}

std::size_t CSchwabInfo::CountOffers() const {
    std::lock_guard guard(listsLock_);
    return offers_.size();
}

void CSchwabInfo::SetAggregatedBalance(const CSchwabAggregatedBalance& balance) {
    std::lock_guard guard(listsLock_);
    aggregatedBalance_ = std::make_unique<CSchwabAggregatedBalance>(balance);
}

bool CSchwabInfo::GetAggregatedBalance(CSchwabAggregatedBalance& balance) const {
    std::lock_guard guard(listsLock_);
    if (!aggregatedBalance_) return false;
    balance = *aggregatedBalance_;
    return true;
}
