// The version check and the alert message of the maker's web server.

#include "engine/makercheck/maker_startup_check.h"

#include <utility>

#include "engine/net/curl_single.h"
#include "engine/net/web_grab.h"
#include "engine/quotes/quote_engine_links.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "engine/settings/proxy_settings.h"
#include "platform/win/window.h"

namespace {

constexpr const wchar_t* kProductVersion = L"JOV2_26.1.1(64)";
constexpr const wchar_t* kAlertPath = L"/Version/jovAlertMessage2.txt";
// Shorter texts are placeholders the maker's server keeps when there is no alert.
constexpr int kMinimumAlertLength = 101;
constexpr UINT kMsgAlertMessage = 0x0400 + 27;  // 1051

// Option ids.
constexpr std::int32_t kYahooRealtimeExplorer = 21;  // YAHOORTEXPLORER
constexpr std::int32_t kIQFeedConfirmed = 53;
constexpr std::int32_t kTdaTokenRefreshed = 125;

bool LongIsOne(const CGlobalOptions* options, std::int32_t id) {
    return options && options->GetLongOption(id) == 1;
}

CString StringOption(const CGlobalOptions* options, std::int32_t id) {
    return options ? options->GetStringOption(id) : CString();
}

}  // namespace

CString VersionCheckUserAgent() {
    const CGlobalOptions* options = GetGlobalOptions();
    CString agent = kProductVersion;
    if (LongIsOne(options, kTdaTokenRefreshed)) agent += L'T';
    if (options && options->ibSessionStarted.load()) agent += L'I';
    if (LongIsOne(options, kIQFeedConfirmed)) agent += L'Q';
    if (options && options->companionConnected.load()) agent += L'C';
    if (options && options->aaiiCompanyTableRead.load()) agent += L'A';
    if (LongIsOne(options, kYahooRealtimeExplorer)) agent += L'Y';
    return agent;
}

bool CTestConnection::CheckVersion() {
    headerLine = L"User-Agent: " + VersionCheckUserAgent();
    path = kVersionPath;
    CString answer;
    int status = 0;
    return Download(path, answer, status);
}

bool CTestConnection::Download(const CString& requestPath, CString& text, int& status) {
    const CGlobalOptions* options = GetGlobalOptions();
    CWebGrab grab;
    grab.m_nReceiveTimeout = kReceiveTimeoutMs;
    grab.m_bReload = true;
    ApplyProxySettings(grab, options);
    status = 0;
    bool ok = grab.OpenSession() && grab.Grab(status, text, requestPath, host, L"", headerLine);
    if (!ok) text.Empty();
    return ok;
}

bool FetchAlertMessage(const CString& baseUrl, HWND notifyWindow) {
    CjovCurlSingle request;
    if (!request.Open(L"pop", baseUrl, false, true)) return false;
    if (!request.Perform(kAlertPath, L"", false) || request.TakeError()) return false;
    CString text;
    request.DecodeResponseUtf8(text);
    if (text.GetLength() < kMinimumAlertLength) return false;
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    // The text is in place before the GUI hears of it.
    options->SetAlertMessage(text);
    ::PostMessage(notifyWindow, kMsgAlertMessage, 0, 0);
    return true;
}

void RunMakerStartupCheck(HWND notifyWindow) {
    const CString server = StringOption(GetGlobalOptions(), jov::options::ids::kMakerWebHost);
    if (server.IsEmpty()) return;
    CTestConnection(server).CheckVersion();
    FetchAlertMessage(L"https://" + server, notifyWindow);
}

void InstallMakerStartupCheck(HWND notifyWindow) {
    CQuoteEngineLinks links = GetQuoteEngineLinks();
    links.runStartupCheck = [notifyWindow] { RunMakerStartupCheck(notifyWindow); };
    SetQuoteEngineLinks(std::move(links));
}
