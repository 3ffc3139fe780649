#pragma once
// CIntraQuarterPlan: the calendar quarters a long download is split into, one request run and
// one cache file per quarter. Build lays out the quarters of a symbol's intraday history from a
// first quarter to the one holding today; BuildAhead lays out an FMP calendar feed's quarters up
// to a horizon after today. The caller walks the quarters with SetCurrent; the key, file and
// path operations work on the current quarter.
//
// Dates are day serials (day 25569 is 1 January 1970); "now" is the clock's local time.

#include <cstdint>
#include <vector>

#include "engine/net/data_request_kind.h"
#include "platform/win/cstring.h"

struct CHIntraQuarter {
    double start = 0;  // the quarter's first day
    double end = 0;    // the next quarter's first day (the present moment once an FMP run reaches it)
    // The next FMP minute window: its first day and its last day.
    double progress = 0;
    double windowEnd = 0;
    std::int32_t windowLength = 3;
    std::int32_t year = 0;
    std::int32_t quarter = 0;  // 1 to 4
};

class CIntraQuarterPlan {
  public:
    // The cache-file kinds of intraday quarters.
    static const CDataRequestKind& EodhdIntradayKind();
    static const CDataRequestKind& FmpIntradayKind();

    // Intraday history of the symbol from the first quarter (outside 1 to 4: the first) of the
    // first year to the quarter holding today; empty when the first year has not begun. The
    // cache files are FMP's for source 1037, EODHD's otherwise.
    void Build(const CString& symbol, std::int32_t firstYear, std::int32_t firstQuarter,
               std::int32_t sourceId);
    // An FMP calendar feed of the kind from the first quarter of the first year to the quarter
    // that holds today + 90 days (+ 450 for the earnings calendar, "B_EARN"). The kind must
    // outlive the plan.
    void BuildAhead(std::int32_t firstYear, const CDataRequestKind& kind);

    size_t QuarterCount() const { return quarters_.size(); }
    CHIntraQuarter& Quarter(size_t index) { return quarters_[index]; }
    // Makes the quarter at the index the current one; false (none current) outside the plan.
    bool SetCurrent(std::int32_t index);
    std::int32_t CurrentIndex() const { return currentIndex_; }
    const CString& GetSymbol() const { return symbol_; }
    std::int32_t GetSourceId() const { return sourceId_; }
    const CDataRequestKind* GetDataKind() const { return dataKind_; }

    // "%s_Y%d_Q%d" with the symbol, the year and the quarter number ("AAPL.US_Y2021_Q3").
    CString GetQuarterKey() const;
    // True when the current quarter's cache file exists below the folder setting (289 EODHD,
    // 314 FMP), where the providers' cache files lie: for EODHD in the folder of the symbol's
    // exchange suffix, then in the kind's folder.
    bool HasQuarterFile(std::int32_t folderOptionId) const;
    // The EODHD intraday request of the current quarter, from its first instant to just before
    // the next quarter (Unix seconds, the day serials read as UTC).
    CString EODHDIntradayPath(const CString& token, const CString& interval) const;
    // The next FMP one-minute request of the current quarter: windows of three days from the
    // quarter's first day to its last (or to the day before today in the running quarter);
    // empty once the quarter is done.
    CString NextFMPMinutePath(const CString& key);
    // The FMP calendar request of the current quarter for kind 20 (dividends), 21 (splits), 22
    // (earnings), 23 (insider trades) or 24 (the symbol's insider trades), its key left as "%s"
    // for the client; empty for any other kind.
    CString FMPCalendarPath(std::int32_t kind) const;

  private:
    void Clear();
    void Append(std::int32_t year, std::int32_t quarter);
    // Appends quarters from the one given in calendar order up to the first that ends after
    // the limit, that one included.
    void AppendUntil(std::int32_t year, std::int32_t quarter, double limit);
    const CHIntraQuarter* Current() const;

    std::int32_t firstYear_ = 0;
    std::vector<CHIntraQuarter> quarters_;
    CString symbol_;
    std::int32_t currentIndex_ = -1;
    std::int32_t sourceId_ = 0;
    const CDataRequestKind* dataKind_ = nullptr;
};
