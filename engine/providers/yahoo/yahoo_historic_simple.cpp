#include "engine/providers/yahoo/yahoo_historic_simple.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/net/url_encode.h"
#include "engine/options/global_options.h"
#include "engine/options/option_ids.h"
#include "platform/win/clock.h"

namespace {

CString StringOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(id) : CString();
}

// Unix seconds of local midnight of an OLE day number.
long long UnixSecondsOfLocalDay(double day) {
    const std::chrono::year_month_day date{
        std::chrono::sys_days(std::chrono::days(static_cast<long long>(std::floor(day)) - 25569))};
    std::tm parts{};
    parts.tm_year = static_cast<int>(date.year()) - 1900;
    parts.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    parts.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    parts.tm_isdst = -1;  // the zone's rule for that day
    return static_cast<long long>(std::mktime(&parts));
}

}  // namespace

CString CYahooHistoricSimple::HostOf(const CString& url) {
    CString host = url;
    const int scheme = host.Find(L"://");
    if (scheme >= 0) host = host.Mid(scheme + 3);
    const int slash = host.Find(L'/');
    if (slash >= 0) host = host.Left(slash);
    return host;
}

const wchar_t* CYahooHistoricSimple::IntervalWord(int kind) {
    switch (kind) {
        case 2:
            return L"1wk";
        case 3:
            return L"1mo";
        default:
            return L"1d";
    }
}

CString CYahooHistoricSimple::FormatChartPath(int kind, const CString& symbol, double firstDay,
                                              double lastDay) {
    firstDay = std::max(firstDay, 9495.0);
    lastDay = std::max(lastDay, 9495.0);
    CString path;
    path.Format(
        L"/v8/finance/chart/"
        L"%s?period1=%lld&period2=%lld&interval=%s&events=history&includeAdjustedCLose=true",
        UrlEncodeUtf8(symbol).GetString(), UnixSecondsOfLocalDay(firstDay),
        UnixSecondsOfLocalDay(std::floor(lastDay) + 1), IntervalWord(kind));
    return path;
}

CString CYahooHistoricSimple::ExtractCookie(std::vector<CString>& headerLines) {
    CString found;
    for (const CString& line : headerLines) {
        // Header names are case-insensitive (HTTP/2 sends them in lower case).
        CString lower = line;
        lower.MakeLower();
        const int at = lower.Find(L"set-cookie: a3");
        if (at < 0) continue;
        const int semicolon = line.Find(L';', at);
        if (semicolon - at <= 20) continue;
        found = line.Mid(at + 12, semicolon - at - 12);
    }
    headerLines.clear();
    return found;
}

bool CYahooHistoricSimple::FinishTransfer() {
    OnComplete();
    if (!TakeError()) return true;
    Close();
    m_nState = kStateIdle;
    return false;
}

bool CYahooHistoricSimple::ExtractCookieAndFetchCrumb() {
    FinishTransfer();
    cookie = ExtractCookie(m_headerLines);
    if (cookie.IsEmpty()) return false;
    const CString queryHost = StringOption(jov::options::ids::kYahooQueryHost);
    CYahooHistoricSimple crumbClient;
    crumbClient.SetExtraHeaders(L"Host: " + HostOf(queryHost), L"Accept: */*", L"cookie: " + cookie);
    if (!crumbClient.Open(L"YahooCrumb", queryHost, false, true)) return false;
    if (!crumbClient.RequestCrumb()) return false;
    crumb = crumbClient.crumb;
    return true;
}

bool CYahooHistoricSimple::RequestCrumb() {
    if (!Perform(L"/v1/test/getcrumb", L"", false)) return false;
    if (!FinishTransfer()) return false;
    if (ResponseLength() <= 3) return false;
    DecodeResponseUtf8(crumb);
    return true;
}
