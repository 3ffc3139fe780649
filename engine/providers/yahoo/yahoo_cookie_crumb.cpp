#include "engine/providers/yahoo/yahoo_cookie_crumb.h"

#include "engine/providers/yahoo/yahoo_historic_simple.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"

bool CYahooCookieCrumb::Fetch() {
    if (attempts >= kMaxAttempts) return false;
    ++attempts;
    const CGlobalOptions* options = GetGlobalOptions();
    const CString cookieHost =
        options ? options->GetStringOption(jov::options::ids::kYahooCookieHost) : CString();
    CYahooHistoricSimple client;
    client.m_bKeepHeaders = true;
    client.SetExtraHeaders(L"Host: " + CYahooHistoricSimple::HostOf(cookieHost), L"Accept: */*", L"");
    if (!client.Open(L"YahooCookie", cookieHost, false, true)) return false;
    if (!client.Perform(L"", L"", false)) return false;
    if (!client.ExtractCookieAndFetchCrumb()) return false;
    crumb = client.crumb;
    cookie = client.cookie;
    valid = true;
    return true;
}
