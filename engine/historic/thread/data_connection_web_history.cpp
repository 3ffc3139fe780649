#include "engine/historic/thread/data_connection_web_history.h"

#include <algorithm>
#include <chrono>

#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_bar_parse.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/net/url_encode.h"
#include "engine/net/web_grab.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"

namespace {

constexpr int kBadLineLimit = 5;
// Offsets of interval-price lines count days from the last absolute line; a larger plain
// number is a day of its own.
constexpr double kLargestDayOffset = 1000.0;
constexpr int kIntervalHeaderLines = 7;
constexpr int kIntervalLineCommas = 5;
// The site's reply cut to the line buffer of the connection.
constexpr int kLineLimit = 254;

bool ContainsAfterStart(const CString& page, const wchar_t* text) { return page.Find(text) > 0; }

}  // namespace

CDataConnectionPolygonHistoric::CDataConnectionPolygonHistoric(CMsgThreadBase* owner)
    : CDataConnection(owner) {
    const CGlobalOptions* options = GetGlobalOptions();
    host = options ? options->GetStringOption(jov::options::ids::kWebHistoryHost) : CString();
    headerLines[0] = L"User-Agent: http-get/1.1";
    headerLines[1] = L"Host: " + host;
    headerLines[2] = L"Connection: Keep-Alive";
    urlTemplates[0] = L"/finance/historical?q=%s&startdate=%s&enddate=%s";
    urlTemplates[1] = L"/finance/getprices?q=%s&x=%s&p=%dY";
}

int CDataConnectionPolygonHistoric::WindowDays(wchar_t period) {
    return period == L'W' ? 700 : period == L'M' ? 5000 : 200;
}

CString CDataConnectionPolygonHistoric::FormatPathDate(std::int32_t day) {
    static constexpr const wchar_t* kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                                 L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day - 25569))};
    CString text;
    text.Format(L"%s %02u, %d", kMonths[static_cast<unsigned>(date.month()) - 1],
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
    return text;
}

bool CDataConnectionPolygonHistoric::SplitIntervalSymbol(const CString& symbol, CString& ticker,
                                                         CString& exchange) {
    const int colon = symbol.Find(L':');
    if (colon < 1 || colon >= symbol.GetLength() - 1) return false;
    ticker = symbol.Left(colon);
    exchange = symbol.Mid(colon + 1);
    return true;
}

int CDataConnectionPolygonHistoric::IntervalYears(std::int32_t first, std::int32_t today,
                                                  const CString& exchange) {
    const std::int32_t span = today - first;
    const int years = span > 359 ? span / 360 + 1 : 1;
    for (const wchar_t* large : {L"NASDAQ", L"NYSE", L"INDEXDJX", L"NYSEMARKET", L"NYSEARCA"}) {
        if (exchange.CompareNoCase(large) == 0) return years;
    }
    return std::min(years, kSmallExchangeYearLimit);
}

bool CDataConnectionPolygonHistoric::NotFound() {
    Retrieval().requestState.retrievalStatus = 2;
    Retrieval().barSet->InvalidSymbol = true;
    return true;
}

bool CDataConnectionPolygonHistoric::HoldForCaptcha() {
    Log(L"Captcha Required - Cannot process requests, will try again in 10 minutes");
    blocked = true;
    Retrieval().barSet->LimitReached = true;
    Retrieval().barSet->ConnectionFailed = true;
    return false;
}

bool CDataConnectionPolygonHistoric::NoConnection(int error) {
    FailConnection(error);
    Retrieval().statusText = L"NO CONNECT";
    return false;
}

CDataConnectionPolygonHistoric::PageVerdict CDataConnectionPolygonHistoric::JudgePage(const CString& page) {
    ++pageCount;
    if (ContainsAfterStart(page, L"captcha-form")) return PageVerdict::kCaptcha;
    if (page.IsEmpty() || (pageCount == 1 && page.GetLength() <= 37) ||
        ContainsAfterStart(page, L"!doctype html>"))
        return PageVerdict::kNotFound;
    return PageVerdict::kData;
}

bool CDataConnectionPolygonHistoric::RetrieveHistory() {
    HistoricSymbolState& state = Retrieval().requestState;
    // The set is the source's own: Yahoo's rules (its adjusted closes above all) are for
    // Yahoo's answers, which carry what they read.
    CHistoricBarSet& bars = StartBarSet(state.period, Retrieval().sourceId);
    bars.ReloadAll = state.reset;
    CString ticker, exchange;
    if (SplitIntervalSymbol(state.symbol, ticker, exchange)) return RetrieveIntervalPrices(ticker, exchange);
    return RetrieveDailyPages();
}

bool CDataConnectionPolygonHistoric::RetrieveDailyPages() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    HistoricSymbolState& state = retrieval.requestState;
    CHistoricBarSet& bars = *retrieval.barSet;
    CString trace;
    for (;;) {
        if (pageCount > kRequestLimit) {
            retrieval.statusText = L"LOOP";
            return false;
        }
        if (StopRequested()) return false;
        std::int32_t first = 0, last = 0;
        if (!PlanHistoricDateRange(state, first, last, trace)) return false;
        first = std::max(first, last - WindowDays(static_cast<wchar_t>(state.period)));
        CString address;
        address.Format(urlTemplates[0].GetString(), UrlEncodePathSegment(state.symbol).GetString(),
                       UrlEncodeUtf8(FormatPathDate(first)).GetString(),
                       UrlEncodeUtf8(FormatPathDate(last)).GetString());
        if (state.period == L'W') address += L"&histperiod=weekly";
        address += L"&output=csv";
        CString page;
        int error = 0;
        if (!DownloadPage(address, page, error)) {
            if (error == CWebGrab::kErrorInvalidServerResponse) return NotFound();
            return NoConnection(error);
        }
        const PageVerdict verdict = JudgePage(page);
        if (verdict == PageVerdict::kCaptcha) return HoldForCaptcha();
        if (verdict == PageVerdict::kNotFound || page.Find(L"<html>") >= 0) return NotFound();
        NotifyOwner(2);
        if (page.Find(L"not found in historical") >= 0) return NotFound();
        if (page.Find(L"was not found on this server") >= 0 ||
            page.Find(L"Your client has issued a malformed or illegal request") >= 0) {
            Log(L"Unknown Error received - invalidating " + state.symbol);
            return NotFound();
        }
        int lineStart = page.Find(L'\n');
        int accepted = 0, badLines = 0;
        while (lineStart >= 0 && lineStart + 1 < page.GetLength()) {
            ++lineStart;
            int lineEnd = page.Find(L'\n', lineStart);
            if (lineEnd < 0) lineEnd = page.GetLength();
            CString line = page.Mid(lineStart, lineEnd - lineStart).Left(kLineLimit);
            lineStart = lineEnd;
            if (line.Find(L',') < 0) break;
            std::unique_ptr<CHistoricBar> bar = ParseHistoricBarLine(line, kLayoutWebHistory);
            if (bar->day < 1) {
                if (++badLines > kBadLineLimit) bars.Complete = true;
                continue;
            }
            if (bar->IsWeekendDaily(bars.Kind)) continue;
            if (FileBar(std::move(bar))) ++accepted;
        }
        if (page.GetLength() < 60000 && pageCount > 20) bars.Complete = true;
        if (accepted == 1) {
            bars.Complete = true;
            return true;
        }
    }
}

bool CDataConnectionPolygonHistoric::RetrieveIntervalPrices(const CString& ticker, const CString& exchange) {
    if (StopRequested()) return false;
    CString trace;
    std::int32_t first = 0, last = 0;
    if (!PlanHistoricDateRange(Retrieval().requestState, first, last, trace)) return false;
    CString address;
    address.Format(urlTemplates[1].GetString(), UrlEncodePathSegment(ticker).GetString(),
                   UrlEncodePathSegment(exchange).GetString(),
                   IntervalYears(first, jov::historic::TodayDayNumber(), exchange));
    CString page;
    int error = 0;
    if (!DownloadPage(address, page, error)) return NoConnection(error);
    const PageVerdict verdict = JudgePage(page);
    if (verdict == PageVerdict::kCaptcha) return HoldForCaptcha();
    if (verdict == PageVerdict::kNotFound) return NotFound();
    NotifyOwner(2);
    return FileIntervalLines(page, first);
}

bool CDataConnectionPolygonHistoric::FileIntervalLines(const CString& page, std::int32_t plannedStart) {
    CHistoricBarSet& bars = *Retrieval().barSet;
    int at = 0;
    for (int header = 0; header < kIntervalHeaderLines; ++header) {
        const int lineEnd = page.Find(L'\n', at);
        if (lineEnd < 0) return true;  // the reply ends inside its header: nothing to file
        at = lineEnd + 1;
    }
    if (at >= page.GetLength()) return NotFound();
    std::int32_t lastAbsoluteDay = 0, firstAccepted = 0;
    while (at < page.GetLength()) {
        int lineEnd = page.Find(L'\n', at);
        if (lineEnd < 0) lineEnd = page.GetLength();
        const CString line = page.Mid(at, lineEnd - at).Left(kLineLimit);
        at = lineEnd + 1;
        int commas = 0;
        for (int i = 0; i < line.GetLength(); ++i) commas += line[i] == L',';
        if (commas < kIntervalLineCommas) continue;  // a zone change or another marker line
        std::unique_ptr<CHistoricBar> bar = ParseHistoricBarLine(line, kLayoutIntervalPrices);
        if (bar->dateTime > kLargestDayOffset) {
            lastAbsoluteDay = bar->day;
        } else {
            // An offset counts from the last absolute line; before any there is nothing to count from.
            if (lastAbsoluteDay == 0) continue;
            bar->day = lastAbsoluteDay + bar->day;
            bar->dateTime = bar->day;
        }
        if (bar->day < 1 || bar->IsWeekendDaily(bars.Kind)) continue;
        const std::int32_t day = bar->day;
        if (FileBar(std::move(bar)) && firstAccepted == 0) firstAccepted = day;
    }
    if (firstAccepted != 0 && plannedStart < firstAccepted) bars.Complete = true;
    return true;
}
