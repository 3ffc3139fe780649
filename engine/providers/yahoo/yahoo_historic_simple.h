#pragma once
// CYahooHistoricSimple: the client of Yahoo's query interface. It downloads the daily, weekly or
// monthly bars of one symbol between two days from the chart interface, and does the crumb step
// of the cookie and crumb exchange: after the cookie request it takes Yahoo's A3 cookie from the
// answer's header lines and asks the query host for the crumb that goes with it.

#include <memory>
#include <vector>

#include "engine/model/bars/historic_bar_set.h"
#include "engine/net/curl_single.h"

class CYahooHistoricSimple : public CjovCurlSingle {
  public:
    // The host name of a base URL ("https://query2.finance.yahoo.com" -> "query2.finance.yahoo.com").
    static CString HostOf(const CString& url);
    // Kinds of chart requests and their interval words.
    static const wchar_t* IntervalWord(int kind);
    // The chart path of a symbol between two days (OLE day numbers, local midnight): the symbol
    // percent-encoded ("^GSPC" as "%5EGSPC"), period2 the start of the day after the last day.
    static CString FormatChartPath(int kind, const CString& symbol, double firstDay, double lastDay);
    // The A3 cookie ("A3=...") of the last qualifying Set-Cookie line; empty when none. Empties
    // the list.
    static CString ExtractCookie(std::vector<CString>& headerLines);

    // On an opened object: one chart request of the kind (1 daily, 2 weekly, 3 monthly) between
    // the two days; the bars land in `barSet`, which says ConnectionFailed when the download
    // failed or its answer was no chart (so that the symbol is asked again). Always true.
    bool RequestHistory(int kind, const CString& symbol, double firstDay, double lastDay);
    // Reads the chart answer of the last transfer into `barSet`. Always true.
    bool ReadChartAnswer(int kind);
    // Reads chart answer text (JSON) into `barSet`; bars not yet final for today are dropped.
    // False when the text is no chart answer (an error page, cut short, garbage): it says
    // nothing of the symbol's history.
    bool ReadChartText(int kind, const char* utf8);

    // After the cookie request on this object: takes the cookie and fetches the crumb with it.
    bool ExtractCookieAndFetchCrumb();
    // Sends the crumb request on an opened object and keeps the crumb.
    bool RequestCrumb();

    CString crumb;
    CString cookie;
    bool skipZeroVolume = false;
    CString pathSymbol;
    // Made by RequestHistory; the caller takes it over.
    std::unique_ptr<CHistoricBarSet> barSet;
};
