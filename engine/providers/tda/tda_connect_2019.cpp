#include "engine/providers/tda/tda_connect_2019.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json_document.h"
#include "engine/core/status_logs.h"
#include "engine/core/text_helpers.h"
#include "engine/net/listener_port.h"
#include "engine/net/oauth_signer.h"
#include "engine/net/url_encode.h"
#include "engine/providers/tda/tda_token.h"
#include "engine/settings/global_options.h"
#include "platform/win/clock.h"
#include "platform/win/text_convert.h"

namespace {

// A refresh token's lifetime in whole seconds as the answer gives it: a negative or unreadable
// number is none, and one beyond a century is a century, so that the last valid day it gives is
// a day the settings can hold.
std::int64_t LifetimeSeconds(double seconds) {
    constexpr double kCentury = 100.0 * 365 * 86400;
    if (!(seconds > 0)) return 0;
    return static_cast<std::int64_t>(std::min(seconds, kCentury));
}

constexpr std::int32_t kOptionAccessToken = 267;
constexpr std::int32_t kOptionRefreshToken = 268;
constexpr std::int32_t kOptionAccessTokenClear = 269;
constexpr std::int32_t kOptionRefreshTokenClear = 270;
constexpr std::int32_t kOptionRefreshObtained = 271;
constexpr std::int32_t kOptionRefreshValidTill = 272;
constexpr std::int32_t kOptionStopRetrying = 280;
constexpr std::int32_t kOptionConnected = 125;

CString JoinSymbols(const std::list<CString>& symbols) {
    CString joined;
    for (const CString& symbol : symbols) {
        if (!joined.IsEmpty()) joined += L",";
        joined += symbol;
    }
    return joined;
}

// The redirect URI registered for the listener's current port: the maker's redirect page of that
// port, or, without one, the listener's own loopback address.
CString RedirectUri() { return ListenerRedirectUri(); }

int Today() { return static_cast<int>(std::floor(jov::Clock::OleNow())); }

// The members of a token answer, each taken at its first occurrence.
struct TokenAnswer {
    CString accessToken, refreshToken, tokenType, scope, error;
    bool hasAccess = false, hasRefresh = false, hasExpiresIn = false, hasType = false, hasScope = false;
    bool hasError = false;
    std::int64_t refreshExpiresIn = 0;

    void Read(CJsonItem& root) {
        for (; root.hasCurrent; root.Next()) {
            bool isNull = false;
            auto text = [&](CString& target, bool& seen) {
                if (seen) return;
                seen = true;
                target = root.GetString(isNull);
                target.Replace(L'\t', L' ');
            };
            if (root.IsNamed(L"access_token")) {
                text(accessToken, hasAccess);
            } else if (root.IsNamed(L"refresh_token")) {
                text(refreshToken, hasRefresh);
            } else if (root.IsNamed(L"refresh_token_expires_in")) {
                if (hasExpiresIn) continue;
                hasExpiresIn = true;
                refreshExpiresIn = LifetimeSeconds(root.GetDouble(isNull));
            } else if (root.IsNamed(L"token_type")) {
                text(tokenType, hasType);
            } else if (root.IsNamed(L"scope")) {
                text(scope, hasScope);
            } else if (root.IsNamed(L"error")) {
                text(error, hasError);
            }
        }
    }
};

}  // namespace

CTDAConnect2019::CTDAConnect2019() : baseAddress(TdaApiBase()) {}

bool CTDAConnect2019::Send(const CString& path, const CString& body, bool isPost) {
    Close();
    if (!Open(L"CTDAConnect2019", baseAddress, false, true)) return false;
    if (!Perform(path, body, isPost)) return false;
    OnComplete();
    if (TakeError()) {
        // The transfer failed: what arrived is not an answer, and its cookies go with it.
        Close();
        ClearResponse();
    }
    return true;
}

bool CTDAConnect2019::RequestTokens(const CString& code) {
    const bool exchange = !code.IsEmpty();
    const CString clientId = UrlEncodeText(GetClientId());
    CString body;
    if (exchange) {
        // The captured text arrives as the redirect's query text. It is decoded once and encoded
        // again: a code stays the bytes the broker sent, and an "&" or "=" of its own cannot add
        // fields to the form.
        const CString decoded(
            jov::WideFromUtf8(jov::net::oauth::PercentDecode(code.ToUtf8(), false)).c_str());
        body.Format(L"grant_type=%s&access_type=%s&code=%s&client_id=%s&redirect_uri=%s",
                    L"authorization_code", L"offline", UrlEncodeUtf8(decoded).GetString(),
                    clientId.GetString(), RedirectUri().GetString());
    } else {
        const CGlobalOptions* options = GetGlobalOptions();
        const CString refresh = options ? options->GetStringOption(kOptionRefreshTokenClear) : CString();
        body.Format(L"grant_type=%s&refresh_token=%s&client_id=%s", L"refresh_token",
                    UrlEncodeText(refresh).GetString(), clientId.GetString());
    }
    if (!Send(L"/v1/oauth2/token", body, true)) return false;
    return ReadTokenAnswer(exchange);
}

bool CTDAConnect2019::ReadTokenAnswer(bool exchange) {
    const std::string text(ResponseView());
    ClearResponse();
    if (text.empty()) return false;
    CJsonDocument document;
    if (!document.Parse(text.c_str()) || !document.GetRoot()) return false;
    TokenAnswer answer;
    answer.Read(*document.GetRoot());
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    if (answer.hasError) {
        if (answer.error == L"invalid_grant") {
            options->SetLongOption(kOptionStopRetrying, 1);
        } else if (answer.error == kRateLimitError) {
            AddStatusLine(kStatusLog, L"Connection error");
            TdaWait(kRateLimitWaitMs);
        } else {
            options->SetLongOption(kOptionStopRetrying, 1);
            AddStatusLine(kStatusLog, L"login failure - stop retrying.");
        }
    }
    if (answer.tokenType != L"Bearer") return false;
    if (!exchange) {
        if (!answer.hasAccess) return false;
        options->SetStringOption(kOptionAccessToken, answer.accessToken);
        return true;
    }
    if (answer.hasAccess) options->SetStringOption(kOptionAccessToken, answer.accessToken);
    if (answer.hasRefresh) {
        options->SetStringOption(kOptionRefreshToken, answer.refreshToken);
        const int today = Today();
        options->SetLongOption(kOptionRefreshObtained, today);
        options->SetLongOption(kOptionRefreshValidTill,
                               today + static_cast<int>(answer.refreshExpiresIn / 86400));
    }
    return true;
}

bool CTDAConnect2019::SetAuthHeaders() {
    if (!RefreshTDAToken()) return false;
    const CGlobalOptions* options = GetGlobalOptions();
    accessToken = options ? options->GetStringOption(kOptionAccessTokenClear) : CString();
    SetExtraHeaders(L"Accept: application/json", L"Authorization: Bearer " + accessToken, L"");
    return true;
}

bool CTDAConnect2019::RequestUserPrincipals() {
    SetAuthHeaders();
    if (!Send(L"/v1/userprincipals?fields=streamerSubscriptionKeys,streamerConnectionInfo", L"", false))
        return false;
    const std::string text(ResponseView());
    ClearResponse();
    return ReadUserPrincipals(text);
}

bool CTDAConnect2019::ReadUserPrincipals(const std::string& text) {
    CJsonDocument document;
    if (text.empty() || !document.Parse(text.c_str()) || !document.document.IsObject() ||
        document.document.MemberCount() == 0)
        return false;
    principals = std::make_unique<CTDAUserPrincipals>(document.GetRoot());
    return true;
}

bool CTDAConnect2019::RequestQuotes(const std::list<CString>& symbols) {
    CString path;
    path.Format(L"/v1/marketdata/quotes?apikey=%s&symbol=%s", UrlEncodeText(GetClientId()).GetString(),
                UrlEncodePathSegment(JoinSymbols(symbols)).GetString());
    return Send(path, L"", false);
}

bool CTDAConnect2019::RequestFundamentals(const std::list<CString>& symbols) {
    SetAuthHeaders();
    CString path;
    path.Format(L"/v1/instruments?apikey=%s&symbol=%s&projection=fundamental",
                UrlEncodeText(GetClientId()).GetString(),
                UrlEncodePathSegment(JoinSymbols(symbols)).GetString());
    return Send(path, L"", false);
}

bool RenewTdaAccessToken() {
    CTDAConnect2019 client;
    if (!client.RequestTokens(CString())) return false;
    if (CGlobalOptions* options = GetGlobalOptions()) options->SetLongOption(kOptionConnected, 1);
    return true;
}
