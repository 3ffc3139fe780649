#include "engine/gui/sign_in/authorize_address.h"

#include "engine/core/text_helpers.h"
#include "engine/net/listener_port.h"
#include "engine/net/url_encode.h"
#include "engine/providers/etrade/etrade_connect.h"
#include "engine/providers/etrade/etrade_info.h"
#include "engine/providers/schwab/schwab_request.h"
#include "engine/providers/tda/tda_helper_functions.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/ui/web_sign_in_view.h"

namespace jov::sign_in {
namespace {

namespace ids = jov::options::ids;

CString Setting(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(id) : CString();
}

// The host setting without a trailing "/": the paths below bring their own.
CString Host(std::int32_t id) {
    CString host = Setting(id);
    while (!host.IsEmpty() && host.Right(1) == L"/") host = host.Left(host.GetLength() - 1);
    return host;
}

}  // namespace

CString AddressOrigin(const CString& address) {
    CString lower = address;
    lower.MakeLower();
    CString scheme;
    for (const wchar_t* known : {L"https", L"http"})
        if (lower.Find(CString(known) + L"://") == 0) {
            scheme = known;
            break;
        }
    if (scheme.IsEmpty()) return CString();
    CString authority = lower.Mid(scheme.GetLength() + 3);
    const int end = authority.FindOneOf(L"/?#");
    if (end >= 0) authority = authority.Left(end);
    if (authority.IsEmpty() || authority.Find(L'@') >= 0) return CString();
    // A port follows the last colon, except inside an IPv6 address's brackets.
    const int colon = authority.ReverseFind(L':');
    const bool hasPort = colon >= 0 && authority.Find(L']', colon) < 0;
    CString host = hasPort ? authority.Left(colon) : authority;
    CString port = hasPort ? authority.Mid(colon + 1) : CString(scheme == L"https" ? L"443" : L"80");
    if (host.IsEmpty() || port.IsEmpty() || port.SpanIncluding(L"0123456789") != port) return CString();
    return scheme + L"://" + host + L":" + port;
}

bool IsAllowedAuthorizationAddress(const CString& address) {
    CString lower = address;
    lower.MakeLower();
    if (lower.Find(L"https://") == 0) return lower.GetLength() > 8;
    if (lower.Find(L"http://") != 0) return false;
    CString host = lower.Mid(7);
    const int end = host.FindOneOf(L"/?#");
    if (end >= 0) host = host.Left(end);
    if (host.Find(L'@') >= 0) return false;  // no user part that could hide the real host
    if (host.Find(L"[::1]") == 0) return host.GetLength() == 5 || host[5] == L':';
    const int colon = host.Find(L':');
    if (colon >= 0) host = host.Left(colon);
    return host == L"127.0.0.1" || host == L"localhost";
}

CString TdaAuthorizeAddress() {
    // The client id is percent-encoded, and its "@" is then written "%40" as well.
    CString clientId = UrlEncodeText(CTDAHelperFunctions().GetClientId());
    clientId.Replace(L"@", L"%40");
    CString address;
    address.Format(L"%ls/auth?response_type=code&redirect_uri=%ls&client_id=%ls&state=%ls",
                   Host(ids::kTdaAuthHost).GetString(), ListenerRedirectUri().GetString(),
                   clientId.GetString(), BeginState(SignInBroker::kTDAmeritrade).GetString());
    return address;
}

CString SchwabAuthorizeAddress() {
    CString address;
    address.Format(L"%ls/v1/oauth/authorize?client_id=%ls&redirect_uri=%ls&state=%ls",
                   Host(ids::kSchwabAuthHost).GetString(),
                   UrlEncodeUtf8(Setting(ids::kSchwabAppKey)).GetString(), SchwabRedirectUri().GetString(),
                   BeginState(SignInBroker::kSchwab).GetString());
    return address;
}

CString TradierAuthorizeAddress() {
    // Two slashes before "v1", as Tradier's sign-in page has always been asked.
    CString address;
    address.Format(L"%ls//v1/oauth/authorize?client_id=%ls&scope=%ls&state=%ls",
                   Host(ids::kTradierAuthHost).GetString(),
                   UrlEncodeUtf8(Setting(ids::kTradierClientId)).GetString(), L"market,stream",
                   BeginState(SignInBroker::kTradier).GetString());
    return address;
}

CString ETradeAuthorizeAddress(AuthorizeFailure* failure) {
    // The holder keeps the request token; its exchange refuses a redirect that brings another.
    CETradeInfo* holder = GetETradeHolder();
    if (!holder) return CString();
    CETradeConnect client(*holder);
    const CString address = client.RequestRequestToken();
    if (address.IsEmpty() && failure)
        *failure = {jov::ui::WebSignInView::HostOf(Setting(ids::kETradeApiHost)),
                    client.GetRequestTokenFailure()};
    return address;
}

CString AuthorizeAddress(SignInBroker broker, AuthorizeFailure* failure) {
    CString address;
    switch (broker) {
        case SignInBroker::kTDAmeritrade:
            address = TdaAuthorizeAddress();
            break;
        case SignInBroker::kSchwab:
            address = SchwabAuthorizeAddress();
            break;
        case SignInBroker::kTradier:
            address = TradierAuthorizeAddress();
            break;
        case SignInBroker::kETrade:
            address = ETradeAuthorizeAddress(failure);
            break;
    }
    if (address.IsEmpty() || IsAllowedAuthorizationAddress(address)) return address;
    // The host alone: the rest of the address carries the sign-in's state.
    if (failure)
        *failure = {jov::ui::WebSignInView::HostOf(address),
                    L"its address is no https address (plain http only to this machine)"};
    return CString();
}

}  // namespace jov::sign_in
