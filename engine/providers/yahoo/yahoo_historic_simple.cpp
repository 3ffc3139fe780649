#include "engine/providers/yahoo/yahoo_historic_simple.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/json_document.h"
#include "engine/core/json_item.h"
#include "engine/core/status_logs.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/model/bars/impossible_bars.h"
#include "engine/net/url_encode.h"
#include "engine/providers/yahoo/yahoo_chart_answer.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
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
        UrlEncodePathSegment(symbol).GetString(), UnixSecondsOfLocalDay(firstDay),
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

bool CYahooHistoricSimple::ExtractCookieAndFetchCrumb() {
    EndTransfer(kNoStatusLog);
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
    if (!EndTransfer(kNoStatusLog)) return false;
    if (ResponseLength() <= 3) return false;
    DecodeResponseUtf8(crumb);
    return true;
}

bool CYahooHistoricSimple::RequestHistory(int kind, const CString& symbol, double firstDay, double lastDay) {
    barSet = std::make_unique<CHistoricBarSet>();
    firstDay = std::max(firstDay, 9495.0);
    lastDay = std::max(lastDay, 9495.0);
    barSet->symbol = symbol;
    barSet->Kind = kind;
    // The set's first and last day follow the bars it holds; the request's range is kept apart.
    barSet->RequestedStart = static_cast<std::int32_t>(firstDay);
    barSet->RequestedSpan = static_cast<std::int32_t>(lastDay - firstDay);
    barSet->sourceId = 1001;
    barSet->ApplySourceSettings();
    pathSymbol = symbol;
    if (symbol.Left(1) == L"^") skipZeroVolume = false;
    // Every character that could change the request path is percent-encoded, not only "^".
    if (Perform(FormatChartPath(kind, symbol, firstDay, lastDay), L"", false))
        ReadChartAnswer(kind);
    else
        barSet->ConnectionFailed = true;
    return true;
}

bool CYahooHistoricSimple::ReadChartAnswer(int kind) {
    if (!barSet) barSet = std::make_unique<CHistoricBarSet>();
    // A transfer that failed, and an answer that is no chart, store nothing and are no
    // history of the symbol: the retrieval fails, to be asked again.
    if (!EndTransfer(1001)) {
        barSet->ConnectionFailed = true;
        return true;
    }
    const std::string text(ResponseView());
    if (!ReadChartText(kind, text.c_str())) {
        CString line;
        if (m_nResponseCode == 404) {
            // No page of the symbol: it has no history there, as Yahoo's own "Not Found" says.
            line.Format(L"%s: answer (HTTP 404) is no chart, no such symbol", pathSymbol.GetString());
            barSet->InvalidSymbol = true;
        } else {
            line.Format(L"%s: answer (HTTP %d) is no chart, asked again later", pathSymbol.GetString(),
                        m_nResponseCode);
            barSet->ConnectionFailed = true;
        }
        AddStatusLine(1001, line);
    }
    ClearResponse();
    return true;
}

bool CYahooHistoricSimple::ReadChartText(int kind, const char* utf8) {
    if (!barSet) barSet = std::make_unique<CHistoricBarSet>();
    CYahooChartAnswer answer;
    CJsonDocument document;
    CJsonItem* root = document.Parse(utf8) ? document.GetRoot() : nullptr;
    const bool isChart = root && root->hasCurrent && root->IsNamed(L"chart");
    if (isChart) {
        std::unique_ptr<CJsonItem> chart = root->GetChild();
        for (; chart && chart->hasCurrent; chart->Next()) {
            if (chart->IsNamed(L"result")) {
                std::unique_ptr<CJsonItem> results = chart->GetChild();
                for (; results && results->isArray && results->hasCurrent; results->Next()) {
                    std::unique_ptr<CJsonItem> result = results->GetChild();
                    for (; result && result->hasCurrent; result->Next()) {
                        if (result->IsNamed(L"meta")) {
                            answer.meta = std::make_unique<CYahooChartMeta>(result->GetChild());
                        } else if (result->IsNamed(L"timestamp")) {
                            std::unique_ptr<CJsonItem> stamps = result->GetChild();
                            for (; stamps && stamps->hasCurrent; stamps->Next()) {
                                bool isNull = false;
                                answer.AddTimestamp(stamps->GetDouble(isNull));
                            }
                        } else if (result->IsNamed(L"indicators")) {
                            std::unique_ptr<CJsonItem> indicators = result->GetChild();
                            for (; indicators && indicators->hasCurrent; indicators->Next()) {
                                if (!indicators->IsNamed(L"quote") && !indicators->IsNamed(L"adjclose"))
                                    continue;
                                std::unique_ptr<CJsonItem> blocks = indicators->GetChild();
                                for (; blocks && blocks->hasCurrent; blocks->Next()) {
                                    std::unique_ptr<CJsonItem> series = blocks->GetChild();
                                    for (; series && series->hasCurrent; series->Next())
                                        answer.FillSeries(series->GetName(), series->GetChild());
                                }
                            }
                        }
                    }
                }
            } else if (chart->IsNamed(L"error")) {
                std::unique_ptr<CJsonItem> error = chart->GetChild();
                for (; error && error->hasCurrent; error->Next()) {
                    bool isNull = false;
                    if (error->IsNamed(L"code") && error->GetString(isNull) == L"Not Found")
                        barSet->InvalidSymbol = true;
                }
            }
        }
    }
    std::int32_t lastDay = 0;
    CImpossibleBars impossible;
    for (auto& bar : answer.bars) {
        if (bar->day <= 0) continue;
        // Today's bar is final only from 16:30 exchange time; later days are not final at all.
        if (!jov::historic::IsDayComplete(bar->day, 1001)) continue;
        // A bar no market can have made is refused, as a garbled answer is: what is stored stays.
        if (impossible.Refuses(*bar)) continue;
        bar->AlignDateToPeriod(kind);
        if (bar->day == lastDay) continue;
        lastDay = bar->day;
        barSet->AddBar(std::move(bar));
    }
    answer.bars.clear();
    impossible.Report(1001, pathSymbol);
    barSet->EvaluateGap();
    if (answer.meta) {
        barSet->longName = answer.meta->longName.value;
        barSet->secondName = answer.meta->exchangeName.value;
    }
    return isChart;
}
