#include "engine/historic/thread/data_connection_web_history.h"

#include <algorithm>
#include <chrono>

#include "engine/historic/bars/historic_bar_parse.h"
#include "engine/historic/bars/historic_retrieval_info.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/net/url_encode.h"
#include "engine/net/web_grab.h"
#include "engine/options/global_options.h"
#include "engine/options/option_ids.h"

namespace {

constexpr int kBadLineLimit = 5;

bool ContainsAfterStart(const CString& page, const wchar_t* text) { return page.Find(text) > 0; }

}  // namespace

CDataConnectionPolygonHistoric::CDataConnectionPolygonHistoric(CMsgThreadBase* owner) : CDataConnection(owner) {
    const CGlobalOptions* options = GetGlobalOptions();
    host = options ? options->GetStringOption(jov::options::ids::kWebHistoryHost) : CString();
    headerLines[0] = L"User-Agent: http-get/1.1";
    headerLines[1] = L"Host: " + host;
    headerLines[2] = L"Connection: Keep-Alive";
    urlTemplates[0] = L"/finance/historical?q=%s&startdate=%s&enddate=%s";
}

int CDataConnectionPolygonHistoric::WindowDays(wchar_t period) {
    return period == L'W' ? 700 : period == L'M' ? 5000 : 200;
}

CString CDataConnectionPolygonHistoric::FormatPathDate(std::int32_t day) {
    static constexpr const wchar_t* kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                                 L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day - 25569))};
    CString text;
    text.Format(L"%s %02u, %d", kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<unsigned>(date.day()),
                static_cast<int>(date.year()));
    return text;
}

bool CDataConnectionPolygonHistoric::NotFound() {
    Retrieval().requestState.retrievalStatus = 2;
    Retrieval().barSet->InvalidSymbol = true;
    return true;
}

bool CDataConnectionPolygonHistoric::RetrieveHistory() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    HistoricSymbolState& state = retrieval.requestState;
    // The store reads this source's sets by Yahoo's rules.
    CHistoricBarSet& bars = StartBarSet(state.period, 1001);
    bars.ReloadAll = state.reset;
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
        address.Format(urlTemplates[0].GetString(), UrlEncodeUtf8(state.symbol).GetString(),
                       UrlEncodeUtf8(FormatPathDate(first)).GetString(), UrlEncodeUtf8(FormatPathDate(last)).GetString());
        if (state.period == L'W') address += L"&histperiod=weekly";
        address += L"&output=csv";
        CString page;
        int error = 0;
        if (!DownloadPage(address, page, error)) {
            if (error == CWebGrab::kErrorInvalidServerResponse) return NotFound();
            FailConnection(error);
            retrieval.statusText = L"NO CONNECT";
            return false;
        }
        ++pageCount;
        if (ContainsAfterStart(page, L"captcha-form")) {
            Log(L"Captcha Required - Cannot process requests, will try again in 10 minutes");
            blocked = true;
            bars.LimitReached = true;
            bars.ConnectionFailed = true;
            return false;
        }
        if (page.IsEmpty() || (pageCount == 1 && page.GetLength() <= 37) ||
            ContainsAfterStart(page, L"!doctype html>") || page.Find(L"<html>") >= 0)
            return NotFound();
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
            CString line = page.Mid(lineStart, lineEnd - lineStart).Left(254);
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
