#include "engine/providers/tradier/tradier_info.h"

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "engine/core/number_helpers.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/providers/tradier/tradier_request.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"

namespace {
constexpr std::int32_t kOptionValidUntil = 408;
constexpr std::int32_t kOptionRefreshTokenClear = 432;
}  // namespace

CTradierInfo* GetTradierHolder() {
    CGlobalOptions* options = GetGlobalOptions();
    return options ? dynamic_cast<CTradierInfo*>(options->GetBrokerHolder(CTradierInfo::kSourceId)) : nullptr;
}

void InstallTradierHolder() {
    CGlobalOptions* options = GetGlobalOptions();
    if (options && !GetTradierHolder())
        options->InstallBrokerHolder(CTradierInfo::kSourceId, std::make_unique<CTradierInfo>());
}

void AddTradierStatusLine(const CString& text) {
    if (CStatusItem* log = GetStatusLog(CTradierInfo::kSourceId)) log->AddLine(text, true);
}

CString BuildTradierBasicCredential() {
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return CString();
    const std::string pair =
        jov::Utf8FromWide((options->GetStringOption(jov::options::ids::kTradierClientId) + L":" +
                           options->GetStringOption(jov::options::ids::kTradierClientSecret))
                              .str());
    std::vector<unsigned char> encoded(4 * ((pair.size() + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(pair.data()),
                                       static_cast<int>(pair.size()));
    return CString(std::string(reinterpret_cast<const char*>(encoded.data()), length > 0 ? length : 0));
}

bool IsOccOptionSymbol(const CString& symbol) {
    const int n = symbol.GetLength();
    if (n < 16) return false;
    const wchar_t kind = symbol[n - 9];
    if (kind != L'C' && kind != L'P') return false;
    return IsNumericText(symbol.Right(8)) && IsNumericText(symbol.Mid(n - 15, 6));
}

void CTradierInfo::SetSignedIn(bool on) {
    signedIn.store(on);
    ready.store(on);
}

void CTradierInfo::CountFailure() {
    if (failureCount.fetch_add(1) + 1 > kFailureLimit)
        AddTradierStatusLine(L"Too many failures - stop retrying.");
}

bool CTradierInfo::ExchangeAuthCode(const CString& code) {
    if (failureCount.load() > kFailureLimit) return false;
    CSingleLock guard(&lock, TRUE);
    CTradierSimpleRequest request;
    switch (request.RequestAccessToken(code)) {
        case CTradierSimpleRequest::kTokenAnswered:
            // The new token is refreshed like a stored one once its validity has passed.
            SetSignedIn(true);
            return true;
        case CTradierSimpleRequest::kTokenRejected:
            SetSignedIn(false);
            failureCount.store(kRejected);
            return false;
        default:
            SetSignedIn(false);
            CountFailure();
            return false;
    }
}

CTradierInfo::RefreshOutcome CTradierInfo::RunRefresh() {
    if (failureCount.load() > kFailureLimit) return RefreshOutcome::kRefused;
    CGlobalOptions* options = GetGlobalOptions();
    const CString refreshToken = options ? options->GetStringOption(kOptionRefreshTokenClear) : CString();
    if (refreshToken.IsEmpty()) return RefreshOutcome::kRefused;
    CSingleLock guard(&lock, TRUE);
    CTradierSimpleRequest request;
    switch (request.RefreshAccessToken(refreshToken)) {
        case CTradierSimpleRequest::kTokenAnswered:
            SetSignedIn(true);
            return RefreshOutcome::kRenewed;
        case CTradierSimpleRequest::kTokenRejected:
            // Only a refusal ends the stored sign-in.
            SetSignedIn(false);
            failureCount.store(kRejected);
            ClearTradierCredentials();
            AddTradierStatusLine(L"Cannot Refresh Token - Reset");
            return RefreshOutcome::kRefused;
        default:
            CountFailure();
            return RefreshOutcome::kNotReached;
    }
}

bool CTradierInfo::RefreshToken() { return RunRefresh() == RefreshOutcome::kRenewed; }

bool CTradierInfo::EnsureAccessToken() {
    if (validityChecked.load() || failureCount.load() > kFailureLimit) return false;
    CSingleLock guard(&lock, TRUE);
    const double validUntil = GetDoubleOption(kOptionValidUntil);
    if (validUntil > jov::Clock::OleNow()) {
        SetSignedIn(true);
        return true;
    }
    if (validUntil == 0) return false;
    switch (RunRefresh()) {
        case RefreshOutcome::kRenewed:
            return true;
        case RefreshOutcome::kRefused:
            validityChecked.store(true);
            return false;
        // A transfer that failed keeps the tokens; the next pass tries again.
        default:
            return false;
    }
}

bool CTradierInfo::RequestAccountData() {
    if (!signedIn.load()) EnsureAccessToken();
    if (!signedIn.load()) return false;
    CTradierSimpleRequest request;
    request.PrepareBearerRequest();
    return request.RefreshAccounts();
}
