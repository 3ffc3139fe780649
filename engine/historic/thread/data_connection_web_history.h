#pragma once
// CDataConnectionPolygonHistoric: the web-history source (1006). It downloads a finance web
// site's CSV history page by page: each page covers a window before the planned end (200 days
// of daily, 700 of weekly, 5000 of monthly bars) until a page adds a single bar. A symbol
// written TICKER:EXCHANGE is fetched instead as one interval-price text covering whole years.
// Captcha and error pages stop or invalidate the retrieval.

#include "engine/historic/thread/data_connection.h"

class CDataConnectionPolygonHistoric : public CDataConnection {
  public:
    static constexpr int kRequestLimit = 90;
    // Years asked for at most, except on the large US exchanges that keep longer histories.
    static constexpr int kSmallExchangeYearLimit = 20;

    explicit CDataConnectionPolygonHistoric(CMsgThreadBase* owner);
    bool RetrieveHistory() override;

    // The days a page of the kind covers at most.
    static int WindowDays(wchar_t period);
    // "Jan 02, 2020".
    static CString FormatPathDate(std::int32_t day);
    // TICKER:EXCHANGE (a colon after the first character and before the last); false for any
    // other symbol.
    static bool SplitIntervalSymbol(const CString& symbol, CString& ticker, CString& exchange);
    // The whole years of interval prices that reach back to `first` from `today`.
    static int IntervalYears(std::int32_t first, std::int32_t today, const CString& exchange);

  private:
    enum class PageVerdict { kData, kCaptcha, kNotFound };

    bool RetrieveDailyPages();
    bool RetrieveIntervalPrices(const CString& ticker, const CString& exchange);
    // Counts the page and tells a captcha and the site's not-found answers from data.
    PageVerdict JudgePage(const CString& page);
    // Holds the source after a captcha page; false (the retrieval failed).
    bool HoldForCaptcha();
    // A page that did not arrive: "NO CONNECT"; false.
    bool NoConnection(int error);
    // Files the interval-price lines after the seven header lines; true at a regular end.
    bool FileIntervalLines(const CString& page, std::int32_t plannedStart);
    // Marks the symbol unknown; true (a regular end).
    bool NotFound();
};
